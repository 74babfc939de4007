/*
 * Lists the stored replays a page at a time, with buttons to watch, star, export or delete each
 * one. initData reads the list from the store, and showRows turns the current page of it into
 * nodes. Row buttons carry an index into entries, so after a star or a deletion the list is read
 * again and the rows are rebuilt together. Problems do not close the panel: they are put in
 * lastMessage and logged.
 */
#include "menus/ReplayListLayer.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <ctime>
#include "screen/SceneManager.h"
#include "screen/SoundManager.h"
#include "engine/base/Log.h"
#include "engine/io/RegularFile.h"
#include "replay/ReplayFormat.h"
#include "engine/media/LabelAtlas.h"
#include "engine/media/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Panel.h"
#include "host/Host.h"
#include "match/GameLayer.h"

namespace {

const char* const kLogTag = "replays";
constexpr float kTopRowY = 350.f;
// Row r stands at 350 - 52 * r within the panel: 350, 298, 246 and so on.
constexpr float kRowStep = 52.f;

// Text whose left edge is at x. The character picture starts at '0', and ':' comes right after '9'
// in ASCII, which is why it serves as the separator in dates, lengths and page numbers.
kite::LabelAtlas* digits(const std::string& text, float x, float y) {
    kite::LabelAtlas* l = kite::LabelAtlas::create(text, "num1.png", 12, 17, '0');
    if (!l) return nullptr;
    l->setAnchorPoint({0.f, 0.5f});
    l->setPosition(x, y);
    return l;
}

// Month, day, hour and minute in the computer's local time: 5 March, 14:07 becomes "03:05 14:07".
// tm_mon counts from 0, hence the 1 added.
std::string when(int64_t date) {
    const std::time_t t = static_cast<std::time_t>(date);
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d %02d:%02d", tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min);
    return text;
}

} // namespace

ReplayListLayer* ReplayListLayer::createLayer() {
    ReplayListLayer* layer = kite::createAutoreleased<ReplayListLayer>([](ReplayListLayer& l) { return l.init(); });
    if (layer) layer->setName(kName);
    return layer;
}

// body is set only once the shade and the panel picture both exist, so it stands for a usable
// panel.
bool ReplayListLayer::init() {
    if (!BaseLayer::init()) return false;
    return body != nullptr;
}

// Has to run before initUI, whose showRows call reads entries.
void ReplayListLayer::initData() {
    store = ReplayStore::besideProfile();
    entries = store.list();
}

void ReplayListLayer::initUI() {
    // Dims and takes every touch, as the other dialogs.
    auto* shade = kite::ui::Panel::create();
    if (!shade) return;
    shade->setContentSize(visibleSize);
    shade->setBackGroundColor(kite::Color4B{0, 0, 0, 150});
    shade->setTouchEnabled(true);
    addChild(shade);
    kite::Sprite* panel = kite::Sprite::create("replay_list_panel.png");
    if (!panel) return;
    panel->setName("img_replays");
    panel->setPosition(visibleSize.width / 2.f, visibleSize.height / 2.f);
    shade->addChild(panel);
    // Set before the buttons are made, since addButton attaches them to body.
    body = panel;
    // The action is copied into the click handler, which outlives this call. A button whose
    // picture is missing is left out.
    auto addButton = [this](const char* name, const char* picture, kite::Vec2 at, std::function<void()> action) {
        kite::ui::Button* b = kite::ui::Button::create(picture);
        if (!b) return;
        b->setName(name);
        b->setPosition(at);
        b->addClickEventListener([action](kite::Ref*) {
            SoundManager::getInstance()->playBtnClickAudio();
            action();
        });
        body->addChild(b);
    };
    addButton("btn_close", "btn_close.png", {790.f, 440.f}, [this] { close(); });
    addButton("btn_page_prev", "btn_rp_slower.png", {340.f, 36.f}, [this] { turnPage(-1); });
    addButton("btn_page_next", "btn_rp_faster.png", {480.f, 36.f}, [this] { turnPage(1); });
    showRows();
}

