#pragma once
// The application base that a program derives from, and the platform loop that drives it: a window
// (SDL, real time, vsync or sleep pacing) or headless (offscreen, virtual clock of exactly
// 1/60 s a frame, as fast as the machine allows).
//
// Window mode: the window is titled with the view name, resizable, F11 and Alt+Enter switch
// full screen; the mouse is touch 0, touch-screen fingers are touches 1, 2, ...; Escape and the
// Android back key arrive as KeyCode::Back. Minimising or hiding the window calls
// enterBackground(), restoring or showing it enterForeground(); closing it ends the run.
// Frames are paced by vsync where the renderer has it, otherwise by sleeping to the deadline of
// the Director's animation interval; dt is the measured frame time, clamped to [0, 0.25] s.
// While the Director is not animating the loop blocks on events (near zero CPU) and only runs
// the main-thread queue.
//
// Headless mode: no window and no display; an offscreen renderer of 1024 x 576 pixels, no audio
// device (the silent player); dt is exactly 1.0f / 60; frames are drawn only when the Director was asked
// (requestDraw) during that frame, or every frame with drawAll.
//
// Scripted touches (tests, input scripts) go straight to Director::getEventDispatcher(), in
// design points (x right, y up, 1024 x 576), e.g. touchBegan(1, {512, 288}). Scripted keys, the
// pointer, the wheel and a virtual game controller go through SDL's event queue instead
// (SyntheticInput), in either mode: input queued by the frame hook is handled right after it,
// within the same frame. Game controllers are opened as they are plugged in (headless: virtual
// ones only).
#include <cstdint>
#include <functional>
#include <string>
#include "engine/base/Math.h"
#include "engine/media/Renderer.h"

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
    // Window: how to draw (see RendererChoice).
    RendererChoice renderer = RendererChoice::Automatic;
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

    // Creates the platform's view (a window, or an offscreen surface when headless) and installs
    // the matching Renderer and an audio player into the Director: in a window SDL_mixer, its
    // device opened on a thread (silent when none opens); headless the silent player. The caller owns the view (Director::setView). The window starts at
    // RunOptions' size; rect * frameZoom is used when that is not positive. Headless, or with no
    // application running, the view is offscreen at 1024 x 576. Null (and a log line) on failure.
    static View* createView(const std::string& name, const Rect& rect, float frameZoom);

    // Window only: app-level notifications the window triggers (minimise / restore). Each calls
    // the app's handler once per change (a second minimise is not a second notification).
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return background_; }

private:
    void handleInputAfterHook(const RunOptions& options, const std::function<void()>& pump);
    int runWindow(const RunOptions& options);
    int runHeadless(const RunOptions& options);
    bool headless_ = false;
    bool background_ = false;
    int windowWidth_ = 1024, windowHeight_ = 576;
    RendererChoice rendererChoice_ = RendererChoice::Automatic;
};

} // namespace kite
