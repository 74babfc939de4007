#include "engine/platform/sdl/SdlEvents.h"
#include <SDL.h>
#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/media/Renderer.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/sdl/WindowView.h"

namespace kite {
namespace {

// Set by the signal handler, which may do nothing more; read by the loop.
volatile std::sig_atomic_t hungUp = 0;

void onHangUp(int) { hungUp = 1; }

// Either Enter, the main one or the keypad's, with Alt held.
bool isAltEnter(const SDL_Event& e) {
    return (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT) != 0;
}

} // namespace

SdlEvents::SdlEvents(Application& app, bool virtualPadsOnly) : app_(app), input_(virtualPadsOnly) {
    hungUp = 0;
    struct sigaction action {};
    action.sa_handler = onHangUp;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGHUP, &action, &formerHangUp_);
    // Started under nohup: hang-ups stay ignored.
    if (formerHangUp_.sa_handler == SIG_IGN) ::sigaction(SIGHUP, &formerHangUp_, nullptr);
}

SdlEvents::~SdlEvents() { ::sigaction(SIGHUP, &formerHangUp_, nullptr); }

bool SdlEvents::quitRequested() const { return quit_ || hungUp != 0; }

void SdlEvents::pollAll() {
    SDL_Event e;
    while (!quitRequested() && SDL_PollEvent(&e)) handle(e);
}

void SdlEvents::waitAndPollAll(int ms) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, ms)) handle(e);
    pollAll();
}

void SdlEvents::handleWindowEvent(const SDL_Event& e) {
    Director* director = Director::getInstance();
    auto* view = dynamic_cast<WindowView*>(director->getView());
    switch (e.window.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
        input_.cancelAll(director->getEventDispatcher());
        app_.leaveWindow();
        app_.enterBackground();
        // Logged once handled, so that a window test can wait for it instead of sleeping.
        logf("platform", "window minimised: in the background");
        break;
    case SDL_WINDOWEVENT_HIDDEN:
        input_.cancelAll(director->getEventDispatcher());
        app_.enterBackground();
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
        app_.enterForeground();
        if (view) view->syncFrameSize();
        logf("platform", "window shown: in the foreground");
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
        if (view) view->syncFrameSize();
        if (Renderer* renderer = director->getRenderer()) renderer->forgetLastFrame();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        // The window system lost what the window showed: the kept frame is drawn again.
        if (Renderer* renderer = director->getRenderer()) renderer->forgetLastFrame();
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        input_.cancelAll(director->getEventDispatcher());
        app_.leaveWindow();
        break;
    default:
        break;
    }
}

void SdlEvents::handle(const SDL_Event& e) {
    Director* director = Director::getInstance();
    auto* view = dynamic_cast<WindowView*>(director->getView());
    switch (e.type) {
    case SDL_QUIT:
        quit_ = true;
        return;
    case SDL_WINDOWEVENT:
        handleWindowEvent(e);
        return;
    case SDL_DROPFILE:
        if (e.drop.file) {
            app_.receiveFile(e.drop.file);
            SDL_free(e.drop.file);
        }
        return;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        // The GPU copies of the pictures are gone; they are made again at the next draw.
        director->getTextureCache().invalidateAll();
        return;
    case SDL_KEYDOWN:
        if (!e.key.repeat && view && (e.key.keysym.sym == SDLK_F11 || isAltEnter(e))) {
            view->toggleFullscreen();
            if (isAltEnter(e)) return;
        }
        break;
    case SDL_KEYUP:
        // Alt+Enter switches the screen; it never presses the focused button.
        if (isAltEnter(e)) return;
        break;
    default:
        break;
    }
    if (director->getView()) input_.handle(e, *director->getView(), director->getEventDispatcher());
}

} // namespace kite
