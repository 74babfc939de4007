#pragma once
// The browser backend's pictures: decoded with stb_image, kept as RGBA pixels until their
// first draw puts them on the WebGL device.
#include <GLES2/gl2.h>
#include <cstdint>

namespace kite {

class Renderer;
class Texture;

namespace web {

// A new GL texture holding the pixels (linear filtering, clamped edges); 0 on failure.
GLuint uploadTexture(const uint8_t* rgba, int width, int height);
// The GL texture of a picture for the renderer (made on first use); 0 when it cannot be made.
GLuint textureFor(Texture& texture, Renderer& renderer);

} // namespace web
} // namespace kite
