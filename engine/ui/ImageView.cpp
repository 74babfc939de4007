/*
 * Shows a whole picture, or one part of it, stretched over the widget's content size. Both load
 * calls go through show, which settles the texture, the source rectangle and sometimes the
 * widget's size; draw only uses what show left.
 */
#include "engine/ui/ImageView.h"
#include <cmath>
#include "engine/app/Director.h"
#include "engine/media/Renderer.h"
#include "engine/media/TextureCache.h"

namespace kite::ui {

ImageView* ImageView::create(const std::string& file) {
    return createAutoreleased<ImageView>([&](ImageView& v) {
        if (!v.init()) return false;
        if (!file.empty()) v.loadTexture(file);
        return true;
    });
}

void ImageView::loadTexture(const std::string& file) { show(file, nullptr); }

void ImageView::loadTextureRect(const std::string& file, const Rect& rect) { show(file, &rect); }

void ImageView::show(const std::string& file, const Rect* rect) {
    TextureCache& cache = Director::getInstance()->getTextureCache();
    Texture* texture = file.empty() ? nullptr : cache.addImage(file);
    // An empty name asks for no picture, so it clears the texture; only a named picture that fails
    // to load brings the placeholder.
    const bool missing = !texture && !file.empty();
    if (missing) texture = cache.placeholder();
    const Size whole = texture ? texture->getContentSize() : Size();
    file_ = file;
    texture_ = texture;
    // The placeholder is stretched whole, whatever part was asked for.
    rect_ = rect && !missing ? *rect : Rect(0, 0, whole.width, whole.height);
    // The size asked for counts even when the placeholder is shown: a missing 40 by 20 part still
    // offers 40 by 20.
    const Size shown = rect ? rect->size : whole;
    // A widget that was never given a size takes its first picture's.
    const Size current = getContentSize();
    if (adaptToPicture_ || (current.width == 0 && current.height == 0)) setContentSize(shown);
}

void ImageView::ignoreContentAdaptWithSize(bool ignore) {
    adaptToPicture_ = ignore;
    // Turning this on resizes at once if a picture is loaded; turning it off keeps the present
    // size.
    if (ignore && texture_) setContentSize(Size(std::abs(rect_.size.width), std::abs(rect_.size.height)));
}

void ImageView::draw(Renderer& renderer, const Affine& world, float r, float g, float b, float a) {
    if (!texture_) return;
    const Size s = getContentSize();
    renderer.drawQuad(texture_.get(), rect_, world, s.width, s.height, r, g, b, a);
}

} // namespace kite::ui
