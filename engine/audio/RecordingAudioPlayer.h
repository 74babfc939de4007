#pragma once
// Records every request in order as text lines, for tests:
//   "music play FILE loop" / "music play FILE once", "music stop" (+ " release" when the data is
//   dropped), "music pause", "music resume", "music volume V", "effects volume V",
//   "effect FILE" (+ " loop" when looping, + " pitch P pan P gain G" when any differs from
//   1, 0, 1), "effects stop". Volumes are printed with two decimals ("0.50").
#include <string>
#include <vector>
#include "engine/audio/AudioPlayer.h"

namespace kite {

class RecordingAudioPlayer : public AudioPlayer {
public:
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return playing_; }
    void setBackgroundMusicVolume(float v) override;
    float getBackgroundMusicVolume() const override { return music_; }
    void setEffectsVolume(float v) override;
    float getEffectsVolume() const override { return effects_; }
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopAllEffects() override;

    const std::vector<std::string>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

private:
    std::vector<std::string> calls_;
    bool playing_ = false;
    float music_ = 1.f, effects_ = 1.f;
    unsigned nextId_ = 1;
};

} // namespace kite
