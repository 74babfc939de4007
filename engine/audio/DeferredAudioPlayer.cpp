/*
 * Stands in front of an audio player that a second thread is still creating. The constructor
 * starts that thread, and poll(), called directly or through live(), takes the result over once
 * done_ is set. Until then requests only change plain fields, which the opening thread never
 * touches; it shares just opened_ and done_ with the caller.
 */
#include "engine/audio/DeferredAudioPlayer.h"
#include <algorithm>

namespace kite {

DeferredAudioPlayer::DeferredAudioPlayer(Opener open) {
    // Started in the body, not the initialiser list: thread_ is declared first, so opened_ and
    // done_ would not be constructed yet when the thread wrote to them.
    thread_ = std::thread([this, open = std::move(open)] {
        opened_ = open ? open() : nullptr;
        done_.store(true, std::memory_order_release);
    });
}

DeferredAudioPlayer::~DeferredAudioPlayer() {
    // Destroying a joinable std::thread ends the program, and the opener still writes into this
    // object. After a poll() that settled, the thread is already joined.
    if (thread_.joinable()) thread_.join();
    // The opened player goes before the held one would have: nothing else to do.
}

void DeferredAudioPlayer::poll() {
    // The acquire load pairs with the release store in the thread, so opened_ is fully written
    // once done_ reads true.
    if (settled_ || !done_.load(std::memory_order_acquire)) return;
    thread_.join();
    settled_ = true;
    player_ = std::move(opened_);
    if (!player_) return;
    // The device starts where the game already is.
    player_->setBackgroundMusicVolume(musicVolume_);
    player_->setEffectsVolume(effectsVolume_);
    // Paused music is started and then paused at once, so that a later resume has something to
    // continue.
    if (!music_.empty() && (musicPlaying_ || musicPaused_)) {
        player_->playBackgroundMusic(music_, musicLoop_);
        if (musicPaused_) player_->pauseBackgroundMusic();
    }
    for (const Effect& e : effects_) player_->playEffect(e.file, e.loop, e.pitch, e.pan, e.gain);
    effects_.clear();
}

void DeferredAudioPlayer::waitUntilOpen() {
    if (thread_.joinable() && !settled_) {
        while (!done_.load(std::memory_order_acquire)) std::this_thread::yield();
    }
    poll();
}

AudioPlayer* DeferredAudioPlayer::live() {
    // Polling first keeps requests in order: a stop that arrives just after the device opens is
    // forwarded after the held music was started, and so ends it.
    poll();
    return player_.get();
}

void DeferredAudioPlayer::playBackgroundMusic(const std::string& file, bool loop) {
    if (AudioPlayer* p = live()) return p->playBackgroundMusic(file, loop);
    music_ = file;
    musicLoop_ = loop;
    musicPlaying_ = true;
    musicPaused_ = false;
}

void DeferredAudioPlayer::stopBackgroundMusic(bool releaseData) {
    if (AudioPlayer* p = live()) return p->stopBackgroundMusic(releaseData);
    music_.clear();
    musicPlaying_ = musicPaused_ = false;
}

void DeferredAudioPlayer::pauseBackgroundMusic() {
    if (AudioPlayer* p = live()) return p->pauseBackgroundMusic();
    if (musicPlaying_) {
        musicPlaying_ = false;
        musicPaused_ = true;
    }
}

void DeferredAudioPlayer::resumeBackgroundMusic() {
    if (AudioPlayer* p = live()) return p->resumeBackgroundMusic();
    if (musicPaused_) {
        musicPaused_ = false;
        musicPlaying_ = true;
    }
}

bool DeferredAudioPlayer::isBackgroundMusicPlaying() const {
    // A const query cannot poll, so the held flag answers until some other call has done the
    // handover.
    if (player_) return player_->isBackgroundMusicPlaying();
    return musicPlaying_;
}

void DeferredAudioPlayer::setBackgroundMusicVolume(float v) {
    // Stored before live(), because that call may do the handover and read this field.
    musicVolume_ = std::clamp(v, 0.f, 1.f);
    if (AudioPlayer* p = live()) p->setBackgroundMusicVolume(v);
}

void DeferredAudioPlayer::setEffectsVolume(float v) {
    effectsVolume_ = std::clamp(v, 0.f, 1.f);
    if (AudioPlayer* p = live()) p->setEffectsVolume(v);
}

unsigned DeferredAudioPlayer::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    if (AudioPlayer* p = live()) return p->playEffect(file, loop, pitch, pan, gain);
    // A ninth held effect is dropped, and nothing is held once opening has ended without a device.
    // Held effects have no id, hence the 0.
    if (!settled_ && effects_.size() < kHeldEffects) effects_.push_back({file, loop, pitch, pan, gain});
    return 0;
}

void DeferredAudioPlayer::stopAllEffects() {
    if (AudioPlayer* p = live()) return p->stopAllEffects();
    effects_.clear();
}

} // namespace kite
