#pragma once
// A target of a given size that keeps no pixels: every call is counted and nothing drawn.
#include "engine/platform/RenderDevice.h"
#include "engine/platform/null/NullCounts.h"

namespace kite {

class NullRenderDevice final : public RenderDevice {
public:
    NullRenderDevice(NullCounts& counts, int width, int height) : counts_(counts), width_(width), height_(height) {}

    int targetWidth() const override { return width_; }
    int targetHeight() const override { return height_; }
    bool isOffscreen() const override { return true; }
    // Nothing draws, in software or otherwise.
    bool isSoftware() const override { return false; }
    bool hasVsync() const override { return false; }
    void beginFrame(int, int, const PixelRect&) override {
        ++counts_.framesBegun;
        ++counts_.clears;
    }
    // Every quad is a batch of its picture.
    bool drawQuad(const Quad& quad, const void*& run) override {
        ++counts_.quads;
        run = quad.texture;
        return true;
    }
    void drawSolid(const Quad&) override { ++counts_.solids; }
    void setClip(const PixelRect*) override { ++counts_.clips; }
    void flush() override { ++counts_.flushes; }
    void endFrame() override { ++counts_.framesShown; }
    // There is no frame to read.
    bool saveScreenshot(const std::string& path) override;
    Color4B pixelAt(int, int) override {
        ++counts_.pixelReads;
        return Color4B{0, 0, 0, 0};
    }
    uint64_t clearsDone() const override { return counts_.clears; }
    bool prepareTexture(Texture&) override {
        ++counts_.texturesPrepared;
        return true;
    }
    void forgetTexture(Texture*) override { ++counts_.texturesDropped; }
    void setPictureCaching(bool) override {}
    size_t cachedPictureBytes() const override { return 0; }
    uint64_t cachedPicturesMade() const override { return 0; }

private:
    NullCounts& counts_;
    int width_, height_;
};

} // namespace kite
