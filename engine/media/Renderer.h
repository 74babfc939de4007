#pragma once
// Walks the running scene every drawn frame (z-order, full transform chain, colour and opacity
// multiplied down, hidden subtrees skipped, quads entirely off screen skipped) and draws batched
// quads onto its target. Each platform backend implements the drawing behind it (its devices, in
// engine/platform/<backend>/): the desktop's on a GPU or in software, onto a window or an
// offscreen picture; the browser's onto the page's canvas, one draw call per run of quads of one
// picture. The walk, the culling, the design-to-target mapping and the clip stack are this
// class's; drawing is the backend's RenderDevice (engine/platform/RenderDevice.h).
//
// Drawing order of one node: its children of negative z-order, then the node itself, then the
// rest of its children (each group by z-order, equal z in order of addition). The design area
// (EngineServices::getVisibleSize, 1024 x 576) is placed on the target by the view's policy, y up:
// stretched over all of it (exact fit), or letterboxed with black bars that nothing draws on.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>
#include "engine/base/Math.h"
#include "engine/platform/RenderDevice.h"

namespace kite {

class Node;
class Texture;

class Renderer {
public:
    // Draws onto the backend's device (a window's, a canvas's, an offscreen one).
    explicit Renderer(std::unique_ptr<RenderDevice> device);
    // The running backend's offscreen target of the given pixel size (no display needed); null
    // (and a log line) on failure or where the backend has none.
    static std::unique_ptr<Renderer> createOffscreen(int width, int height);
    // True when the OpenGL renderer name is one of Mesa's software rasterisers.
    static bool isSoftwareGl(const std::string& glRenderer);
    bool isSoftware() const { return device_->isSoftware(); }
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    RenderDevice& device() const { return *device_; }
    int targetWidth() const { return device_->targetWidth(); }
    int targetHeight() const { return device_->targetHeight(); }
    bool isOffscreen() const { return device_->isOffscreen(); }
    bool hasVsync() const { return device_->hasVsync(); }

    // Clears, draws the tree rooted at `root` (null: only clears), and presents.
    void renderFrame(Node* root);
    // Windows: a frame that would come out exactly as the last one drawn (same quads, places,
    // colours, clips and target size) is neither drawn nor presented; the target keeps showing
    // it. A paused match or a still menu then costs only the walk that tells.
    void setSkipUnchangedFrames(bool on) { skipUnchanged_ = on; }
    // The target lost what it showed (the window was uncovered or resized): the next frame is
    // drawn whatever it holds.
    void forgetLastFrame() { haveLastSignature_ = false; }
    uint64_t framesSkipped() const { return skipped_; }
    // What the frame of `root` would draw, as one number (what the skip compares).
    uint64_t frameSignature(Node* root);
    // Quad of a texture rectangle (pixels, y down) placed by `world` over the box (0,0)-(w,h) in
    // node space; colour 0..1. Batches consecutive quads of the same texture. A rectangle with a
    // negative width or height shows the picture mirrored on that axis. A null texture draws
    // the placeholder picture.
    void drawQuad(Texture* texture, const Rect& texRect, const Affine& world, float w, float h,
                  float r, float g, float b, float a);
    // A filled rectangle (panels' background colour).
    void drawSolid(const Affine& world, float w, float h, float r, float g, float b, float a);
    // Clip to the node-space box (scroll views); nested clips intersect. A clip pushed from a
    // node's draw() is popped by the renderer once that node's subtree is drawn.
    void pushClip(const Affine& world, float w, float h);
    void popClip();
    void flush();

    // Saves the last drawn frame to a PNG file; false (and a log line) on failure.
    bool saveScreenshot(const std::string& path) { return device_->saveScreenshot(path); }
    // RGBA of one pixel of the last drawn frame, in target pixels (y downwards); (0,0,0,0)
    // outside the target.
    Color4B pixelAt(int x, int y) { return device_->pixelAt(x, y); }

    // Figures of the last drawn frame: quads drawn (after culling), and batches, the runs of
    // consecutive quads of one picture (each one draw call on a GPU target).
    uint64_t quadsDrawn() const { return quads_; }
    uint64_t batchesDrawn() const { return batches_; }
    uint64_t framesDrawn() const { return frames_; }
    // Times the target was cleared: a frame whose opaque pictures cover it needs no clear.
    uint64_t clearsDone() const { return device_->clearsDone(); }

