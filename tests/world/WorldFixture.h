#pragma once
// The arena world without a match screen: the generated resources, an empty profile in a temp
// folder, a clean Director with recorded audio, a counting host, and (for WorldTest) a map
// built inside a running scene. Frames are stepped with the Director as the game does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/base/Random.h"
#include "engine/scene/Scene.h"
#include "profile/DataManager.h"
#include "support/GameTestEnvironment.h"
#include "world/FoodSprite.h"
#include "world/SnakeMap.h"
#include "world/SnakeSprite.h"
#include "world/SpriteManager.h"

namespace worldtest {

using gametest::kFrame;
constexpr float kPi = 3.14159265358979323846f;

// Everything but the map: for snakes, balls and food on their own.
class EngineTest : public gametest::GameTestEnvironment {
protected:
    void SetUp() override {
        SpriteManager::getInstance()->clearAllData();
        kite::Director* director = resetDirector();
        recordAudio();
        gametest::useGeneratedResources();
        gametest::loadSkinSheets();

        ASSERT_NO_FATAL_FAILURE(useFreshProfile("world"));
        installHost();
        kite::random::seed(seed());
        captureLog(gametest::messageOnly);

        scene = kite::Scene::create();
        director->runWithScene(scene);
    }

    void TearDown() override {
        SpriteManager::getInstance()->clearAllData();
        GameTestEnvironment::TearDown();
    }

    virtual long seed() const { return 11; }

    kite::Scene* scene = nullptr;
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
