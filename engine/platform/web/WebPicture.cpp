/*
 * Turns PNG bytes or raw RGBA into pictures and moves them to WebGL when first needed. The pixels
 * wait in memory until textureFor() uploads them, after which only the GL texture remains. The
 * picture then remembers its device, and the device tracks the picture, so either can end the
 * link: dropDeviceCopy() deletes the texture and clears both sides. Uploading and deleting need
 * the device's context to be current.
 */
#include "engine/platform/web/WebPicture.h"
#include <cstring>
#include <string>
#include <vector>
#include "engine/base/Log.h"
#include "engine/media/Texture.h"
#include "engine/platform/web/WebGlDevice.h"

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace kite {

// Leaves the new texture bound, so code that draws afterwards must bind its own.
GLuint WebPicture::upload(const uint8_t* rgba, int width, int height) {
    GLuint id = 0;
    glGenTextures(1, &id);
    if (!id) return 0;
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // WebGL 1 needs clamped edges for pictures whose sides are not powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return id;
}

GLuint WebPicture::textureFor(Texture& texture, WebGlDevice& device) {
    auto& n = static_cast<WebPicture&>(texture.native());
    // A texture name means something only in the context that made it, so the owner must match
    // too.
    if (n.texture_ && n.owner_ == &device) return n.texture_;
    texture.invalidate();
    if (n.pixels_.empty()) {
        logWarning("media", "picture %s has no pixels left to upload", texture.getName().c_str());
        return 0;
    }
    n.texture_ = upload(n.pixels_.data(), texture.pixelsWide(), texture.pixelsHigh());
    if (!n.texture_) {
        logWarning("media", "picture %s cannot be made a texture", texture.getName().c_str());
        return 0;
    }
    n.owner_ = &device;
    device.trackTexture(&texture);
    // Swapping with an empty vector frees the memory; clear() would keep it allocated.
    std::vector<uint8_t>().swap(n.pixels_);
    return n.texture_;
}

// Expects tightly packed rows, four bytes a pixel: 2x3 pixels take 24 bytes.
std::unique_ptr<WebPicture> WebPicture::copy(const uint8_t* rgba, int width, int height) {
    auto picture = std::make_unique<WebPicture>();
    picture->pixels_.assign(rgba, rgba + size_t(width) * size_t(height) * 4);
    return picture;
}

std::unique_ptr<WebPicture> WebPicture::decode(const std::string& bytes, int& width, int& height, std::string& error) {
    int channels = 0;
    // The final 4 asks for RGBA whatever the file holds, as copy() expects; `channels` only
    // receives the file's own count.
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                            static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!pixels) {
        error = stbi_failure_reason();
        return nullptr;
    }
    std::unique_ptr<WebPicture> picture = copy(pixels, width, height);
    stbi_image_free(pixels);
    return picture;
}

void WebPicture::dropDeviceCopy(Texture& picture) {
    if (!texture_) return;
    if (owner_) owner_->forgetTexture(&picture);
    glDeleteTextures(1, &texture_);
    texture_ = 0;
    owner_ = nullptr;
}

} // namespace kite
