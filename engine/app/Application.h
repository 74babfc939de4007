#pragma once
// The application base that a program derives from. The running platform backend's loop
// (Platform::loop()) drives it; the desktop's runs a window (SDL, real time, vsync or sleep pacing)
// or headless (offscreen, virtual clock of exactly 1/60 s a frame, as fast as the machine allows),
// as told below. The null backend's runs headless frames and draws nothing.
//
// Window mode: the window is titled with the view name, resizable down to a minimum size, F11
// and Alt+Enter switch full screen; the mouse is touch 0, touch-screen fingers are touches 1,
// 2, ...; Escape arrives as KeyCode::Escape, the Android back key as KeyCode::Back. Losing the
// focus or being minimised calls applicationDidLeaveWindow(); minimising or hiding the window calls
// enterBackground() (the music pauses), restoring or showing it enterForeground() (the music
// goes on); closing it ends the run. With no display (SDL would fall back to an invisible
// offscreen window) the run stops at once with exit code 1 and hadNoDisplay().
// Frames are paced by vsync where the renderer has it (at the display's rate), otherwise by
// sleeping to the deadline of the Director's animation interval. The game runs on fixed steps of
// that interval: each frame runs as many whole steps as the real time since the last one owes
// (FixedStepClock; at most 8, so a stall does not snowball), each with dt = the interval.
// While the Director is not animating the loop blocks on events (near zero CPU) and only runs
// the main-thread queue.
//
// Headless mode: no window and no display; an offscreen renderer of 1024 x 576 pixels, no audio
// device (the silent player); dt is exactly 1.0f / 60; frames are drawn only when the Director was asked
// (requestDraw) during that frame, or every frame with drawAll.
//
// In both modes SDL's event queue is read right after the frame hook, so events
// queued there are handled in that same frame, through the path a window's events take: window
// events (postWindowEvent), and scripted keys, the pointer, the wheel and a virtual game
// controller (SyntheticInput). Game controllers are opened as they are plugged in (headless:
// virtual ones only). Scripted touches go straight to Director::getEventDispatcher(), in design
// points (x right, y up, 1024 x 576), e.g. touchBegan(1, {512, 288}).
#include <string>
#include "engine/app/RunOptions.h"
#include "engine/base/Math.h"

namespace kite {

class View;

class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();

    // Called before the view exists.
    virtual void initGLContextAttrs() {}
    // Asks the platform for a drawing surface of these bits (from initGLContextAttrs). Only
    // meaningful where the surface is GL; elsewhere it is harmless.
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // The player left the game's window or page (focus lost, minimised, hidden).
    virtual void applicationDidLeaveWindow() {}
    // A file was dropped on the window (its path).
    virtual void applicationDidReceiveFile(const std::string& /*path*/) {}

    // Runs the loop until the app ends or maxFrames; returns the process exit code.
    int run(const RunOptions& options);
    bool isHeadless() const { return headless_; }

    // Through the running backend's loop: creates the platform's view (a window, or an offscreen surface when headless) and installs
    // the matching Renderer and an audio player into the Director: in a window SDL_mixer, its
    // device opened on a thread (silent when none opens); headless the silent player. The caller owns the view (Director::setView). The window starts at
    // RunOptions' size; rect * frameZoom is used when that is not positive. Headless, or with no
    // application running, the view is offscreen at 1024 x 576. Null (and a log line) on failure.
    static View* createView(const std::string& name, const Rect& rect, float frameZoom);

    // Window only: app-level notifications the window triggers (minimise / restore). Each calls
    // the app's handler once per change (a second minimise is not a second notification).
    void enterBackground();
    void enterForeground();
    void leaveWindow() { applicationDidLeaveWindow(); }
    void receiveFile(const std::string& path) { applicationDidReceiveFile(path); }

    // Puts a window event into SDL's queue, as the window system would (scripted runs, tests);
    // it is handled at the next read of the queue. False when SDL's events are not running.
    static bool postWindowEvent(WindowEvent event);
    // After a window run: the window's last size and mode (zeros after a headless run).
    WindowState lastWindowState() const;
    // The last run stopped because there was no display to open a window on.
    bool hadNoDisplay() const;

private:
    bool headless_ = false;
    bool background_ = false;
    // Music paused by going to the background (and only that is resumed).
    bool musicPausedByBackground_ = false;
};

} // namespace kite
