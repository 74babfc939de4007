#include "engine/app/View.h"

namespace kite {

void View::setDesignResolutionSize(float w, float h, ResolutionPolicy) {
    // A zero design size would divide by zero in every mapping; keep the previous one.
    if (w > 0.f && h > 0.f) design_ = Size(w, h);
}

Vec2 View::frameToDesign(float px, float py) const {
    float sx = frameSize_.width > 0.f ? design_.width / frameSize_.width : 1.f;
    float sy = frameSize_.height > 0.f ? design_.height / frameSize_.height : 1.f;
    return {px * sx, design_.height - py * sy};
}

Vec2 View::designToFrame(Vec2 design) const {
    float sx = design_.width > 0.f ? frameSize_.width / design_.width : 1.f;
    float sy = design_.height > 0.f ? frameSize_.height / design_.height : 1.f;
    return {design.x * sx, (design_.height - design.y) * sy};
}

} // namespace kite
