#pragma once
// Runs the game without a window, one frame at a time, on the calling thread (which becomes the
// engine's main thread): an offscreen view of 1024 x 576, audio on SDL's dummy driver, a virtual
// clock of exactly 1/60 s a frame. Application::run runs a whole loop at once; a host that
// drives the frames itself (the Java host, frame by frame) needs the launch and the step apart.
#include <cstdint>
#include "engine/app/Application.h"

class HeadlessRunner {
public:
    static constexpr float kFrameTime = 1.0f / 60;

    // Installs the offscreen view, renderer and audio, then runs the app's launch. False (and a
    // log line) when the renderer cannot be made or the launch fails.
    static bool launch(kite::Application& app);
    // Runs up to `frames` frames, fewer once the game asked to end; returns how many ran.
    static int64_t step(int64_t frames);
};
