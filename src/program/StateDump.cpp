/*
 * Gathers the state of the running program into one JSON document and writes it to a file or hands
 * it over as text. toJson takes the scene from the Director and fills each section through a
 * helper that only reads. Parts that do not exist at that moment become null or an empty array, so
 * the top-level keys stay the same in every dump. Since all is read live, the result describes the
 * moment of the call.
 */
#include "program/StateDump.h"
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <variant>
#include <nlohmann/json.hpp>
#include "app/MainScene.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/RegularFile.h"
#include "engine/scene/Scene.h"
#include "engine/ui/FocusNavigator.h"
#include "match/GameLayer.h"
#include "profile/DataManager.h"

namespace {

using nlohmann::json;

// The node's content box in world space: the bounds of its four transformed corners.
json screenRect(const kite::Node& node) {
    // All four corners are needed because a turned node's extremes may lie at any of them: a 100
    // by 50 box turned by 90 degrees gives a rectangle 50 wide and 100 high. The result is least
    // x, least y, width, height.
    const kite::Affine world = node.nodeToWorldTransform();
    const kite::Size size = node.getContentSize();
    const kite::Vec2 corners[] = {world.apply({0.f, 0.f}), world.apply({size.width, 0.f}),
                                  world.apply({0.f, size.height}), world.apply({size.width, size.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const kite::Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return json::array({minX, minY, maxX - minX, maxY - minY});
}

// Named nodes in pre-order; hidden subtrees are skipped whole.
void collectNodes(const kite::Node& node, json& out) {
    if (!node.isVisible()) return;
    // A node without a name gets no entry itself, but its children are still visited below.
    if (!node.getName().empty())
        out.push_back({{"name", node.getName()}, {"kind", node.kindName()}, {"rect", screenRect(node)}});
    for (const kite::Node* child : node.getChildren()) collectNodes(*child, out);
}

json profileJson() {
    DataManager* p = DataManager::getInstance();
    if (!p) return nullptr;
    json skins = json::array();
    // Skins are numbered from 1 but the array from 0, so skins[0] in the dump tells of skin 1 and
    // skins[15] of skin 16.
    for (int n = 1; n <= 16; ++n) skins.push_back(p->ownsSkin(n));
    // The keys are fixed text and do not always match the getters: playTimes comes from
    // getPlayCount. Renaming a getter leaves the dump as it is, while changing a key breaks
    // whoever reads it.
    return {
        {"isMusic", p->getIsMusic()},
        {"isAudio", p->getIsAudio()},
        {"playTimes", p->getPlayCount()},
        {"coinNum", p->getCoinNum()},
        {"bestScore", p->getBestScore()},
        {"totalKillNum", p->getTotalKillNum()},
        {"survivalTime", p->getSurvivalTime()},
        {"bestKillNum", p->getBestKillNum()},
        {"bestRank", p->getBestRank()},
        {"nameIndex", p->getNameIndex()},
        {"nowUseSkinIndex", p->getSkinInUse()},
        {"nowOpenAchiSkinIndex", p->getAchievementSkinsOpened()},
        {"gameMode", p->getGameMode()},
        {"daojuNum", json::array({p->getItemStock(1), p->getItemStock(2)})},
        {"skins", skins},
    };
}

// Written as text because JSON readers that keep numbers as doubles lose digits above 2^53. Zero
// padding gives a fixed width: 255 becomes 00000000000000ff. The 16 digits and the closing zero
// byte fit in the 20 bytes.
std::string hexOf(uint64_t v) {
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

json matchJson(const GameLayer& game) {
    json snakes = json::array();
    for (const sim::Ball& b : game.getWorld().balls()) {
        snakes.push_back({
            {"id", b.id},
            {"nameIndex", b.nameIndex},
            {"score", b.score},
            {"length", b.length},
            {"position", json::array({b.position.x, b.position.y})},
            {"alive", b.alive},
            {"ai", b.ai},
            // A person's ball in an online room (the player's own too).
            {"person", b.remote},
            {"heading", b.direction},
            {"targetHeading", b.target},
            {"speedRate", b.speedRate},
            {"invincible", b.shielded},
        });
    }
    // worldStep and worldHash belong together: digests of two runs can only be compared sensibly
    // at the same step.
    return {
        {"mode", game.getWorld().isChallenge() ? "challenge" : "classic"},
        {"clock", game.getClockText()},
        {"score", game.getScore()},
        {"kills", game.getKillNum()},
        {"place", game.getRankNum()},
        {"paused", game.getIsPause()},
        {"over", game.getIsGameOver()},
        {"endTitle", game.getEndTitle()},
        {"speedUpLeft", game.getSpeedUpTime()},
        {"shieldLeft", game.getShieldTime()},
        {"splits", game.getSplitCount()},
        {"worldStep", game.getWorld().stepCount()},
        {"worldHash", hexOf(game.getWorld().hash())},
        {"snakes", snakes},
    };
}

// Gives the same 16 digits as hexOf, so a digest in the replay section can be compared as plain
// text with one in the match section.
std::string hex(uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

// The replay viewer: where it is in the match, and the world's digest there.
json replayJson(const GameLayer& viewer) {
    // The playback is dereferenced unchecked, so callers must first make sure the viewer is
    // watching, as toJson does.
    const replay::ReplayPlayback& p = *viewer.getPlayback();
    const replay::Summary& s = p.replay().summary;
    // finalHash, score, place and success come from the replay's stored summary and do not change
    // as it plays. The hash, clock and shownScore are read from the playback and viewer as they
    // stand now.
    return {
        {"position", p.position()},
        {"length", p.length()},
        {"atEnd", p.atEnd()},
        {"playing", viewer.isWatchPlaying()},
        {"speed", viewer.getWatchSpeed()},
        {"followed", viewer.getFollowed()},
        {"hash", hex(p.world().hash())},
        {"finalHash", hex(s.finalHash)},
        {"score", s.score},
        {"place", s.place},
        {"success", s.success},
        {"clock", viewer.getClockText()},
        {"shownScore", viewer.getScore()},
    };
}

// The button keyboard and pad focus rests on, while its frame is shown.
json focusJson() {
    kite::ui::Widget* focused =
        MainScene::g_mainScene ? MainScene::g_mainScene->getFocusNavigator().getFocused() : nullptr;
    // Covers both a missing main scene and a scene where nothing has focus; either way the dump
    // shows null.
    if (!focused) return nullptr;
    return {{"name", focused->getName()}, {"rect", screenRect(*focused)}};
}

} // namespace

std::string StateDump::toJson() {
    kite::Director* director = kite::Director::getInstance();
    json doc;
    doc["frames"] = director->getTotalFrames();
    // Game steps: one a frame headless, as many as real time owes in a window.
    doc["steps"] = director->getTotalSteps();
    doc["layers"] = MainScene::g_mainScene ? json(MainScene::g_mainScene->getLayerNames()) : json::array();

    kite::Scene* scene = director->getRunningScene();
    json children = json::array();
    if (scene)
        for (const kite::Node* child : scene->getChildren()) children.push_back(child->getName());
    // The recorded names keep entries of layers already gone; these are the layers present.
    doc["sceneChildren"] = children;

    // Without a running scene this stays an empty array, not null, so a reader can loop over it
    // unchecked.
    json nodes = json::array();
    if (scene) collectNodes(*scene, nodes);
    doc["nodes"] = nodes;
    doc["profile"] = profileJson();
    // Everything the store holds, the host's own keys included.
    json stored = json::object();
    for (const auto& entry : kite::KeyValueStore::instance().values()) {
        const std::string& key = entry.first;
        // The generic lambda is built for each type the variant can hold, so a stored value keeps
        // its own JSON type: a bool is written as true, not 1.
        std::visit([&stored, &key](auto v) { stored[key] = v; }, entry.second);
    }
    doc["store"] = stored;

    // The name finds the child and the cast confirms its type. No scene, no such child or a child
    // of another class all end as a null pointer.
    auto* game = scene ? dynamic_cast<GameLayer*>(scene->getChildByName("GameLayer")) : nullptr;
    doc["match"] = game && game->isRunning() ? matchJson(*game) : json(nullptr);
    auto* viewer = scene ? dynamic_cast<GameLayer*>(scene->getChildByName(GameLayer::kWatchName)) : nullptr;
    doc["replay"] = viewer && viewer->isWatching() ? replayJson(*viewer) : json(nullptr);
    // Must follow the assignment of doc["match"], which replaces the whole value and would wipe
    // this key. The condition is repeated because indexing a null JSON value by key would turn it
    // into an object, and no match would no longer read as null.
    if (game && game->isRunning()) doc["match"]["keptReplay"] = game->getKeptReplay();
    doc["focus"] = focusJson();
    doc["log"] = kite::recentLogLines(kLogLines);
    // Names and log lines are our own text, but a stray byte must not abort the dump.
    return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

bool StateDump::write(const std::string& path) {
    std::string why;
    // toJson finishes before writeOutputFile is entered, so an exception while building the text
    // leaves an existing file untouched.
    if (!kite::writeOutputFile(path, toJson(), why)) {
        kite::logError("main", "state dump: cannot write %s (%s)", path.c_str(), why.c_str());
        return false;
    }
    return true;
}
