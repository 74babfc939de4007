#pragma once
// The view of a desktop window: owns the SDL window; its frame size follows the window. It
// remembers the window's size out of full screen, to go back to it and to report it.
#include <string>
#include "engine/app/View.h"

struct SDL_Window;

namespace kite {

class WindowView : public View {
public:
    // Null (and a log line) when the window cannot be made. `width` x `height` is the window's
    // size out of full screen.
    static WindowView* create(const std::string& title, int width, int height, bool fullscreen = false);
    ~WindowView() override;
    WindowView(const WindowView&) = delete;
    WindowView& operator=(const WindowView&) = delete;

    SDL_Window* window() const { return window_; }
    // Between windowed and full-screen desktop mode.
    void toggleFullscreen();
    void setFullscreen(bool on) override;
    bool isFullscreen() const override;
    // Re-reads the window's size (after a resize or a mode switch).
    void syncFrameSize();
    void setMinimumSize(int width, int height);
    // The window's icon from a PNG file; false (and a log line) when it cannot be read.
    bool setIcon(const std::string& pngFile);
    // The size the window has, or goes back to, out of full screen.
    int windowedWidth() const { return windowedW_; }
    int windowedHeight() const { return windowedH_; }

private:
    WindowView(const std::string& title, SDL_Window* window, Size size);
    SDL_Window* window_ = nullptr;
    int windowedW_ = 0, windowedH_ = 0;
    int windowedX_ = 0, windowedY_ = 0;
};

} // namespace kite