// Throws away the old rows and builds the current page anew, so it can be called after any change
// to entries or page.
void ReplayListLayer::showRows() {
    if (rows) rows->removeFromParentAndCleanup(true);
    rows = kite::Node::create();
    if (!rows || !body) return;
    body->addChild(rows);
    // Rounds up, so one entry more than a full page makes a second page. An empty list still
    // counts as one page and shows "1:1".
    const int pages = std::max(1, (static_cast<int>(entries.size()) + kRows - 1) / kRows);
    // Callers may leave page out of range: turning back from the first page gives -1, which
    // becomes 0, and deleting the only entry of the last page steps back to the one before.
    page = std::clamp(page, 0, pages - 1);
    if (kite::LabelAtlas* p = digits(std::to_string(page + 1) + ":" + std::to_string(pages), 385.f, 36.f)) rows->addChild(p);
    for (int r = 0; r < kRows; ++r) {
        // Position in the whole list, not on the page. The last page may run out before its rows
        // do.
        const size_t i = static_cast<size_t>(page * kRows + r);
        if (i >= entries.size()) break;
        const ReplayStore::Entry& e = entries[i];
        const float y = kTopRowY - kRowStep * static_cast<float>(r);
        // The node name ends in the row on the page, while the action gets the index in the list.
        // The inner handler copies act and i, because both are gone by the time it is clicked.
        auto button = [&](const std::string& name, const char* picture, float x, void (ReplayListLayer::*act)(size_t)) {
            kite::ui::Button* b = kite::ui::Button::create(picture);
            if (!b) return;
            b->setName(name + "_" + std::to_string(r));
            b->setPosition(x, y);
            b->addClickEventListener([this, act, i](kite::Ref*) {
                SoundManager::getInstance()->playBtnClickAudio();
                (this->*act)(i);
            });
            rows->addChild(b);
        };
        button("btn_rp_watch", "btn_rp_open.png", 60.f, &ReplayListLayer::watch);
        if (kite::Sprite* badge = kite::Sprite::create("hud_badge.png")) {
            badge->setScale(0.4f);
            badge->setPosition(110.f, y);
            // Green marks a Classic match and orange the other modes.
            badge->setColor(e.header.mode == sim::Mode::Classic ? kite::Color3B::GREEN : kite::Color3B(255, 160, 0));
            rows->addChild(badge);
        }
        // Counts 60 steps to a second and drops the remainder: 7530 steps are 125 seconds, shown
        // as "2:05".
        const int seconds = static_cast<int>(e.summary.steps / 60);
        char length[16];
        std::snprintf(length, sizeof length, "%d:%02d", seconds / 60, seconds % 60);
        for (kite::LabelAtlas* l : {digits(when(e.header.date), 140.f, y), digits(std::to_string(e.summary.score), 330.f, y),
                                    digits(std::to_string(e.summary.place), 430.f, y), digits(length, 490.f, y)})
            if (l) rows->addChild(l);
        button("btn_rp_star", e.starred ? "btn_rp_star_on.png" : "btn_rp_star.png", 620.f, &ReplayListLayer::toggleStar);
        button("btn_rp_export", "btn_rp_export_small.png", 680.f, &ReplayListLayer::exportEntry);
        button("btn_rp_delete", "btn_rp_delete.png", 740.f, &ReplayListLayer::remove);
    }
}

// Loading and building the viewer can each fail, and both end with viewer null and the reason
// taken from problem. On success the replay is moved into the viewer, which opens as a dialog.
void ReplayListLayer::watch(size_t i) {
    if (i >= entries.size()) return;
    replay::Replay r;
    std::string problem;
    GameLayer* viewer = nullptr;
    if (ReplayStore::load(store.pathOf(entries[i].file), r, problem)) viewer = GameLayer::createWatchLayer(std::move(r), problem);
    if (!viewer) {
        lastMessage = entries[i].file + ": " + problem;
        kite::logWarning(kLogTag, "cannot watch %s", lastMessage.c_str());
        return;
    }
    SceneManager::getInstance()->addDialog(viewer);
}

// The list is read again even when the change failed, so the star shown is the one the store
// holds.
void ReplayListLayer::toggleStar(size_t i) {
    if (i >= entries.size()) return;
    std::string why;
    if (!store.setStarred(entries[i].file, !entries[i].starred, why)) {
        lastMessage = "cannot star " + entries[i].file + ": " + why;
        kite::logWarning(kLogTag, "%s", lastMessage.c_str());
    }
    entries = store.list();
    showRows();
}

// Reads the stored file whole, up to the replay size limit, and offers it to the host under a name
// made from its header and summary. The list itself does not change, so the rows are left alone.
void ReplayListLayer::exportEntry(size_t i) {
    if (i >= entries.size()) return;
    const ReplayStore::Entry& e = entries[i];
    const kite::RegularFileRead read = kite::readRegularFile(store.pathOf(e.file), replay::kMaxFileBytes);
    std::string where;
    if (!read.ok()) {
        lastMessage = "cannot export " + e.file + ": " + read.problem(replay::kMaxFileBytes);
    } else if (!Host::get().offerFile(ReplayStore::exportName(e.header, e.summary), read.text, where)) {
        lastMessage = "cannot export " + e.file + ": " + where;
    } else {
        lastMessage = "exported to " + where;
    }
    kite::logf(kLogTag, "%s", lastMessage.c_str());
}

// Later entries move up after the removal, so the rows must be rebuilt for their indices to fit
// the new list.
void ReplayListLayer::remove(size_t i) {
    if (i >= entries.size()) return;
    store.remove(entries[i].file);
    entries = store.list();
    showRows();
}

// by is -1 or 1 from the page buttons. Going past either end is corrected in showRows.
void ReplayListLayer::turnPage(int by) {
    page += by;
    showRows();
}

void ReplayListLayer::close() { SceneManager::getInstance()->removeLayerByName(kName); }
