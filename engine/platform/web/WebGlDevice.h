#pragma once
// The browser backend's device: WebGL (2, else 1) on the page's canvas. Quads are batched into
// one vertex buffer and drawn with one call per run of quads of one picture (solid rectangles
// use a white picture of their own); clipping is the GL scissor. Blending is straight alpha, as
// on the desktop.
#include <GLES2/gl2.h>
#include <emscripten/html5.h>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>
#include "engine/platform/RenderDevice.h"

namespace kite {

class WebGlDevice final : public RenderDevice {
public:
    // The WebGL canvas of the page (CSS selector); null (and a log line) when no WebGL context
    // can be had.
    static std::unique_ptr<WebGlDevice> forCanvas(const std::string& selector);
    ~WebGlDevice() override;
    WebGlDevice(const WebGlDevice&) = delete;
    WebGlDevice& operator=(const WebGlDevice&) = delete;

    // The view's frame, which follows the canvas (the page says when it resizes it): no canvas
    // lookup in the page each frame. The canvas's own size before there is a view.
    int targetWidth() const override;
    int targetHeight() const override;
    bool isOffscreen() const override { return false; }
    bool isSoftware() const override { return false; }
    // Frames are paced by the browser's animation frames, not by a present that waits.
    bool hasVsync() const override { return false; }
    void beginFrame(int width, int height, const PixelRect& picture) override;
    bool drawQuad(const Quad& quad, const void*& run) override;
    void drawSolid(const Quad& quad) override;
    void setClip(const PixelRect* clip) override;
    void flush() override;
    void endFrame() override;
    // The page's canvas is photographed by the browser, not here.
    bool saveScreenshot(const std::string& path) override;
    Color4B pixelAt(int x, int y) override;
    uint64_t clearsDone() const override { return clears_; }
    bool prepareTexture(Texture& texture) override;
    void forgetTexture(Texture* texture) override { textures_.erase(texture); }
    // Nothing is kept as drawn on a GPU.
    void setPictureCaching(bool) override {}
    size_t cachedPictureBytes() const override { return 0; }
    uint64_t cachedPicturesMade() const override { return 0; }
    // A picture made a GL texture here (dropped before the device goes).
    void trackTexture(Texture* texture) { textures_.insert(texture); }

private:
    struct Vertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
    };
    WebGlDevice() = default;
    void canvasSize(int& width, int& height) const;
    void push(GLuint texture, const Quad& quad, const float* uv);
    void applyScissor() const;

    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    std::string canvas_;
    GLuint program_ = 0, vbo_ = 0, ibo_ = 0;
    GLint targetUniform_ = -1;
    GLuint white_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<uint16_t> indices_;
    GLuint texture_ = 0;
    std::optional<PixelRect> clip_;
    float targetW_ = 0, targetH_ = 0;
    // The viewport and the shader's target size as last set: set again only on a change.
    int viewportW_ = -1, viewportH_ = -1;
    uint64_t clears_ = 0;
    std::unordered_set<Texture*> textures_;
};

} // namespace kite
