#pragma once
// The view of a desktop window: owns the SDL window; its frame size follows the window.
#include <string>
#include "engine/app/View.h"

struct SDL_Window;

namespace kite {

class WindowView : public View {
public:
    // Null (and a log line) when the window cannot be made.
    static WindowView* create(const std::string& title, int width, int height);
    ~WindowView() override;
    WindowView(const WindowView&) = delete;
    WindowView& operator=(const WindowView&) = delete;

    SDL_Window* window() const { return window_; }
    // Between windowed and full-screen desktop mode.
    void toggleFullscreen();
    bool isFullscreen() const;
    // Re-reads the window's size (after a resize or a mode switch).
    void syncFrameSize();

private:
    WindowView(const std::string& title, SDL_Window* window, Size size);
    SDL_Window* window_ = nullptr;
};

} // namespace kite
