#pragma once
// The SDL event queue of a run, window or headless: window events become the application's
// notifications (focus lost or minimised: the player left the window; minimised or hidden:
// background, restored or shown: foreground), F11 and Alt+Enter switch full screen, render
// resets drop the GPU copies of the pictures, input (keys, pointer, touches, game controllers
// and their hot-plug) goes to SdlInput. Headless runs read the same queue, so that scripted
// window events, keys and pads take the path a real window's do.
#include "engine/platform/sdl/SdlInput.h"

union SDL_Event;

namespace kite {

class Application;

class SdlEvents {
public:
    // virtualPadsOnly: see SdlInput.
    SdlEvents(Application& app, bool virtualPadsOnly) : app_(app), input_(virtualPadsOnly) {}
    // Handles everything queued now (nothing after the window was closed).
    void pollAll();
    // Sleeps until an event comes (at most `ms`), then handles everything queued.
    void waitAndPollAll(int ms);
    void handle(const SDL_Event& e);
    // The window was closed.
    bool quitRequested() const { return quit_; }

private:
    void handleWindowEvent(const SDL_Event& e);
    Application& app_;
    SdlInput input_;
    bool quit_ = false;
};

} // namespace kite
