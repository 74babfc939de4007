#pragma once
// The arena's views without a match screen: the generated resources, an empty profile in a temp
// folder, a clean Director with recorded audio, a counting host, and a running scene. Frames are
// stepped with the Director as the game does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/base/Random.h"
#include "engine/scene/Scene.h"
#include "support/GameTestEnvironment.h"

namespace worldtest {

using gametest::kFrame;

class EngineTest : public gametest::GameTestEnvironment {
protected:
    void SetUp() override {
        kite::Director* director = resetDirector();
        recordAudio();
        gametest::useGeneratedResources();
        gametest::loadSkinSheets();

        ASSERT_NO_FATAL_FAILURE(useFreshProfile("world"));
        installHost();
        kite::random::seed(11);
        captureLog(gametest::messageOnly);

        scene = kite::Scene::create();
        director->runWithScene(scene);
    }

    kite::Scene* scene = nullptr;
};

} // namespace worldtest
