#pragma once
// A picture widget. By default it keeps the size it was given and stretches the picture into it;
// with ignoreContentAdaptWithSize(true) it takes the size of each picture it shows.
#include <string>
#include "engine/base/RefPtr.h"
#include "engine/media/Texture.h"
#include "engine/ui/Widget.h"

namespace kite::ui {

class ImageView : public Widget {
public:
    static ImageView* create(const std::string& file = "");
    const char* kindName() const override { return "ImageView"; }
    void loadTexture(const std::string& file);
    void loadTextureRect(const std::string& file, const Rect& rect);
    const std::string& getTextureFile() const { return file_; }
    void ignoreContentAdaptWithSize(bool ignore);
    Texture* getTexture() const { return texture_.get(); }
    void draw(Renderer& renderer, const Affine& world, float r, float g, float b, float a) override;

private:
    void show(const std::string& file, const Rect* rect);
    RefPtr<Texture> texture_;
    Rect rect_;
    std::string file_;
    bool adaptToPicture_ = false;
};

} // namespace kite::ui
