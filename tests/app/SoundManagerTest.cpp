/*
 * Checks which audio calls the sound manager makes for given settings. A recording player replaces
 * real sound and keeps each call as a line of text, so a test compares the whole list, including
 * its order and the absence of extra calls. The settings are stored first, the manager is then
 * fetched, and the requests follow. Music and effects obey different rules: music depends on
 * whether it has already started, effects on their setting alone.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "screen/SoundManager.h"
#include "engine/app/Director.h"
#include "engine/audio/RecordingAudioPlayer.h"
#include "engine/io/KeyValueStore.h"
#include "profile/DataManager.h"
#include "support/GameTestEnvironment.h"

namespace {

using Calls = std::vector<std::string>;

class SoundTest : public gametest::GameTestEnvironment {
protected:
    void SetUp() override {
        // A failure in this helper ends SetUp at once, so no test body runs without its own
        // profile.
        ASSERT_NO_FATAL_FAILURE(useFreshProfile("sound"));
        resetDirector();
        recordAudio();
    }

    // Settings as stored before the game starts, then the sound manager created.
    SoundManager& start(bool music, bool effects) {
        kite::KeyValueStore::instance().setBool("isMusic", music);
        kite::KeyValueStore::instance().setBool("isAudio", effects);
        SoundManager& sound = *SoundManager::getInstance();
        // Drops the two volume calls made on creation, and in a loop the calls of the previous
        // case, so tests see just what they trigger.
        audio->clear();
        return sound;
    }
};

TEST_F(SoundTest, CreationSetsBothVolumesToHalf) {
    SoundManager::getInstance();
    EXPECT_EQ(audio->calls(), (Calls{"music volume 0.50", "effects volume 0.50"}));
    EXPECT_FALSE(SoundManager::getInstance()->getBgMusicStarted());
    EXPECT_EQ(SoundManager::getInstance()->getBgMusicId(), 0);
}

TEST_F(SoundTest, MusicStartsOnceAndIsNeverRestarted) {
    SoundManager& sound = start(true, true);
    sound.playGameBgMusic(1);
    sound.playGameBgMusic(1);
    EXPECT_EQ(audio->calls(), (Calls{"music play bg_cover.mp3 loop"}));
    // Another id stops the music and starts nothing; id 1 again (a switch, so the channel is
    // stopped once more) starts it anew.
    sound.playGameBgMusic(2);
    // Id 2 adds a stop but no play, so the list grows from one entry to two.
    EXPECT_EQ(audio->calls(), (Calls{"music play bg_cover.mp3 loop", "music stop"}));
    sound.playGameBgMusic(1);
    EXPECT_EQ(audio->calls(),
              (Calls{"music play bg_cover.mp3 loop", "music stop", "music stop", "music play bg_cover.mp3 loop"}));
    EXPECT_EQ(sound.getBgMusicId(), 1);
}

TEST_F(SoundTest, MusicOffAtLaunchDropsRequestsUntilResumed) {
    SoundManager& sound = start(false, true);
    for (int i = 0; i < 3; ++i) sound.playGameBgMusic(1);
    EXPECT_TRUE(audio->calls().empty());
    EXPECT_FALSE(sound.getBgMusicStarted());
    // The settings switch stores "on" first, then resumes: the music starts from the beginning.
    DataManager::getInstance()->setIsMusic(true);
    // Nothing had started, so resuming issues a full play instead of "music resume".
    sound.resumeGameBgMusic(1);
    EXPECT_EQ(audio->calls(), (Calls{"music play bg_cover.mp3 loop"}));
    EXPECT_TRUE(sound.getBgMusicStarted());
}

TEST_F(SoundTest, PauseAndResumeIgnoreTheMusicSetting) {
    SoundManager& sound = start(true, true);
    sound.playGameBgMusic(1);
    sound.pauseGameBgMusic();
    DataManager::getInstance()->setIsMusic(false);
    // The music has started by now, so this resumes the paused channel although the setting is
    // off. Compare the test above, where the same call has to play from the start.
    sound.resumeGameBgMusic(1);
    sound.pauseGameBgMusic();
    EXPECT_EQ(audio->calls(),
              (Calls{"music play bg_cover.mp3 loop", "music pause", "music resume", "music pause"}));
}

TEST_F(SoundTest, EffectsAreGatedByTheEffectsSetting) {
    struct Case { bool effects; Calls expected; };
    const Case cases[] = {
        {true, {"effect ef_button0.mp3", "effect ef_kill.mp3", "effects stop"}},
        {false, {}},
    };
    for (const Case& c : cases) {
        SoundManager& sound = start(true, c.effects);
        // The data manager holds the setting in memory. Without dropping it, the second case would
        // still see the effects switched on by the first.
        DataManager::destroyInstanceForTesting();  // re-read the setting just stored
        sound.playBtnClickAudio();
        sound.playEffectMusic("ef_kill.mp3");
        // The stop is gated too: with effects off, the expected list is empty and lacks even
        // "effects stop".
        sound.stopAllEffectMusic();
        EXPECT_EQ(audio->calls(), c.expected) << "effects " << c.effects;
    }
}

} // namespace
