#pragma once
// A button: normal, pressed and disabled pictures (stretched to the content size), click and
// touch handlers. Touch-enabled by default; swallows the touches it claims.
#include <string>
#include "engine/base/RefPtr.h"
#include "engine/media/Texture.h"
#include "engine/ui/Widget.h"

namespace kite::ui {

class Button : public Widget {
public:
    static Button* create(const std::string& normal = "", const std::string& pressed = "",
                          const std::string& disabled = "");
    bool init() override;
    const char* kindName() const override { return "Button"; }
    // Empty pressed/disabled names reuse the normal picture. Content size follows the normal
    // picture unless a size was set explicitly (setContentSize).
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled = "");
    void loadTextureNormal(const std::string& file);
    void loadTexturePressed(const std::string& file);
    void loadTextureDisabled(const std::string& file);
    void setContentSize(const Size& s) override;
    void draw(Renderer& renderer, const Affine& world, float r, float g, float b, float a) override;

private:
    RefPtr<Texture> normal_, pressed_, disabled_;
    bool sizeFixed_ = false;
};

} // namespace kite::ui
