#pragma once
// A fresh match for each test: the generated resources, an empty profile in a temp folder, a
// clean Director with recorded audio, the one MainScene running with a new GameLayer in it.
#include <gtest/gtest.h>

#include <string>

#include "app/MainScene.h"
#include "screen/SceneManager.h"
#include "engine/app/Director.h"
#include "engine/base/Random.h"
#include "engine/input/EventDispatcher.h"
#include "match/GameLayer.h"
#include "match/JoyStick.h"
#include "profile/DataManager.h"
#include "support/GameTestEnvironment.h"
#include "support/WorldAccess.h"

namespace matchtest {

using gametest::kFrame;

// The process keeps one MainScene; tests re-run it after each Director reset.
inline MainScene* sharedScene() {
    static MainScene* scene = [] {
        MainScene* s = MainScene::createScene();
        s->retain();   // outlives every Director reset, like the process's own scene
        return s;
    }();
    return scene;
}

class MatchTest : public gametest::GameTestEnvironment {
protected:
    void SetUp() override {
        kite::Director* director = resetDirector();
        recordAudio();
        gametest::useGeneratedResources();
        gametest::loadSkinSheets();

        ASSERT_NO_FATAL_FAILURE(useFreshProfile("match"));
        GameLayer::stockChanged = false;
        installHost();
        kite::random::seed(seed());

        prepareProfile(*DataManager::getInstance());
        director->runWithScene(sharedScene());
        startMatch();
    }

    // A test may change the stored profile before its match is built.
    virtual void prepareProfile(DataManager&) {}
    virtual long seed() const { return 7; }

    void startMatch() {
        SceneManager::getInstance()->addLayer(GameLayer::createLayer());
        game = dynamic_cast<GameLayer*>(sharedScene()->getChildByName("GameLayer"));
        ASSERT_NE(game, nullptr);
        player = worldtest::BallHandle(&game->getWorld(), game->getWorld().player()->key);
        ASSERT_TRUE(player);
    }

    // Frame length first, then how many frames of it.
    void step(float dt = kFrame, int frames = 1) { gametest::stepFrames(frames, dt); }

    kite::EventDispatcher& events() { return kite::Director::getInstance()->getEventDispatcher(); }

    template <class T = kite::Node>
    T* find(const std::string& name) {
        return dynamic_cast<T*>(findIn(game, name));
    }

    static kite::Node* findIn(kite::Node* root, const std::string& name) {
        if (!root) return nullptr;
        if (root->getName() == name) return root;
        for (kite::Node* child : root->getChildren()) {
            if (kite::Node* hit = findIn(child, name)) return hit;
        }
        return nullptr;
    }

    // Releases a HUD button as a finger would: press on its centre, lift.
    void tapButton(const std::string& name, int id = 9) {
        auto* button = find<kite::ui::Button>(name);
        ASSERT_NE(button, nullptr) << name;
        const kite::Size size = button->getContentSize();
        const kite::Vec2 centre = button->convertToWorldSpace({size.width / 2, size.height / 2});
        events().touchBegan(id, centre);
        events().touchEnded(id, centre);
    }

    // Sends one phase to the screen's button handler, as the button itself would.
    void buttonPhase(const std::string& name, kite::ui::TouchEventType type) {
        auto* button = find<kite::ui::Button>(name);
        ASSERT_NE(button, nullptr) << name;
        game->dealButtonTouch(button, type);
    }
    void releaseButton(const std::string& name) {
        buttonPhase(name, kite::ui::TouchEventType::Began);
        buttonPhase(name, kite::ui::TouchEventType::Ended);
    }
    void clickButton(const std::string& name) {
        auto* button = find<kite::ui::Button>(name);
        ASSERT_NE(button, nullptr) << name;
        game->dealButtonClick(button);
    }

    bool allSnakesStopped() const {
        for (const sim::Ball& b : game->getWorld().balls()) {
            if (b.canMove) return false;
        }
        return true;
    }
    bool allSnakesFree() const {
        for (const sim::Ball& b : game->getWorld().balls()) {
            if (!b.canMove) return false;
        }
        return true;
    }

    bool effectPlayed(const std::string& file) const {
        for (const std::string& call : audio->calls()) {
            if (call.find("effect") == 0 && call.find(file) != std::string::npos) return true;
        }
        return false;
    }

    sim::World& world() { return game->getWorld(); }

    // Ends the match through the world: the clock runs out (success) or the player's ball
    // reaches the arena's edge. A score given is first shown by the HUD (one held step).
    void finishMatch(bool success, int score = -1, int kills = 0) {
        world().stopBalls(true);
        player->setKillNum(kills);
        if (score >= 0) {
            player->setScore(score);
            step();
        }
        if (success) {
            sim::WorldAccess::setStepsLeft(world(), 1);
        } else {
            sim::WorldAccess::clearFood(world());
            player->place({5.f, 1440.f});
            player->ball().canMove = true;
        }
        step();
        ASSERT_TRUE(game->getIsGameOver());
        ASSERT_EQ(game->isMatchLost(), !success);
    }
    std::vector<worldtest::BallHandle> splits() { return worldtest::splitBalls(game->getWorld()); }

    GameLayer* game = nullptr;
    worldtest::BallHandle player;
};

} // namespace matchtest