    // Children of a node that keeps them composed (Node::setKeepsChildrenComposed): on by
    // default on devices that can keep pictures (software ones); elsewhere, and off, they are
    // drawn every frame, to the same pixels.
    void setKeepingComposedChildren(bool on) { keepComposed_ = on; }
    bool isKeepingComposedChildren() const { return keepComposed_; }
    // Times a kept picture was drawn anew, and times one was drawn onto the target.
    uint64_t keptPicturesComposed() const { return keptComposed_; }
    uint64_t keptPicturesShown() const { return keptShown_; }

    // Software targets: pictures kept as drawn (scaled, tinted, turned), on by default; off draws
    // every picture straight from its source (the reference the kept ones are checked against).
    void setPictureCaching(bool on) { device_->setPictureCaching(on); }
    // Bytes of pixels kept that way, and how many such pictures were made so far.
    size_t cachedPictureBytes() const { return device_->cachedPictureBytes(); }
    uint64_t cachedPicturesMade() const { return device_->cachedPicturesMade(); }
    // Puts a picture on the device now instead of at its first draw; false when it cannot be.
    bool prepareTexture(Texture& texture) { return device_->prepareTexture(texture); }

private:
    void visit(Node* node, const Affine& parent, float r, float g, float b, float a);
    // The picture a quad draws: a null one becomes the placeholder (its whole rectangle in src);
    // false when there is nothing to draw.
    static bool pictureToDraw(Texture*& texture, Rect& src);
    // Whether any of the quad lies inside the box (and its corners are finite numbers).
    static bool quadWithin(const Vec2* corners, float left, float top, float right, float bottom);
    // The whole pixels a clip quad covers, within the target: x0 <= x < x1, y0 <= y < y1.
    static void clipPixels(const Vec2* corners, float targetW, float targetH, int& x0, int& y0, int& x1, int& y1);
    // The target pixels the design area covers (the view's viewport, in whole pixels).
    static PixelRect pictureRect(int width, int height);
    // The quad of the node-space box (0,0)-(w,h) on the target.
    Quad place(const Affine& world, float w, float h, float r, float g, float b, float a) const;
    // The quad against the target or the innermost clip.
    bool onTarget(const Vec2* corners) const;
    size_t clipDepth() const { return signing_ ? signClips_ : clips_.size(); }
    // A run is keyed by what the device batches by.
    void countRun(const void* key);
    // The skip of an unchanged frame: true when `root` draws as the last frame did (then counted
    // as skipped); otherwise its signature is kept for the next frame.
    bool skipAsUnchanged(Node* root);
    // While signing, the draw calls only feed the signature.
    void signQuad(const Texture* texture, const Rect& src, const Affine& world, float w, float h, float r,
                  float g, float b, float a);
    void signSolid(const Affine& world, float w, float h, float r, float g, float b, float a);
    void signClip(const Affine& world, float w, float h);
    void signPopClip();
    void mix(const void* data, size_t bytes);
    // Children kept composed (engine/media/ComposedChildren.cpp).
    struct Composition;
    void visitComposed(Node* node, const Affine& world, float r, float g, float b, float a);
    // Signing what one part (a child's subtree, or a node's own picture) would draw, as one
    // number, in the middle of drawing a frame: begin, draw the part, end (the signature).
    struct SigningState {
        bool signing;
        uint64_t signature;
        size_t clips;
    };
    SigningState beginSigning();
    uint64_t endSigning(const SigningState& before);
    // Compositions not drawn in the frame just drawn are dropped (their nodes may be gone).
    void dropUnusedCompositions();

    std::unique_ptr<RenderDevice> device_;
    // Design points (y up) to target pixels (y down), and the target's size, set each frame.
    Affine designToTarget_;
    float targetW_ = 0, targetH_ = 0;
    // The clips held, innermost last (the first may be the picture's own, off the bars).
    std::vector<PixelRect> clips_;
    const void* runKey_ = nullptr;
    bool runStarted_ = false;
    uint64_t quads_ = 0, batches_ = 0, frames_ = 0;
    bool skipUnchanged_ = false;
    bool signing_ = false;
    bool haveLastSignature_ = false;
    size_t signClips_ = 0;
    uint64_t signature_ = 0, lastSignature_ = 0, skipped_ = 0;
    bool keepComposed_ = false;
    // While parts are drawn into a kept picture: nested compositions draw as usual.
    bool composing_ = false;
    uint64_t keptComposed_ = 0, keptShown_ = 0;
    std::unordered_map<const Node*, std::unique_ptr<Composition>> compositions_;
};

} // namespace kite
