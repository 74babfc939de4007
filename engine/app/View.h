#pragma once
// The view: the design resolution placed on the frame (window or offscreen surface). Exact fit
// stretches it over the whole frame, each axis by its own factor; show-all keeps its aspect and
// centres it with bars on two sides (letterbox). Visible size is always the design size.
#include <string>
#include "engine/base/Math.h"

namespace kite {

enum class ResolutionPolicy { ExactFit, ShowAll };

class View {
public:
    View(std::string name, Size frameSize) : name_(std::move(name)), frameSize_(frameSize) {}
    virtual ~View() = default;
    const std::string& getName() const { return name_; }
    void setDesignResolutionSize(float w, float h, ResolutionPolicy p);
    Size getDesignResolutionSize() const { return design_; }
    Size getVisibleSize() const { return design_; }
    Vec2 getVisibleOrigin() const { return {}; }
    Size getFrameSize() const { return frameSize_; }
    virtual void setFrameSize(Size s) { frameSize_ = s; }
    // Where the design area lies on a target of that size (origin top-left, y downwards, in the
    // target's units): the whole target with exact fit, the centred letterbox with show-all.
    Rect viewportIn(Size target) const;
    // Window pixels (y downwards) to design points (y upwards), through the viewport; points on
    // the bars map outside 0..design size.
    Vec2 frameToDesign(float px, float py) const;
    // Is the frame point on the picture (not on a bar)?
    bool isOnPicture(float px, float py) const;
    // The inverse of frameToDesign: design points to window pixels, through the viewport.
    Vec2 designToFrame(Vec2 design) const;
    // Full screen or not. A window switches; a view without one (offscreen) only keeps the
    // choice, so that a scripted run shows what a window would.
    virtual void setFullscreen(bool on) { fullscreen_ = on; }
    virtual bool isFullscreen() const { return fullscreen_; }

private:
    std::string name_;
    Size frameSize_;
    Size design_{1024.f, 576.f};
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
    bool fullscreen_ = false;
};

} // namespace kite
