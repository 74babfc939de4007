/*
 * Passes music and effect requests to the director's audio player, asking the profile's settings
 * as it goes. The music state is a started flag and the last id: the first request starts the
 * track, the same id again is ignored, and another id stops the old track first. Pausing leaves
 * that state alone, so a resume continues the track.
 */
#include "screen/SoundManager.h"
#include <new>
#include "engine/app/Director.h"
#include "engine/audio/AudioPlayer.h"
#include "profile/DataManager.h"

namespace {

constexpr const char* kBgMusicFile = "bg_cover.mp3";
constexpr const char* kClickFile = "ef_button0.mp3";
constexpr int kBgMusicId = 1;
constexpr float kVolume = 0.5f;

kite::AudioPlayer& audio() { return kite::Director::getInstance()->getAudio(); }

// With no profile to ask, music counts as off, as effects do below.
bool musicOn() {
    DataManager* profile = DataManager::getInstance();
    return profile && profile->getIsMusic();
}

bool effectsOn() {
    DataManager* profile = DataManager::getInstance();
    return profile && profile->getIsAudio();
}

} // namespace

SoundManager* SoundManager::soundManager = nullptr;

SoundManager* SoundManager::getInstance() {
    if (!soundManager) {
        soundManager = new (std::nothrow) SoundManager();
        if (soundManager) {
            // Set once, when the instance is made; later calls leave the volumes alone.
            audio().setBackgroundMusicVolume(kVolume);
            audio().setEffectsVolume(kVolume);
        }
    }
    return soundManager;
}

void SoundManager::destroyInstanceForTesting() {
    if (soundManager) soundManager->release();
    soundManager = nullptr;
}

void SoundManager::playGameBgMusic(int id) {
    // A request made while music is off is dropped, not remembered.
    if (!musicOn()) return;
    if (!bgMusicStarted) {
        bgMusicStarted = true;
        bgMusicId = id;
        // Only id 1 has a file. Asking for 2 while 1 plays stops the music and stores 2, so a
        // later request for 1 starts the file again.
        if (id == kBgMusicId) audio().playBackgroundMusic(kBgMusicFile, true);
        return;
    }
    if (id == bgMusicId) return;   // already playing: never restarted
    audio().stopBackgroundMusic(false);
    bgMusicId = id;
    if (id == kBgMusicId) audio().playBackgroundMusic(kBgMusicFile, true);
}

void SoundManager::resumeGameBgMusic(int id) {
    // The id matters only before the first start; after it, whatever was paused goes on.
    if (!bgMusicStarted) {
        playGameBgMusic(id);
        return;
    }
    audio().resumeBackgroundMusic();
}

void SoundManager::pauseGameBgMusic() { audio().pauseBackgroundMusic(); }

void SoundManager::playBtnClickAudio() { playEffectMusic(kClickFile); }

void SoundManager::playEffectMusic(const char* file) {
    if (!file || !effectsOn()) return;
    audio().playEffect(file, false, 1.f, 0.f, 1.f);
}

void SoundManager::stopAllEffectMusic() {
    if (!effectsOn()) return;
    audio().stopAllEffects();
}
