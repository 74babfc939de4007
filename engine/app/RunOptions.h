#pragma once
// How a run of the application loop goes (see Application.h), and what it reports.
#include <cstdint>
#include <functional>
#include <string>

namespace kite {

// How a window draws: on the GPU, or in software straight onto the window's pixels. Automatic
// picks software where the only OpenGL is a software rasteriser (llvmpipe, softpipe, swrast):
// drawing in software ourselves costs a fraction of what such a GPU stand-in does.
enum class RendererChoice { Automatic, Software, Accelerated };

// Window events as the window system sends them.
enum class WindowEvent { FocusLost, FocusGained, Minimised, Restored };

// The window as it was when the run ended: its size when not full screen, and whether it was.
struct WindowState {
    int width = 0, height = 0;
    bool fullscreen = false;
};

// Colour bits of the drawing surface, asked for before the view exists. The drawing is 2D:
// there is no depth or stencil buffer to ask for.
struct GLContextAttrs {
    int red = 8, green = 8, blue = 8, alpha = 8;
};

struct RunOptions {
    bool headless = false;
    // Stop after this many frames (negative: run until the app ends).
    int64_t maxFrames = -1;
    // Headless: draw every frame, not only the photographed ones.
    bool drawAll = false;
    // Headless: hold each frame to its time on the wall clock instead of running as fast as the
    // machine allows (a program talking to something outside that keeps real time).
    bool realTime = false;
    // Window size in pixels at start (the size to go back to when it starts full screen).
    int windowWidth = 1024, windowHeight = 576;
    bool fullscreen = false;
    // The window cannot be made smaller than this.
    int minWindowWidth = 512, minWindowHeight = 288;
    // A PNG file for the window's icon (none when empty or unreadable).
    std::string iconFile;
    // Window: how to draw (see RendererChoice).
    RendererChoice renderer = RendererChoice::Automatic;
    // Called at the start of each frame with its index (scripted input, screenshots).
    std::function<void(uint64_t frame)> frameHook;
    // Window: whether the loop may rest on the event queue while the screen stays unchanged
    // (unset: always). A script with frames still to act on says no, so its frames keep time.
    std::function<bool()> mayRest;
    // Called once after the last frame, before teardown (state dumps, last screenshot).
    std::function<void()> onFinish;
};

} // namespace kite
