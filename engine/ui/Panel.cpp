/*
 * Paints a container's background in its own rectangle before its children are drawn: the colour
 * first, then the picture stretched over it, then, when clipping is on, the clip the children are
 * drawn under. setBackGroundImage only picks the texture; draw reads the size on each call, so a
 * resize needs no refresh.
 */
#include "engine/ui/Panel.h"
#include "engine/app/Director.h"
#include "engine/media/Renderer.h"
#include "engine/media/TextureCache.h"

namespace kite::ui {

Panel* Panel::create() {
    return createAutoreleased<Panel>([](Panel& p) { return p.init(); });
}

bool Panel::init() {
    if (!Widget::init()) return false;
    setAnchorPoint({0.f, 0.f});
    return true;
}

void Panel::setBackGroundImage(const std::string& file) {
    if (file.empty()) {
        bg_.reset();
        return;
    }
    TextureCache& cache = Director::getInstance()->getTextureCache();
    Texture* texture = cache.addImage(file);
    bg_ = texture ? texture : cache.placeholder();
}

void Panel::draw(Renderer& renderer, const Affine& world, float r, float g, float b, float a) {
    const Size s = getContentSize();
    if (hasBgColor_) {
        // Colour bytes become factors of the tint passed in: a red of 51 under r = 0.5 is drawn as
        // 0.5 * 51 / 255 = 0.1.
        renderer.drawSolid(world, s.width, s.height, r * bgColor_.r / 255.f, g * bgColor_.g / 255.f,
                           b * bgColor_.b / 255.f, a * bgColor_.a / 255.f);
    }
    if (bg_) {
        const Size t = bg_->getContentSize();
        renderer.drawQuad(bg_.get(), Rect(0, 0, t.width, t.height), world, s.width, s.height, r, g, b, a);
    }
    // Popped by the renderer once the children are drawn.
    if (clip_) renderer.pushClip(world, s.width, s.height);
}

} // namespace kite::ui
