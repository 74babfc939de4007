/*
 * Opens a resizable SDL window and wraps it in a view that destroys it at the end. The frame size
 * is read at construction and after toggleFullscreen(); other resizes count only once
 * syncFrameSize() is called.
 */
#include "engine/platform/WindowView.h"
#include <SDL.h>
#include <new>
#include "engine/base/Log.h"

namespace kite {

WindowView* WindowView::create(const std::string& title, int width, int height) {
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        logf("platform", "window cannot be opened: %s", SDL_GetError());
        return nullptr;
    }
    auto* view = new (std::nothrow) WindowView(title, window, Size(static_cast<float>(width), static_cast<float>(height)));
    // Without a view nothing owns the window yet, so it is closed here.
    if (!view) SDL_DestroyWindow(window);
    return view;
}

WindowView::WindowView(const std::string& title, SDL_Window* window, Size size) : View(title, size), window_(window) {
    syncFrameSize();
}

WindowView::~WindowView() {
    if (window_) SDL_DestroyWindow(window_);
}

void WindowView::toggleFullscreen() {
    const Uint32 flags = SDL_GetWindowFlags(window_);
    SDL_SetWindowFullscreen(window_, (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    syncFrameSize();
}

bool WindowView::isFullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void WindowView::syncFrameSize() {
    int w = 0, h = 0;
    // Window coordinates, the same units as the mouse and finger positions.
    SDL_GetWindowSize(window_, &w, &h);
    // A window reporting a zero side leaves the last frame size in place.
    if (w > 0 && h > 0) setFrameSize(Size(static_cast<float>(w), static_cast<float>(h)));
}

} // namespace kite
