#pragma once
// What a backend draws with: one target (a window, an offscreen picture, a page's canvas) that
// takes batched quads, clips and a present, and reads its pixels back. The Renderer above it walks
// the scene, culls, maps design points to target pixels and keeps the clip stack; a device only
// draws what it is handed, in target pixels (y down).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include "engine/base/Math.h"
#include "engine/platform/KeptPicture.h"

namespace kite {

class Texture;

// Whole target pixels, origin top-left.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    // The part of this rectangle inside `other` (empty when they do not meet).
    PixelRect intersection(const PixelRect& other) const;
    bool operator==(const PixelRect&) const = default;
};

// One quad placed on the target.
struct Quad {
    // The picture and its rectangle in points (y down; a negative side mirrors). Null for a solid.
    Texture* texture = nullptr;
    Rect src;
    // Node space to target pixels, and the node-space box (0,0)-(w,h) it places.
    Affine full;
    float w = 0, h = 0;
    // The box's corners in target pixels, counter-clockwise from the node's bottom-left.
    Vec2 corners[4];
    // Colour and opacity, 0..1.
    float r = 1, g = 1, b = 1, a = 1;
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    virtual int targetWidth() const = 0;
    virtual int targetHeight() const = 0;
    virtual bool isOffscreen() const = 0;
    // Draws in software (the processor writes the pixels).
    virtual bool isSoftware() const = 0;
    virtual bool hasVsync() const = 0;

    // A frame on a target of that size whose design area covers `picture`; what lies outside it
    // (letterbox bars) is cleared to black and never drawn on.
    virtual void beginFrame(int width, int height, const PixelRect& picture) = 0;
    // A textured quad on the target. False when nothing was drawn; otherwise `run` is the key of
    // the batch it joined (quads of one key in a row are one draw call).
    virtual bool drawQuad(const Quad& quad, const void*& run) = 0;
    // A filled rectangle (quad.texture is null).
    virtual void drawSolid(const Quad& quad) = 0;
    // What is drawn from now on is cut to `clip` (null: the whole target).
    virtual void setClip(const PixelRect* clip) = 0;
    // Draws what is batched.
    virtual void flush() = 0;
    // Finishes the frame and shows it.
    virtual void endFrame() = 0;

    // The last frame: saved as a PNG file (false and a log line on failure), and one pixel's RGBA
    // ((0,0,0,0) outside the target).
    virtual bool saveScreenshot(const std::string& path) = 0;
    virtual Color4B pixelAt(int x, int y) = 0;
    // Times the target was cleared.
    virtual uint64_t clearsDone() const = 0;

    // The device's copy of a picture: made now rather than at its first draw (false when it
    // cannot be made); forgotten when the picture drops it.
    virtual bool prepareTexture(Texture& texture) = 0;
    virtual void forgetTexture(Texture* texture) = 0;

    // Devices that keep pictures as drawn (scaled, tinted, turned): on or off, bytes and count.
    virtual void setPictureCaching(bool on) = 0;
    virtual size_t cachedPictureBytes() const = 0;
    virtual uint64_t cachedPicturesMade() const = 0;

    // Devices that keep pictures of still parts of a frame (Node::setKeepsChildrenComposed): a
    // new one (null where pictures are not kept: the parts are then drawn every frame); drawing
    // `drawParts` into it instead of the target (false when what it drew will be drawn otherwise
    // next frame, once the pictures it met are kept); drawing it onto the target.
    virtual std::unique_ptr<KeptPicture> newKeptPicture() { return nullptr; }
    virtual bool composeKept(KeptPicture&, const std::function<void()>& drawParts) {
        drawParts();
        return false;
    }
    virtual void showKept(const KeptPicture&) {}
};

} // namespace kite
