// The desktop's device on an accelerated SDL renderer (see SdlGpuDevice.h).
#include "engine/platform/sdl/SdlGpuDevice.h"
#include "engine/platform/sdl/SdlTexture.h"

namespace kite {

SdlGpuDevice::SdlGpuDevice(SDL_Renderer* sdl, SDL_Window* window, bool vsync) : SdlRenderDevice(sdl, window, nullptr, vsync) {}

void SdlGpuDevice::beginFrame(int width, int height, const PixelRect& picture) {
    // The clear also paints the bars around a letterboxed picture.
    startFrame(width, height, picture, true);
}

bool SdlGpuDevice::drawQuad(const Quad& quad, const void*& run) {
    SDL_Texture* tex = SdlPicture::deviceTextureFor(*quad.texture, *this);
    if (!tex) return false;
    run = tex;
    float uv[8];
    quadUv(quad, uv);
    pushVertices(tex, quad.corners, uv, quad.r, quad.g, quad.b, quad.a, false);
    return true;
}

void SdlGpuDevice::drawSolid(const Quad& quad) {
    pushVertices(nullptr, quad.corners, nullptr, quad.r, quad.g, quad.b, quad.a, false);
}

} // namespace kite
