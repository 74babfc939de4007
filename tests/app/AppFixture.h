#pragma once
// The game's one scene running over a fresh profile in a temporary folder, with the generated
// resources, the sprite sheets and recorded audio; a host that answers as a test says.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "app/MainScene.h"
#include "app/SceneManager.h"
#include "app/SoundManager.h"
#include "engine/app/Director.h"
#include "engine/audio/RecordingAudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/Resources.h"
#include "engine/media/SpriteFrameCache.h"
#include "host/Host.h"
#include "menus/MainLayer.h"
#include "profile/DataManager.h"

class ScriptedHost : public Host {
public:
    std::optional<int> firstEntry() override { ++entries; return entryAnswer; }
    bool showAd() override { ++ads; return true; }
    bool setIsShowExitDialog() override { ++exitDialogs; return true; }
    bool showTipsDialog() override { return true; }
    std::optional<int> entryAnswer = 0;
    int entries = 0, ads = 0, exitDialogs = 0;
};

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/brevon-app-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        profileDir = pattern;
        kite::KeyValueStore::setDefaultDirectory(profileDir);
        DataManager::destroyInstanceForTesting();
        SoundManager::destroyInstanceForTesting();
        prepareProfile(kite::KeyValueStore::instance());

        kite::Resources::instance().setRoot(BREVON_RESOURCE_DIR);
        kite::Resources::instance().setSearchPaths({"audio", "image", "ui", "skin"});
        kite::Director* director = kite::Director::getInstance();
        director->reset();
        auto recorder = std::make_unique<kite::RecordingAudioPlayer>();
        audio = recorder.get();
        director->setAudio(std::move(recorder));
        director->getSpriteFrameCache().addSpriteFramesWithFile("skin_invi_deco.plist");
        director->getSpriteFrameCache().addSpriteFramesWithFile("skin.plist");
        previousHost = Host::install(&host);
        previousSink = kite::setLogSink([this](const std::string& tag, const std::string& msg) {
            logLines.push_back(tag + ": " + msg);
        });

        MainLayer::ifHelp = false;
        MainScene::g_mainScene = nullptr;
        scene = MainScene::createScene();
        ASSERT_NE(scene, nullptr);
        director->runWithScene(scene);
        step(1);
    }

    void TearDown() override {
        kite::setLogSink(previousSink);
        Host::install(previousHost);
        kite::Director::getInstance()->reset();
        MainScene::g_mainScene = nullptr;
        MainLayer::ifHelp = false;
        DataManager::destroyInstanceForTesting();
        SoundManager::destroyInstanceForTesting();
        std::error_code ec;
        std::filesystem::remove_all(profileDir, ec);
    }

    // A test may store profile values before the menu is built.
    virtual void prepareProfile(kite::KeyValueStore&) {}

    static void step(int frames) {
        for (int i = 0; i < frames; ++i) kite::Director::getInstance()->stepFrame(1.0f / 60);
    }
    static void stepSeconds(float seconds) { step(static_cast<int>(seconds * 60.f + 0.5f)); }

    std::vector<std::string> childNames() const {
        std::vector<std::string> names;
        for (kite::Node* child : scene->getChildren()) names.push_back(child->getName());
        return names;
    }
    bool logged(const std::string& part) const {
        return std::any_of(logLines.begin(), logLines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    std::string profileDir;
    MainScene* scene = nullptr;
    kite::RecordingAudioPlayer* audio = nullptr;
    ScriptedHost host;
    Host* previousHost = nullptr;
    kite::LogSink previousSink;
    std::vector<std::string> logLines;
};
