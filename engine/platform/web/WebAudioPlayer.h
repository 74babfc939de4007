#pragma once
// The audio player of the browser: Web Audio. Files are read from the packed resources and
// decoded by the browser (decodeAudioData, which knows MP3), cached by name. One music source
// with its gain, effects each on a source of their own through the effects gain. Browsers start
// audio only after the first tap or key, so the context is resumed on the first input; a hidden
// page is silent.
#include <optional>
#include <string>
#include "engine/audio/AudioPlayer.h"

namespace kite {

class WebAudioPlayer : public AudioPlayer {
public:
    // Null (and a log line) when the browser has no Web Audio.
    static std::unique_ptr<WebAudioPlayer> open();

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
    // A pack came in: the music asked for before its file was here starts now.
    void packArrived();

private:
    WebAudioPlayer() = default;
    float musicVolume_ = 1.f, effectsVolume_ = 1.f;
    unsigned nextEffectId_ = 1;
    bool musicPlaying_ = false;
    // The music asked for while its pack was still on its way, and whether it was paused since.
    struct Waiting {
        std::string file;
        bool loop = false;
        bool paused = false;
    };
    std::optional<Waiting> waitingMusic_;
};

} // namespace kite
