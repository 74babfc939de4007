#pragma once
// The null backend's loop: launches the application, gives it a view of 1024 x 576 on a null
// device, and runs frames of exactly 1/60 s as fast as it can (drawn only when the Director
// asks, as headless runs are, or every frame with drawAll). No window, no events, no display.
#include "engine/platform/AppLoop.h"
#include "engine/platform/null/NullCounts.h"

namespace kite {

class NullAppLoop final : public AppLoop {
public:
    explicit NullAppLoop(NullCounts& counts) : counts_(counts) {}

    void setGLContextAttrs(const GLContextAttrs&) override {}
    int run(Application& app, const RunOptions& options) override;
    View* createView(const std::string& name, const Rect& rect, float frameZoom) override;
    // No window to have events.
    bool postWindowEvent(WindowEvent) override {
        ++counts_.windowEvents;
        return false;
    }
    WindowState lastWindowState() const override { return {}; }
    bool hadNoDisplay() const override { return false; }

private:
    NullCounts& counts_;
};

} // namespace kite
