#pragma once
// What the desktop backend's two devices share: the SDL renderer and its target (a window, or an
// offscreen surface drawn by SDL's software renderer), the batch of quads waiting for
// SDL_RenderGeometry, the clip, the device textures of the pictures, and reading the last frame
// back. SdlGpuDevice draws on an accelerated renderer, SdlSoftwareDevice on SDL's software one.
#include <SDL.h>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>
#include "engine/app/RunOptions.h"
#include "engine/base/Math.h"
#include "engine/platform/RenderDevice.h"

namespace kite {

class SdlRenderDevice : public RenderDevice {
public:
    // A window's device as chosen (accelerated falls back to software when it cannot be made);
    // vsync where offered. Null (and a log line) when no renderer at all can be made.
    static std::unique_ptr<SdlRenderDevice> forWindow(SDL_Window* window, RendererChoice choice = RendererChoice::Automatic);
    // An offscreen target of that pixel size, drawn in software; null (and a log line) on failure.
    static std::unique_ptr<SdlRenderDevice> offscreen(int width, int height);
    ~SdlRenderDevice() override;
    SdlRenderDevice(const SdlRenderDevice&) = delete;
    SdlRenderDevice& operator=(const SdlRenderDevice&) = delete;

    SDL_Renderer* sdl() const { return sdl_; }
    int targetWidth() const override;
    int targetHeight() const override;
    bool isOffscreen() const override { return surface_ != nullptr; }
    bool hasVsync() const override { return vsync_; }
    void setClip(const PixelRect* clip) override;
    void flush() override;
    void endFrame() override;
    bool saveScreenshot(const std::string& path) override;
    Color4B pixelAt(int x, int y) override;
    uint64_t clearsDone() const override { return clears_; }
    bool prepareTexture(Texture& texture) override;
    void forgetTexture(Texture* texture) override { textures_.erase(texture); }
    // A picture made a device texture here (dropped before the device goes).
    void trackTexture(Texture* texture) { textures_.insert(texture); }

protected:
    // Takes ownership of the renderer and the offscreen surface (null on a window).
    SdlRenderDevice(SDL_Renderer* sdl, SDL_Window* window, SDL_Surface* surface, bool vsync);
    // The start of a frame both devices make: the target's size, no clip, then (after `clear`)
    // the picture's own clip off the bars.
    void startFrame(int width, int height, const PixelRect& picture, bool clear);
    void pushVertices(SDL_Texture* tex, const Vec2* corners, const float* uv, float r, float g, float b, float a,
                      bool fan);
    // Texture coordinates of a quad's picture rectangle, corner by corner.
    static void quadUv(const Quad& quad, float* uv);
    bool hasBatch() const { return !vertices_.empty(); }
    // Fills the whole target with opaque black, whatever the clip.
    virtual void clearTarget();
    void countClear() { ++clears_; }
    // Runs a clear held back at the frame's start (software targets).
    virtual void settleClear() {}
    const std::optional<SDL_Rect>& clip() const { return clip_; }
    SDL_Surface* offscreenSurface() const { return surface_; }
    SDL_Window* window() const { return window_; }
    float targetW_ = 0, targetH_ = 0;

private:
    SDL_Surface* lastFrame();

    SDL_Renderer* sdl_ = nullptr;
    // The offscreen target (null on a window).
    SDL_Surface* surface_ = nullptr;
    SDL_Window* window_ = nullptr;
    bool vsync_ = false;
    uint64_t clears_ = 0;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* texture_ = nullptr;
    std::optional<SDL_Rect> clip_;
    std::unordered_set<Texture*> textures_;
    // Window targets: a copy of the last frame, read before present once anyone asked for it.
    SDL_Surface* kept_ = nullptr;
    bool keepFrames_ = false;
};

} // namespace kite
