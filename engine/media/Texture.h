#pragma once
// A picture loaded for the current renderer: the platform backend's decoded pixels and its copy
// on the graphics device (its NativePicture), made at first draw and dropped when the renderer
// changes (a texture of the desktop's renderer, or of the browser's WebGL).
#include <cstdint>
#include <memory>
#include <string>
#include "engine/base/Math.h"
#include "engine/base/Ref.h"

namespace kite {

class NativePicture;

class Texture : public Ref {
public:
    // A copy of RGBA pixels (4 bytes a pixel, rows top first).
    static Texture* createFromPixels(const uint8_t* rgba, int width, int height, const std::string& name);
    // Decodes a picture file; null with the reason in error.
    static Texture* createFromFile(const std::string& path, const std::string& name, std::string& error);
    // A picture the backend made itself, of that pixel size (null gives null). Autoreleased.
    static Texture* create(std::unique_ptr<NativePicture> native, int width, int height, const std::string& name);
    ~Texture() override;
    const std::string& getName() const { return name_; }
    // Size in design points: the pixels over the picture's scale.
    Size getContentSize() const { return size_; }
    // Pixels a design point: 1 for the design-size set, 2 for a picture of the sharp set.
    float scale() const { return scale_; }
    void setScale(float scale);
    int pixelsWide() const { return w_; }
    int pixelsHigh() const { return h_; }
    // The backend's own side; what only that backend needs of a picture goes through it.
    NativePicture& native() const { return *native_; }
    // Tells pictures apart even when one is freed and another takes its address.
    uint64_t serial() const { return serial_; }
    // Drops the device copy (the renderer changed).
    void invalidate();

private:
    explicit Texture(std::unique_ptr<NativePicture> native);
    // Name, size and serial of a new picture.
    void describe(const std::string& name, int w, int h);
    std::string name_;
    std::unique_ptr<NativePicture> native_;
    int w_ = 0, h_ = 0;
    uint64_t serial_ = 0;
    float scale_ = 1.f;
    Size size_;
};

} // namespace kite
