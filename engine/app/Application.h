#pragma once
// The application base the game derives from, and the platform loop that drives it: a window
// (SDL, real time, vsync or sleep pacing) or headless (offscreen, virtual clock of exactly
// 1/60 s a frame, as fast as the machine allows).
#include <cstdint>
#include <functional>
#include <string>
#include "engine/base/Math.h"

namespace kite {

class View;

struct RunOptions {
    bool headless = false;
    // Stop after this many frames (negative: run until the app ends).
    int64_t maxFrames = -1;
    // Headless: draw every frame, not only the photographed ones.
    bool drawAll = false;
    // Window size in pixels at start.
    int windowWidth = 1024, windowHeight = 576;
    // Called at the start of each frame with its index (scripted input, screenshots).
    std::function<void(uint64_t frame)> frameHook;
    // Called once after the last frame, before teardown (state dumps, last screenshot).
    std::function<void()> onFinish;
};

class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();

    // Called before the view exists.
    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Runs the loop until the app ends or maxFrames; returns the process exit code.
    int run(const RunOptions& options);
    bool isHeadless() const { return headless_; }

    // Creates the platform's view (a window, or an offscreen surface when headless).
    static View* createView(const std::string& name, const Rect& rect, float frameZoom);

    // Window only: app-level notifications the window triggers (minimise / restore).
    void enterBackground();
    void enterForeground();

private:
    bool headless_ = false;
};

} // namespace kite
