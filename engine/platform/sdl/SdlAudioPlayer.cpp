/*
 * Plays sound through SDL_mixer: one music stream and a pool of effect channels. A play call looks
 * its file up in a cache, loads it on first use from the path Resources gives, and starts it with
 * a volume in the mixer's integer range. Names that fail to load are remembered and not tried
 * again. The two ways of opening differ in who stops SDL's audio in the end, which the destructor
 * reads from a flag.
 */
#include "engine/platform/sdl/SdlAudioPlayer.h"
#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include "engine/base/Log.h"
#include "engine/io/Resources.h"

namespace kite {
namespace {

// Frames of one mixing buffer.
constexpr int kBufferFrames = 2048;

// The number of effects that can sound at once; the music stream does not take one of these.
constexpr int kChannels = 16;

// Turns 0..1 into the mixer's 0..128, so 0.5 gives 64. NaN and infinity become silence first,
// since clamp lets NaN through and lround has no usable result for it.
int mixVolume(float v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME));
}

} // namespace

std::unique_ptr<SdlAudioPlayer> SdlAudioPlayer::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logWarning("audio", "no audio device (%s); sound is off", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlAudioPlayer> player = openDevice();
    if (!player) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Set only once the device is open. When opening fails, SDL's audio is stopped above instead,
    // because the half-made player is already gone by then.
    player->ownsSubsystem_ = true;
    return player;
}

std::unique_ptr<SdlAudioPlayer> SdlAudioPlayer::openDevice() {
    std::unique_ptr<SdlAudioPlayer> player(new SdlAudioPlayer());
    // MP3 support is needed for MP3 sounds; without it the files simply fail to load.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) logWarning("audio", "no MP3 decoder: %s", Mix_GetError());
    player->mixInit_ = true;
    // 2048 frames (46 ms) a buffer: the mixing thread and the sound server wake half as often
    // as with 1024, which on a still screen is most of the game's CPU; a click is still prompt.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, kBufferFrames) != 0) {
        logWarning("audio", "no audio device (%s); sound is off", Mix_GetError());
        Mix_Quit();
        // Returning destroys the player; with the flag down its destructor does not close a device
        // that never opened or quit the mixer twice.
        player->mixInit_ = false;
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    return player;
}

SdlAudioPlayer::~SdlAudioPlayer() {
    if (!mixInit_) return;
    // Playback stops first, the data is freed while the device is still open, and the mixer and
    // SDL's audio go down last.
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& [name, m] : music_) Mix_FreeMusic(m);
    for (auto& [name, c] : chunks_) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Music* SdlAudioPlayer::musicFor(const std::string& file) {
    if (auto it = music_.find(file); it != music_.end()) return it->second;
    // The set is shared with chunkFor, so a name that failed as music is not tried as an effect
    // either. It also keeps the warning to one line per name.
    if (failed_.count(file)) return nullptr;
    std::optional<std::string> path = Resources::instance().fullPathFor(file);
    Mix_Music* m = path ? Mix_LoadMUS(path->c_str()) : nullptr;
    if (!m) {
        failed_.insert(file);
        logWarning("audio", "sound \"%s\" cannot be loaded: %s", file.c_str(), path ? Mix_GetError() : "not found");
        return nullptr;
    }
    music_[file] = m;
    return m;
}

Mix_Chunk* SdlAudioPlayer::chunkFor(const std::string& file) {
    if (auto it = chunks_.find(file); it != chunks_.end()) return it->second;
    if (failed_.count(file)) return nullptr;
    std::optional<std::string> path = Resources::instance().fullPathFor(file);
    Mix_Chunk* c = path ? Mix_LoadWAV(path->c_str()) : nullptr;
    if (!c) {
        failed_.insert(file);
        logWarning("audio", "sound \"%s\" cannot be loaded: %s", file.c_str(), path ? Mix_GetError() : "not found");
        return nullptr;
    }
    chunks_[file] = c;
    return c;
}

void SdlAudioPlayer::playBackgroundMusic(const std::string& file, bool loop) {
    Mix_Music* m = musicFor(file);
    // A file that cannot be loaded leaves the music playing now, and its name, as they are.
    if (!m) return;
    Mix_VolumeMusic(mixVolume(musicVolume_));
    // Here the count is the number of times to play: 1 is once, -1 is forever.
    if (Mix_PlayMusic(m, loop ? -1 : 1) != 0) {
        logWarning("audio", "music \"%s\" cannot be played: %s", file.c_str(), Mix_GetError());
        return;
    }
    currentMusic_ = file;
}

void SdlAudioPlayer::stopBackgroundMusic(bool releaseData) {
    Mix_HaltMusic();
    // Only the music started last is released. After playing one file and then another, the first
    // stays cached until the destructor.
    if (releaseData && !currentMusic_.empty()) {
        if (auto it = music_.find(currentMusic_); it != music_.end()) {
            Mix_FreeMusic(it->second);
            music_.erase(it);
        }
    }
    currentMusic_.clear();
}

void SdlAudioPlayer::pauseBackgroundMusic() { Mix_PauseMusic(); }

void SdlAudioPlayer::resumeBackgroundMusic() { Mix_ResumeMusic(); }

// The mixer counts paused music as playing, so the pause is asked for separately.
bool SdlAudioPlayer::isBackgroundMusicPlaying() const { return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0; }

void SdlAudioPlayer::setBackgroundMusicVolume(float v) {
    musicVolume_ = std::clamp(v, 0.f, 1.f);
    Mix_VolumeMusic(mixVolume(musicVolume_));
}

void SdlAudioPlayer::setEffectsVolume(float v) {
    effectsVolume_ = std::clamp(v, 0.f, 1.f);
    // Effects already sounding follow at once (their own gain is not remembered).
    Mix_Volume(-1, mixVolume(effectsVolume_));
}

unsigned SdlAudioPlayer::playEffect(const std::string& file, bool loop, float, float pan, float gain) {
    Mix_Chunk* c = chunkFor(file);
    if (!c) return 0;
    // Takes the first free channel. Unlike for music, the count is of extra repeats, so 0 plays
    // once.
    const int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0) return 0;  // every channel busy: the effect is dropped
    // A channel keeps the volume of its last effect, so each start sets its own. Volume 0.5 with
    // gain 0.5 gives 32 of 128; a product above 1 is capped at full.
    Mix_Volume(channel, mixVolume(effectsVolume_ * gain));
    // Equal-power pan: -1 left, 0 centre, 1 right.
    const float p = std::clamp(std::isfinite(pan) ? pan : 0.f, -1.f, 1.f);
    // Maps -1..1 to a quarter circle: 0 at the left, a quarter of pi at the centre, half of pi at
    // the right.
    const float angle = (p + 1.f) * 0.25f * 3.14159265f;
    // The root of two makes the centre 255 on both sides. Off centre the nearer side passes 255
    // and is capped below, while the other falls: pan 0.5 gives left 138 and right 333, capped to
    // 255. Without the cap the cast to Uint8 would wrap.
    const int left = static_cast<int>(std::lround(std::cos(angle) * 255.f * 1.41421356f));
    const int right = static_cast<int>(std::lround(std::sin(angle) * 255.f * 1.41421356f));
    Mix_SetPanning(channel, static_cast<Uint8>(std::min(255, left)), static_cast<Uint8>(std::min(255, right)));
    // Ids start at 1, so that 0 can mean that nothing was played. They are a running count, not
    // channel numbers.
    return nextEffectId_++;
}

// Channel -1 means every channel; the music stream is separate and goes on.
void SdlAudioPlayer::stopAllEffects() { Mix_HaltChannel(-1); }

} // namespace kite
