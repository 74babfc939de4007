#pragma once
// The desktop backend's application loop: SDL2, a window or headless (see
// engine/app/Application.h for what each does).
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
    // The options of the run going on (a window's size, icon and renderer choice).
    RunOptions options_;
    bool noDisplay_ = false;
    WindowState lastWindow_;
};

} // namespace kite
