/*
 * Shows a texture, or a rectangle of one, as a scene node. The create functions build a sprite
 * through the matching init function, and whether the source is a file, a texture or a sprite
 * frame, it ends in assign(), which settles the texture, the placeholder flag, the rectangle and
 * the content size together. draw() then only reads that state, turns flips into a mirrored source
 * rectangle and hands one quad to the renderer. Changing the picture later goes through the same
 * assign().
 */
#include "engine/media/Sprite.h"
#include "engine/base/EngineServices.h"
#include "engine/media/Renderer.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"

namespace kite {
namespace {

TextureCache& pictures() { return EngineServices::current().getTextureCache(); }

} // namespace

Sprite* Sprite::create() {
    return createAutoreleased<Sprite>([](Sprite& s) { return s.init(); });
}

Sprite* Sprite::create(const std::string& file) {
    return createAutoreleased<Sprite>([&](Sprite& s) { return s.initWithFile(file); });
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return createAutoreleased<Sprite>([&](Sprite& s) { return s.initWithFile(file, rect); });
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    return createAutoreleased<Sprite>([&](Sprite& s) { return s.initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
    return createAutoreleased<Sprite>([&](Sprite& s) { return s.initWithTexture(texture, rect); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return createAutoreleased<Sprite>([&](Sprite& s) { return s.initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return createAutoreleased<Sprite>([&](Sprite& s) { return s.initWithSpriteFrameName(frameName); });
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    // Node setup must come first, since assigning the picture sets the node's content size.
    if (!init()) return false;
    setTexture(file);
    return true;
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    if (!init()) return false;
    assign(pictures().addImage(file), &rect);
    return true;
}

bool Sprite::initWithTexture(Texture* texture) {
    if (!init()) return false;
    assign(texture, nullptr);
    return true;
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect) {
    if (!init()) return false;
    assign(texture, &rect);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!init()) return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    if (!init()) return false;
    setSpriteFrame(frameName);
    return true;
}

void Sprite::assign(Texture* texture, const Rect* rect) {
    // Noted before the pointer is replaced, as afterwards the placeholder looks like any other
    // texture.
    placeholder_ = texture == nullptr;
    if (placeholder_) texture = pictures().placeholder();
    texture_ = texture;
    // A given rectangle is kept even for the placeholder, so a missing picture still takes up the
    // size asked for; without one the box takes the placeholder's own size.
    if (rect) {
        setTextureRect(*rect);
    } else {
        // There may be no placeholder either; the size is then Size() and draw() shows nothing.
        const Size size = texture ? texture->getContentSize() : Size();
        setTextureRect(Rect(0, 0, size.width, size.height));
    }
}

void Sprite::setTexture(const std::string& file) { assign(pictures().addImage(file), nullptr); }

void Sprite::setTexture(Texture* texture) { assign(texture, nullptr); }

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    // Keeps the box equal to the rectangle; a later setContentSize() stretches the picture, as
    // draw() takes the box from the content size.
    setContentSize(rect.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        // No rectangle is known without a frame, so the box becomes the placeholder's size.
        assign(nullptr, nullptr);
        return;
    }
    const Rect rect = frame->getRect();
    assign(frame->getTexture(), &rect);
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    setSpriteFrame(EngineServices::current().getSpriteFrameCache().findOrReport(frameName));
}

void Sprite::showFrame(AnimationFrame* frame) {
    // Animations of this engine carry sprite frames; anything else is left alone.
    if (auto* spriteFrame = dynamic_cast<SpriteFrame*>(frame)) setSpriteFrame(spriteFrame);
}

void Sprite::draw(Renderer& renderer, const Affine& world, float r, float g, float b, float a) {
    // A sprite from the plain create() has no texture until one is set.
    if (!texture_) return;
    const Size size = getContentSize();
    Rect src = rect_;
    // The placeholder is stretched over the whole box, whatever rectangle was asked for.
    if (placeholder_) src = Rect(0, 0, texture_->getContentSize().width, texture_->getContentSize().height);
    // Mirrors by starting at the far edge with a negative size: x 10 and width 32 become x 42 and
    // width -32. Only the local copy changes, so getTextureRect() stays as set.
    if (flipX_) {
        src.origin.x += src.size.width;
        src.size.width = -src.size.width;
    }
    if (flipY_) {
        src.origin.y += src.size.height;
        src.size.height = -src.size.height;
    }
    renderer.drawQuad(texture_.get(), src, world, size.width, size.height, r, g, b, a);
}

} // namespace kite
