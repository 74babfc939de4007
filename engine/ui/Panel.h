#pragma once
// A rectangular container with an optional background picture (stretched to its size) or colour,
// optionally clipping its children. Touch is off unless enabled (then it swallows, as a modal).
#include <string>
#include "engine/base/RefPtr.h"
#include "engine/media/Texture.h"
#include "engine/ui/Widget.h"

namespace kite::ui {

class Panel : public Widget {
public:
    static Panel* create();
    bool init() override;
    const char* kindName() const override { return "Panel"; }
    // Empty name: no picture. A missing picture shows the placeholder.
    void setBackGroundImage(const std::string& file);
    void removeBackGroundColor() { hasBgColor_ = false; }
    void setBackGroundColor(const Color4B& c) { bgColor_ = c; hasBgColor_ = true; }
    void setClippingEnabled(bool on) { clip_ = on; }
    bool isClippingEnabled() const { return clip_; }
    void draw(Renderer& renderer, const Affine& world, float r, float g, float b, float a) override;

private:
    RefPtr<Texture> bg_;
    Color4B bgColor_;
    bool hasBgColor_ = false;
    bool clip_ = false;
};

} // namespace kite::ui
