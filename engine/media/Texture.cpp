// What every backend's pictures share.
#include "engine/media/Texture.h"

namespace kite {

void Texture::describe(const std::string& name, int w, int h) {
    static uint64_t nextSerial = 1;
    serial_ = nextSerial++;
    name_ = name;
    w_ = w;
    h_ = h;
    size_ = Size(static_cast<float>(w) / scale_, static_cast<float>(h) / scale_);
}

void Texture::setScale(float scale) {
    if (scale <= 0.f) return;
    scale_ = scale;
    size_ = Size(static_cast<float>(w_) / scale_, static_cast<float>(h_) / scale_);
}

} // namespace kite
