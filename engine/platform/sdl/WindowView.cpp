#include "engine/platform/sdl/WindowView.h"
#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <new>
#include "engine/base/Log.h"
#include "engine/media/PictureLimits.h"

namespace kite {

WindowView* WindowView::create(const std::string& title, int width, int height, bool fullscreen) {
    // A window larger than the screen's usable area costs memory and time for pixels nobody
    // sees: asked or remembered, it is made to fit.
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 &&
        (width > usable.w || height > usable.h)) {
        logWarning("platform", "window %d x %d is larger than the screen's usable area %d x %d; made to fit", width,
                   height, usable.w, usable.h);
        width = std::min(width, usable.w);
        height = std::min(height, usable.h);
    }
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        logError("platform", "window cannot be opened: %s", SDL_GetError());
        return nullptr;
    }
    auto* view = new (std::nothrow) WindowView(title, window, Size(static_cast<float>(width), static_cast<float>(height)));
    if (!view) {
        SDL_DestroyWindow(window);
        return nullptr;
    }
    view->windowedW_ = width;
    view->windowedH_ = height;
    if (fullscreen) view->setFullscreen(true);
    return view;
}

WindowView::WindowView(const std::string& title, SDL_Window* window, Size size) : View(title, size), window_(window) {
    syncFrameSize();
}

WindowView::~WindowView() {
    if (window_) SDL_DestroyWindow(window_);
}

void WindowView::toggleFullscreen() { setFullscreen(!isFullscreen()); }

void WindowView::setFullscreen(bool on) {
    if (on == isFullscreen()) return;
    // NOTE: with no window manager nobody moves or sizes the window for a mode switch, while SDL
    // reports the new size at once: the picture would be drawn for a size the window does not
    // have (zoomed and cropped). So the window is given the screen's bounds before and its own
    // size and place after; a window manager does the same and the calls change nothing.
    if (on) {
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
        SDL_Rect screen;
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &screen) == 0) {
            SDL_SetWindowPosition(window_, screen.x, screen.y);
            SDL_SetWindowSize(window_, screen.w, screen.h);
        }
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowSize(window_, windowedW_, windowedH_);
        SDL_SetWindowPosition(window_, windowedX_, windowedY_);
    }
    syncFrameSize();
    logf("platform", "full screen %s: %.0f x %.0f", on ? "on" : "off", getFrameSize().width, getFrameSize().height);
}

bool WindowView::isFullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void WindowView::syncFrameSize() {
    int w = 0, h = 0;
    // Window coordinates, the same units as the mouse and finger positions.
    SDL_GetWindowSize(window_, &w, &h);
    if (w <= 0 || h <= 0) return;
    setFrameSize(Size(static_cast<float>(w), static_cast<float>(h)));
    if (!isFullscreen()) {
        windowedW_ = w;
        windowedH_ = h;
    }
}

void WindowView::setMinimumSize(int width, int height) {
    if (width > 0 && height > 0) SDL_SetWindowMinimumSize(window_, width, height);
}

bool WindowView::setIcon(const std::string& pngFile) {
    std::string bytes, why;
    if (!PictureLimits::read(pngFile, bytes, why)) {
        logWarning("platform", "window icon %s %s", pngFile.c_str(), why.c_str());
        return false;
    }
    SDL_Surface* icon = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!icon) {
        logWarning("platform", "window icon %s cannot be read: %s", pngFile.c_str(), IMG_GetError());
        return false;
    }
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
    return true;
}

} // namespace kite
