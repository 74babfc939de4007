#pragma once
// Every sound of the game, gated by the profile's music and effects settings.
#include "engine/base/Ref.h"

class SoundManager : public kite::Ref {
public:
    static SoundManager* getInstance();

    void playGameBgMusic(int id);
    void resumeGameBgMusic(int id);
    void pauseGameBgMusic();
    void playBtnClickAudio();
    void playEffectMusic(const char* file);
    void stopAllEffectMusic();

    bool getBgMusicStarted() const { return bgMusicStarted; }
    int getBgMusicId() const { return bgMusicId; }

    // Tests only: forget the instance so the next getInstance() starts fresh.
    static void destroyInstanceForTesting();

private:
    SoundManager() = default;
    static SoundManager* soundManager;
    bool bgMusicStarted = false;
    int bgMusicId = 0;
};
