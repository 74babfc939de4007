#pragma once
// The SDL event queue of a run, window or headless: window events become the application's
// notifications (focus lost or minimised: the player left the window; minimised or hidden:
// background, restored or shown: foreground), F11 and Alt+Enter switch full screen, render
// resets drop the GPU copies of the pictures, input (keys, pointer, touches, game controllers
// and their hot-plug) goes to SdlInput. Headless runs read the same queue, so that scripted
// window events, keys and pads take the path a real window's do.
#include <csignal>
#include "engine/platform/sdl/SdlInput.h"

union SDL_Event;

namespace kite {

class Application;

class SdlEvents {
public:
    // virtualPadsOnly: see SdlInput.
    // A hang-up (the terminal closed, a session ending) ends the run as a closed window or SIGTERM
    // does, so that what the run remembers is saved; the signal's former handling comes back
    // when this goes.
    SdlEvents(Application& app, bool virtualPadsOnly);
    ~SdlEvents();
    SdlEvents(const SdlEvents&) = delete;
    SdlEvents& operator=(const SdlEvents&) = delete;
    // Handles everything queued now (nothing after the window was closed).
    void pollAll();
    // Sleeps until an event comes (at most `ms`), then handles everything queued.
    void waitAndPollAll(int ms);
    void handle(const SDL_Event& e);
    // The window was closed, or a hang-up came.
    bool quitRequested() const;

private:
    void handleWindowEvent(const SDL_Event& e);
    Application& app_;
    SdlInput input_;
    bool quit_ = false;
    struct sigaction formerHangUp_ {};
};

} // namespace kite
