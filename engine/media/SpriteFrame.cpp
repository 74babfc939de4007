/*
 * Builds an autoreleased frame tying a name and a rectangle to a texture; create itself checks
 * none of them.
 */
#include "engine/media/SpriteFrame.h"
#include <new>

namespace kite {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, const std::string& name) {
    auto* frame = new (std::nothrow) SpriteFrame();
    if (!frame) return nullptr;
    frame->texture_ = texture;
    frame->rect_ = rect;
    frame->name_ = name;
    frame->autorelease();
    return frame;
}

} // namespace kite
