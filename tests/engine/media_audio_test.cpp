// Audio players: the recording one used by game tests, and the SDL_mixer one on the dummy driver.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include "engine/audio/RecordingAudioPlayer.h"
#include "engine/audio/SdlAudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/io/Resources.h"

namespace kite::test {
namespace {

TEST(MediaAudio, RecordingPlayerKeepsEveryCallInOrder) {
    RecordingAudioPlayer p;
    p.setBackgroundMusicVolume(0.5f);
    p.setEffectsVolume(0.25f);
    p.playBackgroundMusic("bg.mp3", true);
    EXPECT_TRUE(p.isBackgroundMusicPlaying());
    p.pauseBackgroundMusic();
    EXPECT_FALSE(p.isBackgroundMusicPlaying());
    p.resumeBackgroundMusic();
    const unsigned first = p.playEffect("ef.mp3", false, 1.f, 0.f, 1.f);
    const unsigned second = p.playEffect("ef.mp3", true, 1.f, -0.5f, 0.8f);
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    p.stopAllEffects();
    p.stopBackgroundMusic(false);
    p.playBackgroundMusic("intro.mp3", false);
    p.stopBackgroundMusic(true);
    EXPECT_EQ(p.getBackgroundMusicVolume(), 0.5f);
    EXPECT_EQ(p.getEffectsVolume(), 0.25f);
    EXPECT_EQ(p.calls(), (std::vector<std::string>{
                             "music volume 0.50", "effects volume 0.25", "music play bg.mp3 loop", "music pause",
                             "music resume", "effect ef.mp3", "effect ef.mp3 loop pitch 1.00 pan -0.50 gain 0.80",
                             "effects stop", "music stop", "music play intro.mp3 once", "music stop release"}));
    p.clear();
    EXPECT_TRUE(p.calls().empty());
}

class SdlAudio : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string audio = std::string(BREVON_RESOURCE_DIR) + "/audio";
        if (!std::filesystem::exists(audio + "/ef_button0.mp3") || !std::filesystem::exists(audio + "/bg_cover.mp3"))
            GTEST_SKIP() << "generated sounds not found in " << audio;
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Resources::instance().setRoot(BREVON_RESOURCE_DIR);
        Resources::instance().setSearchPaths({"audio"});
        previous = setLogSink([this](const std::string& tag, const std::string& m) { logged.push_back(tag + " " + m); });
        player = SdlAudioPlayer::open();
        ASSERT_NE(player, nullptr) << (logged.empty() ? "" : logged.back());
    }
    void TearDown() override {
        player.reset();
        setLogSink(previous);
    }
    std::unique_ptr<SdlAudioPlayer> player;
    std::vector<std::string> logged;
    LogSink previous;
};

TEST_F(SdlAudio, MusicPlaysPausesResumesAndStops) {
    player->setBackgroundMusicVolume(0.5f);
    EXPECT_EQ(player->getBackgroundMusicVolume(), 0.5f);
    player->playBackgroundMusic("bg_cover.mp3", true);
    EXPECT_TRUE(player->isBackgroundMusicPlaying());
    player->pauseBackgroundMusic();
    EXPECT_FALSE(player->isBackgroundMusicPlaying());
    player->resumeBackgroundMusic();
    EXPECT_TRUE(player->isBackgroundMusicPlaying());
    player->stopBackgroundMusic(false);
    EXPECT_FALSE(player->isBackgroundMusicPlaying());
    EXPECT_EQ(player->cachedMusic(), 1u);  // kept for the next start
    player->playBackgroundMusic("bg_cover.mp3", true);
    player->stopBackgroundMusic(true);
    EXPECT_EQ(player->cachedMusic(), 0u);
}

TEST_F(SdlAudio, EffectsAreDecodedOnceAndMissingFilesReportedOnce) {
    player->setEffectsVolume(0.5f);
    EXPECT_NE(player->playEffect("ef_button0.mp3", false, 1.f, 0.f, 1.f), 0u);
    EXPECT_NE(player->playEffect("ef_button0.mp3", false, 1.f, 1.f, 0.5f), 0u);
    EXPECT_EQ(player->cachedEffects(), 1u);
    player->stopAllEffects();
    logged.clear();
    EXPECT_EQ(player->playEffect("none.mp3", false, 1.f, 0.f, 1.f), 0u);
    EXPECT_EQ(player->playEffect("none.mp3", false, 1.f, 0.f, 1.f), 0u);
    player->playBackgroundMusic("none2.mp3", true);
    EXPECT_FALSE(player->isBackgroundMusicPlaying());
    EXPECT_EQ(logged.size(), 2u);
}

} // namespace
} // namespace kite::test
