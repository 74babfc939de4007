// What every backend's pictures share; the pixels are the backend's (Platform::decodePicture).
#include "engine/media/Texture.h"
#include <new>
#include "engine/base/EngineServices.h"
#include "engine/media/PictureLimits.h"
#include "engine/platform/NativePicture.h"
#include "engine/platform/Platform.h"

namespace kite {

Texture::Texture(std::unique_ptr<NativePicture> native) : native_(std::move(native)) {}

// The device copy is dropped while native_ still exists, since members are destroyed only after
// the destructor's body.
Texture::~Texture() { invalidate(); }

// Refusing a null native here is what lets native() and invalidate() dereference native_ without a
// test.
Texture* Texture::create(std::unique_ptr<NativePicture> native, int width, int height, const std::string& name) {
    if (!native) return nullptr;
    auto* texture = new (std::nothrow) Texture(std::move(native));
    if (!texture) return nullptr;
    texture->describe(name, width, height);
    texture->autorelease();
    return texture;
}

Texture* Texture::createFromPixels(const uint8_t* rgba, int width, int height, const std::string& name) {
    if (!rgba || width <= 0 || height <= 0) return nullptr;
    return create(EngineServices::current().getPlatform().copyPixels(rgba, width, height, name), width, height, name);
}

Texture* Texture::createFromFile(const std::string& path, const std::string& name, std::string& error) {
    std::string bytes;
    if (!PictureLimits::read(path, bytes, error)) return nullptr;
    int w = 0, h = 0;
    std::unique_ptr<NativePicture> native = EngineServices::current().getPlatform().decodePicture(bytes, name, w, h, error);
    if (!native) return nullptr;
    // What was decoded, not only what the header said.
    if (!PictureLimits::sizeFits(w, h, error)) return nullptr;
    Texture* texture = create(std::move(native), w, h, name);
    // native was tested above, so a null result here can only mean that the allocation failed.
    if (!texture) error = "out of memory";
    return texture;
}

void Texture::invalidate() { native_->dropDeviceCopy(*this); }

void Texture::describe(const std::string& name, int w, int h) {
    // One counter serves all textures and starts at 1, so 0 is never the serial of a described
    // texture.
    static uint64_t nextSerial = 1;
    serial_ = nextSerial++;
    name_ = name;
    w_ = w;
    h_ = h;
    size_ = Size(static_cast<float>(w) / scale_, static_cast<float>(h) / scale_);
}

// Zero and negative values are ignored, which keeps the old scale and avoids a division by zero. A
// picture of 200 x 100 pixels at scale 2 gets a content size of 100 x 50, while w_ and h_ stay in
// pixels.
void Texture::setScale(float scale) {
    if (scale <= 0.f) return;
    scale_ = scale;
    size_ = Size(static_cast<float>(w_) / scale_, static_cast<float>(h_) / scale_);
}

} // namespace kite
