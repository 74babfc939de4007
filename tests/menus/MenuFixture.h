/*
 * Brings up the main scene with its menu layer before each test, and fails there if the layer is
 * absent. Derived tests find layers by name, open dialogs, count click sounds and tap nodes; the
 * scene, the audio record and the frame stepping come from the base class. Frames pass only when
 * something calls step, so a test decides how much time goes by between an input and its check.
 */
#pragma once
// A running MainScene over a fresh profile in a temporary folder, with recorded audio.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include "app/MainScene.h"
#include "screen/SceneManager.h"
#include "screen/UIUtils.h"
#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "menus/MainLayer.h"
#include "support/MainSceneEnvironment.h"

class MenuFixture : public gametest::MainSceneEnvironment {
protected:
    void SetUp() override {
        // A failed ASSERT inside a helper returns from that helper alone, so the wrapper is what
        // ends SetUp too.
        ASSERT_NO_FATAL_FAILURE(useFreshProfile("menus"));
        gametest::useGeneratedResources();
        resetDirector();
        recordAudio();
        ASSERT_NO_FATAL_FAILURE(runMainScene());
        ASSERT_NE(layer("MainLayer"), nullptr);
    }

    kite::Node* layer(const std::string& name) const { return scene->getChildByName(name); }
    size_t layerCount(const std::string& name) const {
        const auto& children = scene->getChildren();
        return static_cast<size_t>(std::count_if(children.begin(), children.end(),
                                                 [&](kite::Node* n) { return n->getName() == name; }));
    }

    // Opens a dialog the way the main menu does.
    template <class T>
    T* openDialog() {
        // A null dialog is a non-fatal failure here and is handed back, so callers assert on the
        // result.
        T* dialog = T::createLayer();
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return nullptr;
        SceneManager::getInstance()->addDialog(dialog);
        step(1);
        return dialog;
    }

    size_t clickSounds() const {
        const auto& calls = audio->calls();
        return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [](const std::string& c) {
            return c.find("ef_button0.mp3") != std::string::npos;
        }));
    }

    // A finger down and up on the middle of node, through the engine's input path.
    static void tap(kite::Node* node) {
        // A node of 100 x 40 is touched at its own (50, 20).
        const kite::Size size = node->getContentSize();
        const kite::Vec2 at = node->convertToWorldSpace(kite::Vec2(size.width / 2, size.height / 2));
        kite::EventDispatcher& events = kite::Director::getInstance()->getEventDispatcher();
        events.touchBegan(1, at);
        events.touchEnded(1, at);
    }
};
