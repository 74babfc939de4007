/*
 * Holds each picture first as RGBA pixels and then, from its first use by a renderer, as a GL
 * texture. createFromFile decodes and passes the pixels to createFromPixels; textureFor uploads
 * them, registers the picture with the renderer and frees the pixels. invalidate undoes the
 * registration and deletes the GL texture, but cannot bring the pixels back.
 */
#include "engine/platform/web/WebTexture.h"
#include <cstring>
#include <new>
#include <string>
#include <vector>
#include "engine/base/Log.h"
#include "engine/media/Renderer.h"
#include "engine/media/Texture.h"
#include "engine/media/PictureLimits.h"

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace kite {

struct Texture::Native {
    // Dropped once on the device: the browser keeps no second copy of every picture.
    std::vector<uint8_t> pixels;
    // 0 means not on the device; owner is set only while this is not 0.
    GLuint texture = 0;
    Renderer* owner = nullptr;
};

namespace web {

GLuint uploadTexture(const uint8_t* rgba, int width, int height) {
    GLuint id = 0;
    glGenTextures(1, &id);
    if (!id) return 0;
    glBindTexture(GL_TEXTURE_2D, id);
    // The default minifying filter reads mipmaps, and none are uploaded; the texture would be
    // incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // WebGL 1 needs clamped edges for pictures whose sides are not powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return id;
}

GLuint textureFor(Texture& texture, Renderer& renderer) {
    Texture::Native& n = texture.native();
    // The usual path once uploaded. A texture made for another renderer falls through and is
    // deleted by invalidate.
    if (n.texture && n.owner == &renderer) return n.texture;
    texture.invalidate();
    if (n.pixels.empty()) {
        logWarning("media", "picture %s has no pixels left to upload", texture.getName().c_str());
        return 0;
    }
    n.texture = uploadTexture(n.pixels.data(), texture.pixelsWide(), texture.pixelsHigh());
    if (!n.texture) {
        logWarning("media", "picture %s cannot be made a texture", texture.getName().c_str());
        return 0;
    }
    n.owner = &renderer;
    renderer.trackTexture(&texture);
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(n.pixels);
    return n.texture;
}

} // namespace web

Texture::Texture() : native_(std::make_unique<Native>()) {}

Texture::~Texture() { invalidate(); }

Texture* Texture::createFromPixels(const uint8_t* rgba, int width, int height, const std::string& name) {
    if (!rgba || width <= 0 || height <= 0) return nullptr;
    auto* texture = new (std::nothrow) Texture();
    if (!texture) return nullptr;
    texture->describe(name, width, height);
    // Widened before multiplying: 30000 x 20000 x 4 is 2,400,000,000, more than a 32-bit int
    // holds.
    texture->native_->pixels.assign(rgba, rgba + size_t(width) * size_t(height) * 4);
    texture->autorelease();
    return texture;
}

Texture* Texture::createFromFile(const std::string& path, const std::string& name, std::string& error) {
    std::string data;
    if (!PictureLimits::read(path, data, error)) return nullptr;
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file has; channels receives the file's own count.
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(data.data()),
                                            static_cast<int>(data.size()), &w, &h, &channels, 4);
    if (!pixels) {
        error = stbi_failure_reason();
        return nullptr;
    }
    if (!PictureLimits::sizeFits(w, h, error)) {
        stbi_image_free(pixels);
        return nullptr;
    }
    Texture* texture = createFromPixels(pixels, w, h, name);
    // createFromPixels has made its own copy, so the decoder's buffer is freed whether or not it
    // succeeded.
    stbi_image_free(pixels);
    if (!texture) error = "out of memory";
    return texture;
}

void Texture::invalidate() {
    Native& n = *native_;
    if (!n.texture) return;
    // The renderer drops its pointer first; through the destructor this also keeps it from holding
    // a destroyed picture.
    if (n.owner) n.owner->forgetTexture(this);
    glDeleteTextures(1, &n.texture);
    n.texture = 0;
    n.owner = nullptr;
}

} // namespace kite
