#pragma once
// The game's one scene running over a fresh profile in a temporary folder, with the generated
// resources, the sprite sheets and recorded audio; a host that answers as a test says
// (host.entryAnswer) and counts the calls.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "app/MainScene.h"
#include "screen/SceneManager.h"
#include "engine/io/KeyValueStore.h"
#include "menus/MainLayer.h"
#include "support/MainSceneEnvironment.h"

class ShellTest : public gametest::MainSceneEnvironment {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(useFreshProfile("app"));
        prepareProfile(kite::KeyValueStore::instance());

        gametest::useGeneratedResources();
        resetDirector();
        recordAudio();
        gametest::loadSkinSheets();
        installHost();
        captureLog(gametest::tagAndMessage);

        ASSERT_NO_FATAL_FAILURE(runMainScene());
    }

    // A test may store profile values before the menu is built.
    virtual void prepareProfile(kite::KeyValueStore&) {}

    std::vector<std::string> childNames() const {
        std::vector<std::string> names;
        for (kite::Node* child : scene->getChildren()) names.push_back(child->getName());
        return names;
    }
};
