/*
 * Answers the player interface from three fields, so callers read back the volumes and playing
 * state they set although nothing sounds.
 */
#pragma once
// Plays nothing but keeps the player's state (used when no audio device can be opened).
#include "engine/audio/AudioPlayer.h"

namespace kite {

class SilentAudioPlayer : public AudioPlayer {
public:
    // The loop flag is ignored and no end of the track is simulated: music played once counts as
    // playing until it is stopped or paused.
    void playBackgroundMusic(const std::string&, bool) override { playing_ = true; }
    void stopBackgroundMusic(bool) override { playing_ = false; }
    void pauseBackgroundMusic() override { playing_ = false; }
    void resumeBackgroundMusic() override { playing_ = true; }
    bool isBackgroundMusicPlaying() const override { return playing_; }
    void setBackgroundMusicVolume(float v) override { music_ = v; }
    float getBackgroundMusicVolume() const override { return music_; }
    void setEffectsVolume(float v) override { effects_ = v; }
    float getEffectsVolume() const override { return effects_; }
    // 0 is the interface's answer for an effect that does not play.
    unsigned playEffect(const std::string&, bool, float, float, float) override { return 0; }
    void stopAllEffects() override {}

private:
    bool playing_ = false;
    float music_ = 1.f, effects_ = 1.f;
};

} // namespace kite
