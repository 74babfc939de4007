/*
 * Draws a string as a row of equal cells cut from one glyph picture. initWithString sets the cell
 * size before it calls setString, which computes the node's size from it; draw derives the
 * picture's grid each time and places a quad for each byte that has a glyph. Text is counted in
 * bytes, so a multi-byte UTF-8 character takes several cells.
 */
#include "engine/media/LabelAtlas.h"
#include <cmath>
#include "engine/base/EngineServices.h"
#include "engine/media/Renderer.h"
#include "engine/media/TextureCache.h"

namespace kite {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                               int itemHeight, int startChar) {
    return createAutoreleased<LabelAtlas>([&](LabelAtlas& l) {
        return l.initWithString(text, charMapFile, itemWidth, itemHeight, startChar);
    });
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile, int itemWidth,
                                int itemHeight, int startChar) {
    if (!Node::init()) return false;
    // A glyph of no size would make every glyph index meaningless.
    if (itemWidth <= 0 || itemHeight <= 0) return false;
    itemW_ = itemWidth;
    itemH_ = itemHeight;
    startChar_ = startChar;
    texture_ = EngineServices::current().getTextureCache().addImage(charMapFile);
    setAnchorPoint({0.f, 0.f});
    setString(text);
    return true;
}

void LabelAtlas::setString(const std::string& text) {
    text_ = text;
    setContentSize(Size(static_cast<float>(text_.size()) * static_cast<float>(itemW_), static_cast<float>(itemH_)));
}

void LabelAtlas::draw(Renderer& renderer, const Affine& world, float r, float g, float b, float a) {
    const float w = static_cast<float>(itemW_), h = static_cast<float>(itemH_);
    if (!texture_) {
        // Missing glyph picture: one placeholder box per character keeps the layout visible.
        for (size_t i = 0; i < text_.size(); ++i) {
            const Affine at = world * Affine{1, 0, 0, 1, static_cast<float>(i) * w, 0};
            renderer.drawQuad(nullptr, Rect(), at, w, h, r, g, b, a);
        }
        return;
    }
    // Glyph cells are in points, whatever the picture's scale.
    const int columns = static_cast<int>(std::lround(texture_->getContentSize().width)) / itemW_;
    const int rows = static_cast<int>(std::lround(texture_->getContentSize().height)) / itemH_;
    // A picture smaller than one cell has no glyphs, and zero columns would divide by zero below.
    if (columns <= 0 || rows <= 0) return;
    for (size_t i = 0; i < text_.size(); ++i) {
        // The cast keeps bytes above 127 from turning negative where char is signed.
        const int glyph = static_cast<unsigned char>(text_[i]) - startChar_;
        // A skipped character still takes up its cell, since the position comes from i.
        if (glyph < 0 || glyph >= columns * rows) continue;
        // With 5 columns of 10-point-wide cells, glyph 7 is in column 2 of row 1, so its x is 20.
        const Rect src(static_cast<float>((glyph % columns) * itemW_), static_cast<float>((glyph / columns) * itemH_), w, h);
        const Affine at = world * Affine{1, 0, 0, 1, static_cast<float>(i) * w, 0};
        renderer.drawQuad(texture_.get(), src, at, w, h, r, g, b, a);
    }
}

} // namespace kite
