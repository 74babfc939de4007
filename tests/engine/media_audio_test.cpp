// Audio players: the recording one used by game tests, the one whose device opens on a thread,
// and the SDL_mixer one on the dummy driver.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <future>
#include "engine/audio/DeferredAudioPlayer.h"
#include "engine/audio/RecordingAudioPlayer.h"
#include "engine/platform/sdl/SdlAudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/io/Resources.h"

namespace kite::test {
namespace {

// Drives three AudioPlayer implementations and checks what can be observed of each. The recording
// player turns calls into text lines, so the first two groups compare whole call logs, order
// included. For the deferred player, HeldDevice blocks the opening function on a promise, which
// lets a test make calls before the device exists, then open it and read what reached the recorder
// behind it. The SDL group runs the real player on generated sounds, watching its cache counts and
// captured log lines, and is skipped when those sounds are absent.
TEST(MediaAudio, RecordingPlayerKeepsEveryCallInOrder) {
    RecordingAudioPlayer p;
    p.setBackgroundMusicVolume(0.5f);
    p.setEffectsVolume(0.25f);
    p.playBackgroundMusic("bg.mp3", true);
    EXPECT_TRUE(p.isBackgroundMusicPlaying());
    p.pauseBackgroundMusic();
    EXPECT_FALSE(p.isBackgroundMusicPlaying());
    p.resumeBackgroundMusic();
    // Neutral pitch, pan and gain (1, 0, 1) are left out of the log line; the second call's pan
    // and gain make it spell out all three.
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

// A device that opens when the test lets it: a recorder handed over by the opening thread.
struct HeldDevice {
    // The future is shared so that the lambda capturing it stays copyable, which a move-only
    // std::future would prevent.
    HeldDevice() {
        std::shared_future<bool> there = gate.get_future().share();
        player = std::make_unique<DeferredAudioPlayer>([this, there]() -> std::unique_ptr<AudioPlayer> {
            // Blocks the opening until the test decides; false stands for a machine without a
            // device, reported as null.
            if (!there.get()) return nullptr;
            auto made = std::make_unique<RecordingAudioPlayer>();
            // Ownership moves to the deferred player on return, so this raw pointer is good only
            // while that player keeps the device.
            device = made.get();
            return made;
        });
    }
    // A test that never called open() would leave the opening function waiting on the gate, so it
    // is let go here without a device, before the members are destroyed.
    ~HeldDevice() {
        if (!released) gate.set_value(false);
    }
    // Call at most once: a second set_value on the promise throws. Waiting here means device is
    // already written when the test reads it.
    void open(bool there) {
        released = true;
        gate.set_value(there);
        player->waitUntilOpen();
    }
    std::promise<bool> gate;
    bool released = false;
    RecordingAudioPlayer* device = nullptr;
    // Declared last and so destroyed first, while the gate and the device pointer that the opening
    // function uses still exist.
    std::unique_ptr<DeferredAudioPlayer> player;
};

TEST(DeferredAudio, CallsBeforeTheDeviceOpensSetTheStateItStartsWith) {
    struct Case {
        const char* what;
        std::function<void(AudioPlayer&)> before;
        // The exact log expected on the device after opening: both volumes come first, even if
        // never set, then the music, then the held effects.
        std::vector<std::string> started;
        // Expected twice: from the deferred player while the gate is closed, and from the device
        // once it is open.
        bool playing;
    };
    const Case cases[] = {
        {"music and effects",
         [](AudioPlayer& p) {
             p.setBackgroundMusicVolume(0.5f);
             p.playBackgroundMusic("menu.mp3", true);
             p.playEffect("click.mp3", false, 1.f, 0.f, 1.f);
             p.playEffect("pop.mp3", false, 1.f, 0.5f, 1.f);
         },
         {"music volume 0.50", "effects volume 1.00", "music play menu.mp3 loop", "effect click.mp3",
          "effect pop.mp3 pitch 1.00 pan 0.50 gain 1.00"},
         true},
        {"music paused, effects stopped",
         [](AudioPlayer& p) {
             p.playBackgroundMusic("game.mp3", false);
             p.playEffect("click.mp3", false, 1.f, 0.f, 1.f);
             // Drops the click held just before, so no effect line is expected, while the music is
             // still started and then paused.
             p.stopAllEffects();
             p.pauseBackgroundMusic();
         },
         {"music volume 1.00", "effects volume 1.00", "music play game.mp3 once", "music pause"},
         false},
        {"music replaced, then stopped",
         [](AudioPlayer& p) {
             p.setEffectsVolume(0.f);
             p.playBackgroundMusic("a.mp3", true);
             p.playBackgroundMusic("b.mp3", true);
             // Neither a.mp3 nor b.mp3 may reach the device: only the resulting state is passed
             // on, not the history of calls.
             p.stopBackgroundMusic(true);
         },
         {"music volume 1.00", "effects volume 0.00"},
         false},
        {"more effects than are held",
         [](AudioPlayer& p) {
             // Twenty has to stay above kHeldEffects for this case to reach the limit; the
             // expected effect lines are added in the loop below.
             for (int i = 0; i < 20; ++i) p.playEffect("e.mp3", false, 1.f, 0.f, 1.f);
         },
         std::vector<std::string>{"music volume 1.00", "effects volume 1.00"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeldDevice held;
        c.before(*held.player);
        EXPECT_EQ(c.playing, held.player->isBackgroundMusicPlaying());
        // Certain rather than a matter of timing, because the gate is still closed.
        EXPECT_FALSE(held.player->isSettled());
        held.open(true);
        EXPECT_TRUE(held.player->isSettled());
        ASSERT_NE(held.device, nullptr);
        std::vector<std::string> want = c.started;
        if (std::string(c.what) == "more effects than are held")
            want.insert(want.end(), DeferredAudioPlayer::kHeldEffects, "effect e.mp3");
        EXPECT_EQ(held.device->calls(), want);
        EXPECT_EQ(held.device->isBackgroundMusicPlaying(), c.playing);
    }
}

TEST(DeferredAudio, OnceOpenCallsGoStraightToTheDeviceAndWithoutOneItStaysSilent) {
    HeldDevice held;
    held.open(true);
    ASSERT_NE(held.device, nullptr);
    // Removes the volume lines written at opening, so the comparison below sees only calls made
    // afterwards.
    held.device->clear();
    held.player->playEffect("click.mp3", false, 1.f, 0.f, 1.f);
    held.player->playBackgroundMusic("menu.mp3", true);
    EXPECT_EQ(held.device->calls(), (std::vector<std::string>{"effect click.mp3", "music play menu.mp3 loop"}));
    EXPECT_TRUE(held.player->isBackgroundMusicPlaying());

    // With no device the player still settles: effects return 0, the value for nothing played, and
    // a volume that is set can be read back.
    HeldDevice none;
    none.open(false);
    EXPECT_TRUE(none.player->isSettled());
    EXPECT_EQ(none.device, nullptr);
    none.player->playBackgroundMusic("menu.mp3", true);
    EXPECT_EQ(none.player->playEffect("click.mp3", false, 1.f, 0.f, 1.f), 0u);
    none.player->setEffectsVolume(0.25f);
    EXPECT_EQ(none.player->getEffectsVolume(), 0.25f);
}

class SdlAudio : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string audio = std::string(BREVON_RESOURCE_DIR) + "/audio";
        if (!std::filesystem::exists(audio + "/ef_button0.mp3") || !std::filesystem::exists(audio + "/bg_cover.mp3"))
            GTEST_SKIP() << "generated sounds not found in " << audio;
        // Has to be set before the player opens, since SDL picks its audio driver when audio is
        // initialised; the dummy one needs no sound hardware.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Resources::instance().setRoot(BREVON_RESOURCE_DIR);
        Resources::instance().setSearchPaths({"audio"});
        // The sink captures this fixture, so TearDown has to put the previous one back before the
        // fixture goes away.
        previous = setLogSink([this](const std::string& tag, const std::string& m) { logged.push_back(tag + " " + m); });
        player = SdlAudioPlayer::open();
        // Shows the last logged line as the likely reason; the empty check is needed because
        // back() on an empty vector is undefined.
        ASSERT_NE(player, nullptr) << (logged.empty() ? "" : logged.back());
    }
    void TearDown() override {
        // The player goes first, so anything it logs while closing still lands in this fixture's
        // list.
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
    // Passing true also releases the music, so the cache count falls from 1 to 0, where the stop
    // with false left it at 1.
    player->stopBackgroundMusic(true);
    EXPECT_EQ(player->cachedMusic(), 0u);
}

TEST_F(SdlAudio, EffectsAreDecodedOnceAndMissingFilesReportedOnce) {
    player->setEffectsVolume(0.5f);
    EXPECT_NE(player->playEffect("ef_button0.mp3", false, 1.f, 0.f, 1.f), 0u);
    // Another pan and gain, but the same file: the cache still holds one entry, since these apply
    // to the playing and not to the decoded sound.
    EXPECT_NE(player->playEffect("ef_button0.mp3", false, 1.f, 1.f, 0.5f), 0u);
    EXPECT_EQ(player->cachedEffects(), 1u);
    player->stopAllEffects();
    logged.clear();
    EXPECT_EQ(player->playEffect("none.mp3", false, 1.f, 0.f, 1.f), 0u);
    EXPECT_EQ(player->playEffect("none.mp3", false, 1.f, 0.f, 1.f), 0u);
    player->playBackgroundMusic("none2.mp3", true);
    EXPECT_FALSE(player->isBackgroundMusicPlaying());
    // One line per missing name: none.mp3 is asked for twice but reported once, and none2.mp3 adds
    // the second.
    EXPECT_EQ(logged.size(), 2u);
}

} // namespace
} // namespace kite::test
