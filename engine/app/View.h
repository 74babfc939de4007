#pragma once
// The view: the design resolution stretched to the frame (window or offscreen surface) by exact
// fit, each axis by its own factor. Visible size is always the design size.
#include <string>
#include "engine/base/Math.h"

namespace kite {

enum class ResolutionPolicy { ExactFit };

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
    // Window pixels (y downwards) to design points (y upwards), per axis.
    Vec2 frameToDesign(float px, float py) const;
    // The inverse: design points to window pixels.
    Vec2 designToFrame(Vec2 design) const;
    float scaleX() const { return frameSize_.width / design_.width; }
    float scaleY() const { return frameSize_.height / design_.height; }

private:
    std::string name_;
    Size frameSize_;
    Size design_{1024.f, 576.f};
};

} // namespace kite
