/*
 * Turns player calls into lines of text appended to calls_, while a few fields keep the state that
 * the getters report. No sound is made and no file is looked up, so the playing flag simply
 * follows the last music call.
 */
#include "engine/audio/RecordingAudioPlayer.h"
#include <cstdio>

namespace kite {
namespace {

std::string decimals(float v) {
    char buf[32];
    // Two fixed decimals hide float noise from text comparisons: 0.256 becomes "0.26".
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    return buf;
}

} // namespace

void RecordingAudioPlayer::playBackgroundMusic(const std::string& file, bool loop) {
    calls_.push_back("music play " + file + (loop ? " loop" : " once"));
    playing_ = true;
}

void RecordingAudioPlayer::stopBackgroundMusic(bool releaseData) {
    calls_.push_back(releaseData ? "music stop release" : "music stop");
    playing_ = false;
}

void RecordingAudioPlayer::pauseBackgroundMusic() {
    calls_.push_back("music pause");
    playing_ = false;
}

void RecordingAudioPlayer::resumeBackgroundMusic() {
    calls_.push_back("music resume");
    playing_ = true;
}

void RecordingAudioPlayer::setBackgroundMusicVolume(float v) {
    // The getter returns the value as given; only the recorded line is rounded.
    music_ = v;
    calls_.push_back("music volume " + decimals(v));
}

void RecordingAudioPlayer::setEffectsVolume(float v) {
    effects_ = v;
    calls_.push_back("effects volume " + decimals(v));
}

unsigned RecordingAudioPlayer::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    std::string line = "effect " + file;
    if (loop) line += " loop";
    // One unusual value writes out all three: a pan of 0.5 alone gives " pitch 1.00 pan 0.50 gain
    // 1.00".
    if (pitch != 1.f || pan != 0.f || gain != 1.f)
        line += " pitch " + decimals(pitch) + " pan " + decimals(pan) + " gain " + decimals(gain);
    calls_.push_back(std::move(line));
    // Ids start at 1, since 0 means that nothing plays, and clear() does not restart them.
    return nextId_++;
}

void RecordingAudioPlayer::stopAllEffects() { calls_.push_back("effects stop"); }

} // namespace kite
