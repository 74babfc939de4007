#pragma once
// The arena world without a match screen: the generated resources, an empty profile in a temp
// folder, a clean Director with recorded audio, a counting host, and (for WorldTest) a map
// built inside a running scene. Frames are stepped with the Director as the game does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/SoundManager.h"
#include "engine/app/Director.h"
#include "engine/audio/RecordingAudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/Resources.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "host/Host.h"
#include "profile/DataManager.h"
#include "world/FoodSprite.h"
#include "world/SnakeMap.h"
#include "world/SnakeSprite.h"
#include "world/SpriteManager.h"

namespace worldtest {

constexpr float kFrame = 1.f / 60.f;
constexpr float kPi = 3.14159265358979323846f;

class CountingHost : public Host {
public:
    std::optional<int> firstEntry() override { return 0; }
    bool showAd() override { return true; }
    bool setIsShowExitDialog() override { return true; }
    bool showTipsDialog() override { ++tips; return true; }
    int tips = 0;
};

// Everything but the map: for snakes, balls and food on their own.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        kite::Director* director = kite::Director::getInstance();
        SpriteManager::getInstance()->clearAllData();
        director->reset();
        auto audioOwner = std::make_unique<kite::RecordingAudioPlayer>();
        audio = audioOwner.get();
        director->setAudio(std::move(audioOwner));
        kite::Resources::instance().setRoot(BREVON_RESOURCE_DIR);
        kite::Resources::instance().setSearchPaths({"audio", "image", "ui", "skin"});
        director->getSpriteFrameCache().addSpriteFramesWithFile("skin_invi_deco.plist");
        director->getSpriteFrameCache().addSpriteFramesWithFile("skin.plist");

        char pattern[] = "/tmp/brevon-world-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        profileDir = pattern;
        kite::KeyValueStore::setDefaultDirectory(profileDir);
        DataManager::destroyInstanceForTesting();
        SoundManager::destroyInstanceForTesting();
        previousHost = Host::install(&host);
        kite::random::seed(seed());
        previousSink = kite::setLogSink([this](const std::string&, const std::string& line) { logs.push_back(line); });

        scene = kite::Scene::create();
        director->runWithScene(scene);
    }

    void TearDown() override {
        SpriteManager::getInstance()->clearAllData();
        kite::setLogSink(previousSink);
        Host::install(previousHost);
        kite::Director::getInstance()->reset();
        DataManager::destroyInstanceForTesting();
        std::error_code ec;
        std::filesystem::remove_all(profileDir, ec);
    }

    virtual long seed() const { return 11; }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) kite::Director::getInstance()->stepFrame(kFrame);
    }

    int countLogs(const std::string& line) const {
        int n = 0;
        for (const std::string& l : logs) n += l == line;
        return n;
    }
    int countAudio(const std::string& call) const {
        int n = 0;
        for (const std::string& c : audio->calls()) n += c == call;
        return n;
    }

    kite::Scene* scene = nullptr;
    kite::RecordingAudioPlayer* audio = nullptr;
    CountingHost host;
    Host* previousHost = nullptr;
    kite::LogSink previousSink;
    std::vector<std::string> logs;
    std::string profileDir;
};

// A whole arena world: map, 400 food, the player and nine AI snakes.
class WorldTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (HasFatalFailure()) return;
        DataManager::getInstance()->clearAINameIndex();
        map = SnakeMap::createSnakeMap();
        ASSERT_NE(map, nullptr);
        scene->addChild(map);
        registry = SpriteManager::getInstance();
        player = registry->getPlayerSnake();
        ASSERT_NE(player, nullptr);
    }

    std::vector<SnakeSprite*> aiSnakes() const {
        std::vector<SnakeSprite*> out;
        for (const auto& s : registry->getSnakeSprites())
            if (s && s->getIsAI()) out.push_back(s.get());
        return out;
    }

    // Stops every snake and puts the AI snakes far apart along the top edge, so that a test
    // can place the few it needs and call the passes itself.
    void quietWorld() {
        registry->pauseAllSnake(true);
        float x = 100.f;
        for (SnakeSprite* s : aiSnakes()) {
            place(s, {x, 2800.f});
            x += 250.f;
        }
    }

    // Stops the seeded world and starts the registry afresh on the same map: no food, and a new
    // (stopped) player; the test adds what it needs.
    void cleanWorld() {
        registry->pauseAllSnake(true);
        registry->clearAllData();
        registry->setSnakeMap(map);
        player = registry->initPlayerSnake();
        ASSERT_NE(player, nullptr);
        player->setIsCanMove(false);
    }

    static void place(SnakeSprite* s, kite::Vec2 p) {
        s->getSnakeHead()->setPosition(p);
        s->setSnakeRect(p);
    }

    int ordinaryFoodCount() const { return countGrid(false); }
    int bigFoodCount() const { return countGrid(true); }
    int countGrid(bool big) const {
        int n = 0;
        for (int x = 0; x < SpriteManager::kCells; ++x)
            for (int y = 0; y < SpriteManager::kCells; ++y)
                n += static_cast<int>((big ? registry->getBigFoodCell(x, y) : registry->getFoodCell(x, y)).size());
        return n;
    }

    SnakeMap* map = nullptr;
    SpriteManager* registry = nullptr;
    SnakeSprite* player = nullptr;
};

} // namespace worldtest
