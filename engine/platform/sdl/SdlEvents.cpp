#include "engine/platform/sdl/SdlEvents.h"
#include <SDL.h>
#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/sdl/WindowView.h"

namespace kite {

void SdlEvents::pollAll() {
    SDL_Event e;
    while (!quit_ && SDL_PollEvent(&e)) handle(e);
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
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
        if (view) view->syncFrameSize();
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
        if (!e.key.repeat && view &&
            (e.key.keysym.sym == SDLK_F11 ||
             (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) != 0))) {
            view->toggleFullscreen();
            if (e.key.keysym.sym == SDLK_RETURN) return;
        }
        break;
    case SDL_KEYUP:
        if (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) != 0) return;
        break;
    default:
        break;
    }
    if (director->getView()) input_.handle(e, *director->getView(), director->getEventDispatcher());
}

} // namespace kite
