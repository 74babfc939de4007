/*
 * Plays music and effects by passing file paths to JavaScript functions that drive Web Audio on
 * the page. The C++ class finds the file through Resources, clamps volumes and pan, and remembers
 * one music whose pack has not arrived; the page's Module.kiteAudio holds the context, the decoded
 * buffers and the running sources. open() has to succeed first, because the other page functions
 * use that object without checking for it. A decoded file is kept, so later plays skip the
 * decoding, and packArrived() asks again for the waiting music.
 */
#include "engine/platform/web/WebAudioPlayer.h"
#include <emscripten.h>
#include <algorithm>
#include <memory>
#include "engine/base/Log.h"
#include "engine/io/Resources.h"

namespace {

// All Web Audio state lives on the page (Module.kiteAudio); sounds decode asynchronously, and
// a music asked for before its file is decoded starts when it is.
EM_JS(int, kite_audio_open, (), {
    var Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return 0;
    var a = {ctx: new Ctx(), buffers: {}, pending: {}, effects: {}, music: null};
    a.musicGain = a.ctx.createGain();
    a.musicGain.connect(a.ctx.destination);
    a.effectsGain = a.ctx.createGain();
    a.effectsGain.connect(a.ctx.destination);
    a.load = function(path, done) {
        // A decoded file calls done before load returns. A file still being decoded adds done to
        // its queue, so two requests close together decode it once.
        if (a.buffers[path]) { done(a.buffers[path]); return; }
        if (a.pending[path]) { a.pending[path].push(done); return; }
        a.pending[path] = [done];
        var bytes = FS.readFile(path);
        // The slice copies just this file's bytes: decodeAudioData detaches the buffer it is
        // given, and the view may cover only part of a larger one. If decoding fails, the queue is
        // dropped and a later request tries afresh.
        a.ctx.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength),
            function(buffer) {
                a.buffers[path] = buffer;
                var waiting = a.pending[path]; delete a.pending[path];
                waiting.forEach(function(f) { f(buffer); });
            },
            function() { delete a.pending[path]; console.log("[audio] sound " + path + " cannot be decoded"); });
    };
    var unlock = function() { if (a.ctx.state !== "running") a.ctx.resume(); };
    ["touchstart", "touchend", "mousedown", "keydown"].forEach(function(e) {
        // Capturing on the window sees the input before the canvas's own handlers. The listeners
        // stay, so a context that is suspended again later is resumed by the next input.
        window.addEventListener(e, unlock, true);
    });
    // Browsers go on playing in a hidden page: a game nobody sees stays silent.
    document.addEventListener("visibilitychange", function() {
        if (document.hidden) a.ctx.suspend(); else a.ctx.resume();
    });
    Module.kiteAudio = a;
    return 1;
});

EM_JS(void, kite_audio_music_play, (const char* file, int loop), {
    var a = Module.kiteAudio; var path = UTF8ToString(file);
    if (a.music && a.music.source) a.music.source.stop();
    var music = {path: path, loop: !!loop, source: null, paused: false, offset: 0, started: 0};
    a.music = music;
    a.load(path, function(buffer) {
        // The music record doubles as a token. If B is asked for while A is decoding, A's callback
        // finds B in a.music and gives up. A music paused meanwhile is left for resume to start.
        if (a.music !== music || music.paused) return;
        a.startMusic(music, buffer, 0);
    });
    a.startMusic = function(m, buffer, offset) {
        // A buffer source can be started only once, so each start and each resume makes a new one.
        var s = a.ctx.createBufferSource();
        s.buffer = buffer; s.loop = m.loop; s.connect(a.musicGain);
        // Only a music that runs out by itself clears a.music; the end event of a replaced source
        // fails these checks.
        s.onended = function() { if (a.music === m && m.source === s && !m.loop) a.music = null; };
        // The offset counts all the time played, loops included: 25 seconds into a looping 10
        // second track starts at second 5.
        s.start(0, offset % buffer.duration);
        // Moving the start back by the offset lets pause find the total by subtraction: resumed at
        // context time 100 with offset 25, started is 75, and a pause at 110 gives 35.
        m.source = s; m.started = a.ctx.currentTime - offset; m.buffer = buffer;
    };
});

// Clearing a.music also cancels a music still being decoded, since its callback no longer finds
// its record there.
EM_JS(void, kite_audio_music_stop, (), {
    var a = Module.kiteAudio;
    if (a.music && a.music.source) { a.music.source.onended = null; a.music.source.stop(); }
    a.music = null;
});

EM_JS(void, kite_audio_music_pause, (), {
    var m = Module.kiteAudio.music;
    if (!m || m.paused) return;
    m.paused = true;
    if (m.source) {
        m.offset = Module.kiteAudio.ctx.currentTime - m.started;
        m.source.onended = null; m.source.stop(); m.source = null;
    }
});

EM_JS(void, kite_audio_music_resume, (), {
    var a = Module.kiteAudio; var m = a.music;
    if (!m || !m.paused) return;
    m.paused = false;
    if (m.buffer) a.startMusic(m, m.buffer, m.offset);
    else a.load(m.path, function(buffer) { if (a.music === m && !m.paused && !m.source) a.startMusic(m, buffer, 0); });
});

// A music still being decoded counts as playing, because its record is set before its source
// exists.
EM_JS(int, kite_audio_music_playing, (), {
    var m = Module.kiteAudio.music;
    return m && !m.paused ? 1 : 0;
});

