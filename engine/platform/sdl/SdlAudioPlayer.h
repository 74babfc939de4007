#pragma once
// The audio player over SDL2_mixer: one music stream (MP3 and what else the mixer decodes) and
// effects mixed on a pool of channels. Decoded files are cached by name until the player goes.
#include <map>
#include <memory>
#include <set>
#include <string>
#include "engine/audio/AudioPlayer.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace kite {

class SdlAudioPlayer : public AudioPlayer {
public:
    // Starts SDL's audio and opens the device; null (and one log line) when none can be opened.
    static std::unique_ptr<SdlAudioPlayer> open();
    // Opens the device only: SDL's audio must be started already, and stays up after the
    // player (whoever started it stops it). Safe on another thread, unlike starting SDL's
    // audio (SDL's start and stop of its parts are not thread-safe).
    static std::unique_ptr<SdlAudioPlayer> openDevice();
    ~SdlAudioPlayer() override;
    SdlAudioPlayer(const SdlAudioPlayer&) = delete;
    SdlAudioPlayer& operator=(const SdlAudioPlayer&) = delete;

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float v) override;
    float getBackgroundMusicVolume() const override { return musicVolume_; }
    void setEffectsVolume(float v) override;
    float getEffectsVolume() const override { return effectsVolume_; }
    // Pitch is not supported by the mixer and is ignored (callers should play at 1.0).
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopAllEffects() override;

    // Decoded files held (tests).
    size_t cachedEffects() const { return chunks_.size(); }
    size_t cachedMusic() const { return music_.size(); }

private:
    SdlAudioPlayer() = default;
    Mix_Music* musicFor(const std::string& file);
    Mix_Chunk* chunkFor(const std::string& file);

    std::map<std::string, Mix_Music*> music_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::set<std::string> failed_;
    std::string currentMusic_;
    float musicVolume_ = 1.f, effectsVolume_ = 1.f;
    unsigned nextEffectId_ = 1;
    bool mixInit_ = false;
    bool ownsSubsystem_ = false;
};

} // namespace kite
