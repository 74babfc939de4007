#pragma once
// A picture, or a rectangle of one, drawn at its node's transform. Content size = rect size.
// A missing picture draws the placeholder (the cache logs the file name); create() never
// returns null for a missing picture, only on allocation failure.
#include <string>
#include "engine/actions/Animate.h"
#include "engine/base/RefPtr.h"
#include "engine/media/SpriteFrame.h"
#include "engine/media/Texture.h"
#include "engine/scene/Node.h"

namespace kite {

class Sprite : public Node, public FrameTarget {
public:
    static Sprite* create();
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    const char* kindName() const override { return "Sprite"; }

    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithFile(const std::string& file, const Rect& rect);
    bool initWithTexture(Texture* texture);
    bool initWithTexture(Texture* texture, const Rect& rect);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithSpriteFrameName(const std::string& frameName);

    // A new picture: the rectangle becomes the whole picture (content size follows).
    void setTexture(const std::string& file);
    void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_.get(); }
    // Rect in the texture's pixels, y downwards; also sets the content size.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    void showFrame(AnimationFrame* frame) override;
    void setFlippedX(bool f) { flipX_ = f; }
    void setFlippedY(bool f) { flipY_ = f; }
    // True while the sprite shows the placeholder for a missing picture or frame.
    bool isPlaceholder() const { return placeholder_; }

    void draw(Renderer& renderer, const Affine& world, float r, float g, float b, float a) override;

protected:
    // Takes the picture (or the placeholder when null) and the rectangle (whole picture when null).
    void assign(Texture* texture, const Rect* rect);

    RefPtr<Texture> texture_;
    Rect rect_;
    bool flipX_ = false, flipY_ = false;
    bool placeholder_ = false;
};

} // namespace kite
