#include "engine/app/View.h"
#include <algorithm>

namespace kite {

void View::setDesignResolutionSize(float w, float h, ResolutionPolicy p) {
    policy_ = p;
    // A zero design size would divide by zero in every mapping; keep the previous one.
    if (w > 0.f && h > 0.f) design_ = Size(w, h);
}

Rect View::viewportIn(Size target) const {
    if (policy_ == ResolutionPolicy::ExactFit || target.width <= 0.f || target.height <= 0.f)
        return Rect(0.f, 0.f, target.width, target.height);
    const float scale = std::min(target.width / design_.width, target.height / design_.height);
    const float w = design_.width * scale, h = design_.height * scale;
    return Rect((target.width - w) / 2.f, (target.height - h) / 2.f, w, h);
}

Vec2 View::frameToDesign(float px, float py) const {
    const Rect vp = viewportIn(frameSize_);
    const float sx = vp.size.width > 0.f ? design_.width / vp.size.width : 1.f;
    const float sy = vp.size.height > 0.f ? design_.height / vp.size.height : 1.f;
    return {(px - vp.origin.x) * sx, design_.height - (py - vp.origin.y) * sy};
}

bool View::isOnPicture(float px, float py) const {
    const Rect vp = viewportIn(frameSize_);
    return px >= vp.origin.x && px < vp.origin.x + vp.size.width && py >= vp.origin.y &&
           py < vp.origin.y + vp.size.height;
}

Vec2 View::designToFrame(Vec2 design) const {
    const Rect vp = viewportIn(frameSize_);
    const float sx = design_.width > 0.f ? vp.size.width / design_.width : 1.f;
    const float sy = design_.height > 0.f ? vp.size.height / design_.height : 1.f;
    return {vp.origin.x + design.x * sx, vp.origin.y + (design_.height - design.y) * sy};
}

} // namespace kite