EM_JS(void, kite_audio_volumes, (float music, float effects), {
    var a = Module.kiteAudio;
    a.musicGain.gain.value = music; a.effectsGain.gain.value = effects;
});

EM_JS(void, kite_audio_effect, (const char* file, int loop, float pan, float gain, int id), {
    var a = Module.kiteAudio; var path = UTF8ToString(file);
    a.load(path, function(buffer) {
        var s = a.ctx.createBufferSource();
        s.buffer = buffer; s.loop = !!loop;
        var g = a.ctx.createGain(); g.gain.value = gain;
        var node = g;
        // With no pan, or no panner in the browser, the gain connects straight to the effects gain
        // and the sound stays centred.
        if (a.ctx.createStereoPanner && pan !== 0) {
            var p = a.ctx.createStereoPanner(); p.pan.value = pan; g.connect(p); node = p;
        }
        s.connect(g); node.connect(a.effectsGain);
        // Kept by id so that kite_audio_effects_stop can reach it; a looping effect stays here
        // until then.
        a.effects[id] = s;
        s.onended = function() { delete a.effects[id]; };
        s.start(0);
    });
});

EM_JS(void, kite_audio_effects_stop, (), {
    var a = Module.kiteAudio;
    Object.keys(a.effects).forEach(function(id) { a.effects[id].onended = null; a.effects[id].stop(); });
    a.effects = {};
});

} // namespace

namespace kite {

std::unique_ptr<WebAudioPlayer> WebAudioPlayer::open() {
    if (!kite_audio_open()) {
        logWarning("audio", "no Web Audio in this browser; playing silently");
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot be used here.
    return std::unique_ptr<WebAudioPlayer>(new WebAudioPlayer());
}

void WebAudioPlayer::playBackgroundMusic(const std::string& file, bool loop) {
    waitingMusic_.reset();
    std::optional<std::string> path = Resources::instance().fullPathFor(file);
    if (!path && Resources::instance().isPending(file)) {
        // Whatever played before gives way now, as it would to a music that starts.
        kite_audio_music_stop();
        waitingMusic_ = Waiting{file, loop, false};
        // Set although nothing sounds yet, so that isBackgroundMusicPlaying() answers yes for a
        // waiting music that is not paused.
        musicPlaying_ = true;
        return;
    }
    if (!path) {
        logWarning("audio", "music \"%s\" cannot be played: not found", file.c_str());
        return;
    }
    kite_audio_music_play(path->c_str(), loop ? 1 : 0);
    musicPlaying_ = true;
}

void WebAudioPlayer::stopBackgroundMusic(bool) {
    waitingMusic_.reset();
    kite_audio_music_stop();
    musicPlaying_ = false;
}

void WebAudioPlayer::pauseBackgroundMusic() {
    // The page has no music while one is waiting, so the pause is noted here and packArrived()
    // applies it.
    if (waitingMusic_) waitingMusic_->paused = true;
    else kite_audio_music_pause();
}

void WebAudioPlayer::resumeBackgroundMusic() {
    if (waitingMusic_) waitingMusic_->paused = false;
    else kite_audio_music_resume();
}

bool WebAudioPlayer::isBackgroundMusicPlaying() const {
    if (waitingMusic_) return musicPlaying_ && !waitingMusic_->paused;
    return musicPlaying_ && kite_audio_music_playing() != 0;
}

void WebAudioPlayer::packArrived() {
    if (!waitingMusic_) return;
    const Resources& res = Resources::instance();
    // Another pack came in: this one is still on its way.
    if (!res.fullPathFor(waitingMusic_->file) && res.isPending(waitingMusic_->file)) return;
    // Copied because playBackgroundMusic() resets waitingMusic_ first, which would destroy the
    // file name passed to it by reference.
    const Waiting music = *waitingMusic_;
    playBackgroundMusic(music.file, music.loop);
    if (music.paused) pauseBackgroundMusic();
}

void WebAudioPlayer::setBackgroundMusicVolume(float v) {
    musicVolume_ = std::clamp(v, 0.f, 1.f);
    // The page call sets both gains, so the unchanged volume is sent along.
    kite_audio_volumes(musicVolume_, effectsVolume_);
}

void WebAudioPlayer::setEffectsVolume(float v) {
    effectsVolume_ = std::clamp(v, 0.f, 1.f);
    kite_audio_volumes(musicVolume_, effectsVolume_);
}

// Returns the effect's id, or 0 when nothing is played; real ids start at 1.
unsigned WebAudioPlayer::playEffect(const std::string& file, bool loop, float, float pan, float gain) {
    std::optional<std::string> path = Resources::instance().fullPathFor(file);
    // A sound whose pack is still on its way is not played: it would be late by then.
    if (!path && Resources::instance().isPending(file)) return 0;
    if (!path) {
        logWarning("audio", "effect \"%s\" cannot be played: not found", file.c_str());
        return 0;
    }
    const unsigned id = nextEffectId_++;
    kite_audio_effect(path->c_str(), loop ? 1 : 0, std::clamp(pan, -1.f, 1.f), std::clamp(gain, 0.f, 1.f),
                      static_cast<int>(id));
    return id;
}

void WebAudioPlayer::stopAllEffects() { kite_audio_effects_stop(); }

} // namespace kite
