#pragma once
// Sound on the null backend: the player's state is kept (as the silent player keeps it) and what
// would play is counted.
#include "engine/audio/SilentAudioPlayer.h"
#include "engine/platform/null/NullCounts.h"

namespace kite {

class NullAudioPlayer final : public SilentAudioPlayer {
public:
    explicit NullAudioPlayer(NullCounts& counts) : counts_(counts) {}

    void playBackgroundMusic(const std::string& file, bool loop) override {
        ++counts_.musicPlayed;
        SilentAudioPlayer::playBackgroundMusic(file, loop);
    }
    unsigned playEffect(const std::string&, bool, float, float, float) override {
        ++counts_.effectsPlayed;
        return 0;
    }

private:
    NullCounts& counts_;
};

} // namespace kite
