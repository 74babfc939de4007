#pragma once
// The application loop of a backend: it launches the application, makes its view, runs its
// frames and reports how the run ended (see engine/app/Application.h for what each does).
#include <string>
#include "engine/app/RunOptions.h"
#include "engine/base/Math.h"

namespace kite {

class Application;
class View;

class AppLoop {
public:
    virtual ~AppLoop() = default;

    // The drawing surface's bits, asked for before the view exists.
    virtual void setGLContextAttrs(const GLContextAttrs& attrs) = 0;
    // Runs `app` until it ends or options.maxFrames; the process exit code.
    virtual int run(Application& app, const RunOptions& options) = 0;
    // The view of the running application, with its renderer and audio installed into the
    // Director; the caller owns the view. Null (and a log line) on failure.
    virtual View* createView(const std::string& name, const Rect& rect, float frameZoom) = 0;
    // A window event queued as the window system would (false when refused).
    virtual bool postWindowEvent(WindowEvent event) = 0;
    // After a run: the window's last size and mode, and whether there was no display.
    virtual WindowState lastWindowState() const = 0;
    virtual bool hadNoDisplay() const = 0;
};

} // namespace kite
