#pragma once
// A named rectangle of a picture (texture space in design points, y downwards).
#include <string>
#include "engine/actions/Animate.h"
#include "engine/base/Math.h"
#include "engine/base/RefPtr.h"
#include "engine/media/Texture.h"

namespace kite {

class SpriteFrame : public AnimationFrame {
public:
    static SpriteFrame* create(Texture* texture, const Rect& rect, const std::string& name = "");
    Texture* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    const std::string& getName() const { return name_; }

private:
    RefPtr<Texture> texture_;
    Rect rect_;
    std::string name_;
};

} // namespace kite
