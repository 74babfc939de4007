#pragma once
// The audio player of a window: the sound device opens on a thread, so the first frame never
// waits for it (probing for a device can take a tenth of a second). Until it is open the calls
// set the state the device starts with: the volumes, the music asked for (paused or not), and
// the first effects. Once open, every call goes straight to the opened player.
// NOTE: the frame loop calls poll() every frame, so music asked for at start-up begins as soon
// as the device is there, not at the next sound call.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "engine/audio/AudioPlayer.h"

namespace kite {

class DeferredAudioPlayer : public AudioPlayer {
public:
    // Runs on the opening thread; null means there is no device (the player stays silent).
    using Opener = std::function<std::unique_ptr<AudioPlayer>()>;
    // Effects asked for before the device opens that are still played once it does.
    static constexpr size_t kHeldEffects = 8;

    explicit DeferredAudioPlayer(Opener open);
    // Waits for the opening thread.
    ~DeferredAudioPlayer() override;
    DeferredAudioPlayer(const DeferredAudioPlayer&) = delete;
    DeferredAudioPlayer& operator=(const DeferredAudioPlayer&) = delete;

    // Takes the opened player once the thread is done and hands it the held state. Main thread.
    void poll();
    // The opening thread is done (with or without a device).
    bool isSettled() const { return settled_; }
    // Blocks until the thread is done, then polls (tests, and the end of a run).
    void waitUntilOpen();

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float v) override;
    float getBackgroundMusicVolume() const override { return musicVolume_; }
    void setEffectsVolume(float v) override;
    float getEffectsVolume() const override { return effectsVolume_; }
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopAllEffects() override;

private:
    struct Effect {
        std::string file;
        bool loop;
        float pitch, pan, gain;
    };
    // The player calls go to: the opened one, or null while opening (and when there is none).
    AudioPlayer* live();

    std::thread thread_;
    std::unique_ptr<AudioPlayer> opened_;   // written by the thread before done_
    std::atomic<bool> done_{false};
    bool settled_ = false;
    std::unique_ptr<AudioPlayer> player_;

    // The state while no device is open.
    float musicVolume_ = 1.f, effectsVolume_ = 1.f;
    std::string music_;
    bool musicLoop_ = false, musicPlaying_ = false, musicPaused_ = false;
    std::vector<Effect> effects_;
};

} // namespace kite
