/*
 * Keeps up to three pictures and picks one of them at each draw from the state held by the widget.
 * Loading the normal picture also sizes the button, until an explicit setContentSize fixes the
 * size for good.
 */
#include "engine/ui/Button.h"
#include "engine/app/Director.h"
#include "engine/media/Renderer.h"
#include "engine/media/TextureCache.h"

namespace kite::ui {
namespace {

// Empty name: no picture; missing picture: the placeholder.
Texture* picture(const std::string& file) {
    if (file.empty()) return nullptr;
    TextureCache& cache = Director::getInstance()->getTextureCache();
    Texture* t = cache.addImage(file);
    return t ? t : cache.placeholder();
}

} // namespace

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    return createAutoreleased<Button>([&](Button& b) {
        if (!b.init()) return false;
        b.loadTextures(normal, pressed, disabled);
        return true;
    });
}

bool Button::init() {
    if (!Widget::init()) return false;
    touchEnabled_ = true;
    focusable_ = true;
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    loadTextureNormal(normal);
    loadTexturePressed(pressed);
    loadTextureDisabled(disabled);
}

void Button::loadTextureNormal(const std::string& file) {
    normal_ = picture(file);
    // Calls the Widget version, because Button's own setContentSize would set sizeFixed_ and stop
    // later pictures from resizing the button. An empty name gives size zero.
    if (!sizeFixed_) Widget::setContentSize(normal_ ? normal_->getContentSize() : Size());
}

void Button::loadTexturePressed(const std::string& file) { pressed_ = picture(file); }

void Button::loadTextureDisabled(const std::string& file) { disabled_ = picture(file); }

void Button::setContentSize(const Size& s) {
    sizeFixed_ = true;
    Widget::setContentSize(s);
}

void Button::draw(Renderer& renderer, const Affine& world, float r, float g, float b, float a) {
    Texture* shown = normal_.get();
    bool greyed = false;
    // Being disabled or not bright wins over being pressed, so a highlighted button that is
    // switched off does not show the pressed picture.
    if (!enabled_ || !bright_) {
        // Without a picture of its own the disabled look is the normal one, dimmed.
        if (disabled_)
            shown = disabled_.get();
        else
            greyed = true;
    } else if (highlighted_ && pressed_) {
        shown = pressed_.get();
    }
    if (!shown) return;
    if (greyed) {
        r *= 0.5f;
        g *= 0.5f;
        b *= 0.5f;
    }
    const Size s = getContentSize();
    const Size t = shown->getContentSize();
    // The source is the whole picture and the target the content size, so a 100 x 40 picture on a
    // 200 x 40 button is drawn at twice its width.
    renderer.drawQuad(shown, Rect(0, 0, t.width, t.height), world, s.width, s.height, r, g, b, a);
}

} // namespace kite::ui
