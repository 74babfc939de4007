#pragma once
// The game's one MainScene started as at launch (help flag cleared, no scene left from an
// earlier test), over the shared game test environment.
#include <gtest/gtest.h>

#include "app/MainScene.h"
#include "engine/app/Director.h"
#include "menus/MainLayer.h"
#include "support/GameTestEnvironment.h"

namespace gametest {

class MainSceneEnvironment : public GameTestEnvironment {
protected:
    void TearDown() override {
        GameTestEnvironment::TearDown();
        MainScene::g_mainScene = nullptr;
        MainLayer::ifHelp = false;
    }

    // Makes and runs the scene, then steps one frame so the main menu is built.
    // Call with ASSERT_NO_FATAL_FAILURE.
    void runMainScene() {
        MainLayer::ifHelp = false;
        MainScene::g_mainScene = nullptr;
        scene = MainScene::createScene();
        ASSERT_NE(scene, nullptr);
        kite::Director::getInstance()->runWithScene(scene);
        step(1);
    }

    MainScene* scene = nullptr;
};

} // namespace gametest
