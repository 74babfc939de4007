#pragma once
// The browser backend's pictures: decoded with stb_image, kept as RGBA pixels until their
// first draw puts them on the WebGL device.
#include <GLES2/gl2.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "engine/platform/NativePicture.h"

namespace kite {

class Texture;
class WebGlDevice;

class WebPicture final : public NativePicture {
public:
    // Decoded from a PNG file's bytes; null with the reason in `error`.
    static std::unique_ptr<WebPicture> decode(const std::string& bytes, int& width, int& height, std::string& error);
    static std::unique_ptr<WebPicture> copy(const uint8_t* rgba, int width, int height);
    // A new GL texture holding the pixels (linear filtering, clamped edges); 0 on failure.
    static GLuint upload(const uint8_t* rgba, int width, int height);
    // The GL texture of a picture for the device (made on first use); 0 when it cannot be made.
    static GLuint textureFor(Texture& texture, WebGlDevice& device);

    void dropDeviceCopy(Texture& picture) override;

private:
    // Dropped once on the device: the browser keeps no second copy of every picture.
    std::vector<uint8_t> pixels_;
    GLuint texture_ = 0;
    // Back-reference to the device that made texture_.
    WebGlDevice* owner_ = nullptr;
};

} // namespace kite
