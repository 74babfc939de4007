#pragma once
// A running MainScene over a fresh profile in a temporary folder, with recorded audio.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include "app/MainScene.h"
#include "app/SceneManager.h"
#include "app/SoundManager.h"
#include "app/UIUtils.h"
#include "engine/app/Director.h"
#include "engine/audio/RecordingAudioPlayer.h"
#include "engine/input/EventDispatcher.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/Resources.h"
#include "menus/MainLayer.h"
#include "profile/DataManager.h"

class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/brevon-menus-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        profileDir = pattern;
        kite::KeyValueStore::setDefaultDirectory(profileDir);
        DataManager::destroyInstanceForTesting();
        SoundManager::destroyInstanceForTesting();

        kite::Resources& res = kite::Resources::instance();
        res.setRoot(BREVON_RESOURCE_DIR);
        res.setSearchPaths({"audio", "image", "ui", "skin"});

        kite::Director* director = kite::Director::getInstance();
        director->reset();
        auto recorder = std::make_unique<kite::RecordingAudioPlayer>();
        audio = recorder.get();
        director->setAudio(std::move(recorder));

        MainLayer::ifHelp = false;
        MainScene::g_mainScene = nullptr;
        scene = MainScene::createScene();
        ASSERT_NE(scene, nullptr);
        director->runWithScene(scene);
        step(1);
        ASSERT_NE(layer("MainLayer"), nullptr);
    }

    void TearDown() override {
        kite::Director::getInstance()->reset();
        MainScene::g_mainScene = nullptr;
        MainLayer::ifHelp = false;
        DataManager::destroyInstanceForTesting();
        SoundManager::destroyInstanceForTesting();
        std::error_code ec;
        std::filesystem::remove_all(profileDir, ec);
    }

    static void step(int frames) {
        for (int i = 0; i < frames; ++i) kite::Director::getInstance()->stepFrame(1.0f / 60);
    }
    static void stepSeconds(float seconds) { step(static_cast<int>(seconds * 60.f + 0.5f)); }

    kite::Node* layer(const std::string& name) const { return scene->getChildByName(name); }
    size_t layerCount(const std::string& name) const {
        const auto& children = scene->getChildren();
        return static_cast<size_t>(std::count_if(children.begin(), children.end(),
                                                 [&](kite::Node* n) { return n->getName() == name; }));
    }

    // Opens a dialog the way the main menu does.
    template <class T>
    T* openDialog() {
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
        const kite::Size size = node->getContentSize();
        const kite::Vec2 at = node->convertToWorldSpace(kite::Vec2(size.width / 2, size.height / 2));
        kite::EventDispatcher& events = kite::Director::getInstance()->getEventDispatcher();
        events.touchBegan(1, at);
        events.touchEnded(1, at);
    }

    std::string profileDir;
    MainScene* scene = nullptr;
    kite::RecordingAudioPlayer* audio = nullptr;
};
