#pragma once
// The browser backend's application loop: the page's canvas is the view, the browser drives
// the frames (requestAnimationFrame), html5 events are the input (see WebAppLoop.cpp).
#include "engine/platform/AppLoop.h"

namespace kite {

class WebAppLoop final : public AppLoop {
public:
    // The canvas's context is made with what the 2D drawing needs (no depth, no stencil).
    void setGLContextAttrs(const GLContextAttrs&) override {}
    // Returns once the page runs the loop, which outlives the call.
    int run(Application& app, const RunOptions& options) override;
    View* createView(const std::string& name, const Rect& rect, float frameZoom) override;
    // A page has no window events to make up.
    bool postWindowEvent(WindowEvent) override { return false; }
    WindowState lastWindowState() const override { return {}; }
    bool hadNoDisplay() const override { return false; }
};

} // namespace kite
