#pragma once
// What every game test binary sets up alike: the generated resources, a fresh profile in a
// temporary folder, a clean Director (optionally with recorded audio and the skin sheets), a
// counting host, captured log lines and frame stepping. A fixture calls the parts it needs in its
// SetUp; TearDown undoes exactly those, so a fixture only adds what is its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "profile/ProfileLocation.h"
#include "engine/app/Director.h"
#include "engine/audio/RecordingAudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/Resources.h"
#include "engine/media/SpriteFrameCache.h"
#include "screen/SoundManager.h"
#include "host/Host.h"
#include "profile/DataManager.h"
#include "support/ScratchDir.h"

namespace gametest {

constexpr float kFrame = 1.f / 60.f;

// The folders under the resource root, in the game's search order.
inline const std::vector<std::string>& resourceFolders() {
    static const std::vector<std::string> folders{"audio", "image", "ui", "skin"};
    return folders;
}

// Resources are looked up in the generated tree, as the game does.
inline void useGeneratedResources() {
    kite::Resources::instance().setRoot(BREVON_RESOURCE_DIR);
    kite::Resources::instance().setSearchPaths(resourceFolders());
}

// The sheets the snakes' skins and the invincibility decoration are cut from.
inline void loadSkinSheets() {
    kite::SpriteFrameCache& frames = kite::Director::getInstance()->getSpriteFrameCache();
    frames.addSpriteFramesWithFile("skin_invi_deco.json");
    frames.addSpriteFramesWithFile("skin.json");
}

// Steps the Director as the game loop does.
inline void stepFrames(int frames, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) kite::Director::getInstance()->stepFrame(dt);
}

// Answers like a host with no advertisements, counting what the game asks.
class CountingHost : public Host {
public:
    std::optional<int> firstEntry() override { ++entries; return entryAnswer; }
    bool showAd() override { ++ads; return true; }
    bool setIsShowExitDialog() override { ++exitDialogs; return true; }
    bool showTipsDialog() override { ++tips; return true; }
    Options optionsOffered() const override { return offered; }
    std::optional<int> entryAnswer = 0;
    Options offered{.fullscreen = true, .followPointer = true, .keyMap = true};
    int entries = 0, ads = 0, exitDialogs = 0, tips = 0;
};

// How a captured log line is written down.
using LogFormat = std::string (*)(const std::string& tag, const std::string& message);
inline std::string messageOnly(const std::string&, const std::string& message) { return message; }
inline std::string tagAndMessage(const std::string& tag, const std::string& message) {
    return tag + ": " + message;
}

class GameTestEnvironment : public ::testing::Test {
protected:
    void TearDown() override {
        if (capturingLog) kite::setLogSink(previousSink);
        if (hostInstalled) Host::install(previousHost);
        if (directorUsed) kite::Director::getInstance()->reset();
        if (!profileDir.empty()) {
            DataManager::destroyInstanceForTesting();
            SoundManager::destroyInstanceForTesting();
        }
        testsupport::removeScratchDir(profileDir);
    }

    // An empty profile in "/tmp/brevon-<name>-XXXXXX": the store writes there and the profile
    // and sound singletons are made afresh from it. Call with ASSERT_NO_FATAL_FAILURE.
    void useFreshProfile(const std::string& name) {
        profileDir = testsupport::makeScratchDir(name);
        ASSERT_FALSE(profileDir.empty()) << "no temporary folder for " << name;
        ProfileLocation::useFolder(profileDir);
        DataManager::destroyInstanceForTesting();
        SoundManager::destroyInstanceForTesting();
    }

    // A Director with no scene and no services left from an earlier test.
    kite::Director* resetDirector() {
        kite::Director* director = kite::Director::getInstance();
        director->reset();
        directorUsed = true;
        return director;
    }

    // The Director plays into a recorder the test reads through `audio`.
    void recordAudio() {
        auto recorder = std::make_unique<kite::RecordingAudioPlayer>();
        audio = recorder.get();
        kite::Director::getInstance()->setAudio(std::move(recorder));
    }

    void installHost() {
        previousHost = Host::install(&host);
        hostInstalled = true;
    }

    void captureLog(LogFormat format) {
        previousSink = kite::setLogSink([this, format](const std::string& tag, const std::string& message) {
            logs.push_back(format(tag, message));
        });
        capturingLog = true;
    }

    static void step(int frames = 1, float dt = kFrame) { stepFrames(frames, dt); }
    static void stepSeconds(float seconds) { step(static_cast<int>(seconds * 60.f + 0.5f)); }

    // Lines equal to `line`.
    int countLogs(const std::string& line) const {
        return static_cast<int>(std::count(logs.begin(), logs.end(), line));
    }
    // Whether any line holds `part`.
    bool logged(const std::string& part) const {
        return std::any_of(logs.begin(), logs.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    // Audio calls equal to `call`.
    int countAudio(const std::string& call) const {
        const auto& calls = audio->calls();
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

    std::string profileDir;
    kite::RecordingAudioPlayer* audio = nullptr;
    CountingHost host;
    std::vector<std::string> logs;

private:
    Host* previousHost = nullptr;
    kite::LogSink previousSink;
    bool hostInstalled = false, capturingLog = false, directorUsed = false;
};

} // namespace gametest
