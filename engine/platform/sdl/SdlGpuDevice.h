#pragma once
// The desktop's device on an accelerated SDL renderer: every quad is two triangles of one
// SDL_RenderGeometry batch per run of one picture.
#include "engine/platform/sdl/SdlRenderDevice.h"

namespace kite {

class SdlGpuDevice final : public SdlRenderDevice {
public:
    SdlGpuDevice(SDL_Renderer* sdl, SDL_Window* window, bool vsync);

    bool isSoftware() const override { return false; }
    void beginFrame(int width, int height, const PixelRect& picture) override;
    bool drawQuad(const Quad& quad, const void*& run) override;
    void drawSolid(const Quad& quad) override;
    // Nothing is kept as drawn on a GPU.
    void setPictureCaching(bool) override {}
    size_t cachedPictureBytes() const override { return 0; }
    uint64_t cachedPicturesMade() const override { return 0; }
};

} // namespace kite
