#pragma once
// The desktop backend's application loop: SDL2, a window or headless (see
// engine/app/Application.h for what each does).
#include <string>
#include "engine/platform/AppLoop.h"

namespace kite {

class SdlEvents;

class SdlAppLoop final : public AppLoop {
public:
    void setGLContextAttrs(const GLContextAttrs& attrs) override;
    int run(Application& app, const RunOptions& options) override;
    View* createView(const std::string& name, const Rect& rect, float frameZoom) override;
    bool postWindowEvent(WindowEvent event) override;
    WindowState lastWindowState() const override { return lastWindow_; }
    bool hadNoDisplay() const override { return noDisplay_; }

private:
    int runWindow(const RunOptions& options, SdlEvents& events);
    int runHeadless(const RunOptions& options, SdlEvents& events);
    bool startVideo();
    // What the window of the run going on is made with (RunOptions' window fields).
    struct WindowOptions {
        int width = 1024, height = 576;
        bool fullscreen = false;
        int minWidth = 512, minHeight = 288;
        std::string iconFile;
        RendererChoice renderer = RendererChoice::Automatic;
    };
    WindowOptions window_;
    bool noDisplay_ = false;
    WindowState lastWindow_;
};

} // namespace kite
