// What every backend's renderer shares: the walk of the scene, the design-to-target mapping,
// the pixel geometry of quads and clips and the clip stack. Drawing them is each backend's
// device (engine/platform/*/).
#include "engine/media/Renderer.h"
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>
#include "engine/base/EngineServices.h"
#include "engine/media/KeptComposition.h"
#include "engine/media/Texture.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Node.h"

namespace kite {

// Rectangles that do not overlap give zero width or height, never a negative one: spans 0 to 10
// and 20 to 30 give left 20, right 10 and so width 0.
PixelRect PixelRect::intersection(const PixelRect& other) const {
    const int left = std::max(x, other.x), top = std::max(y, other.y);
    const int right = std::min(x + w, other.x + other.w), bottom = std::min(y + h, other.y + other.h);
    return PixelRect{left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// Only devices drawing in software keep pictures: a GPU draws a few quads for next to nothing.
Renderer::Renderer(std::unique_ptr<RenderDevice> device)
    : device_(std::move(device)), keepComposed_(device_->isSoftware()) {}

Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::createOffscreen(int width, int height) {
    std::unique_ptr<RenderDevice> device = EngineServices::current().getPlatform().makeOffscreenDevice(width, height);
    if (!device) return nullptr;
    return std::make_unique<Renderer>(std::move(device));
}

bool Renderer::isSoftwareGl(const std::string& glRenderer) {
    std::string lower = glRenderer;
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char may hold.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* name : {"llvmpipe", "softpipe", "swrast"})
        if (lower.find(name) != std::string::npos) return true;
    return false;
}

PixelRect Renderer::pictureRect(int width, int height) {
    const Rect vp = EngineServices::current().viewportIn(Size(static_cast<float>(width), static_cast<float>(height)));
    // Whole pixels: the picture's edge and its clip must meet without a seam.
    const int x = static_cast<int>(std::lround(vp.origin.x)), y = static_cast<int>(std::lround(vp.origin.y));
    // The size is the difference of two rounded edges, not a rounded size. With an origin of 10.4
    // and a width of 100.4 the edges round to 10 and 111, so w is 101, where rounding the width
    // alone would end one pixel short.
    const int w = static_cast<int>(std::lround(vp.origin.x + vp.size.width)) - x;
    const int h = static_cast<int>(std::lround(vp.origin.y + vp.size.height)) - y;
    return PixelRect{x, y, w, h};
}

// A skipped frame returns before the counters are reset, so the quad and batch figures still
// describe the last frame really drawn.
void Renderer::renderFrame(Node* root) {
    if (skipAsUnchanged(root)) return;
    quads_ = batches_ = 0;
    runStarted_ = false;
    runKey_ = nullptr;
    const int width = device_->targetWidth(), height = device_->targetHeight();
    targetW_ = static_cast<float>(width);
    targetH_ = static_cast<float>(height);
    const PixelRect picture = pictureRect(width, height);
    const Size design = EngineServices::current().getVisibleSize();
    const float sx = design.width > 0 ? static_cast<float>(picture.w) / design.width : 1.f;
    const float sy = design.height > 0 ? static_cast<float>(picture.h) / design.height : 1.f;
    // The negative y scale and the offset to the picture's bottom edge turn y up into y down. For
    // a 1024 x 576 design on a 1280 x 720 picture at (0, 0), both scales are 1.25, design y 0
    // lands on 720 and design y 576 on 0.
    designToTarget_ = Affine{sx, 0, 0, -sy, static_cast<float>(picture.x), static_cast<float>(picture.y + picture.h)};
    clips_.clear();
    device_->beginFrame(width, height, picture);
    // Nothing of the scene may spill onto the bars (the device clips to the picture itself).
    if (picture.w != width || picture.h != height) clips_.push_back(picture);
    if (root) {
        visit(root, Affine{}, 1.f, 1.f, 1.f, 1.f);
        root->drawOverlay(*this);
    }
    dropUnusedCompositions();
    flush();
    device_->endFrame();
    clips_.clear();
    ++frames_;
}

Quad Renderer::place(const Affine& world, float w, float h, float r, float g, float b, float a) const {
    Quad q;
    // The node's transform applies first, then the mapping to the target, so the corners below are
    // in target pixels.
    q.full = designToTarget_ * world;
    q.w = w;
    q.h = h;
    q.corners[0] = q.full.apply({0, 0});
    q.corners[1] = q.full.apply({w, 0});
    q.corners[2] = q.full.apply({w, h});
    q.corners[3] = q.full.apply({0, h});
    q.r = r;
    q.g = g;
    q.b = b;
    q.a = a;
    return q;
}

bool Renderer::onTarget(const Vec2* corners) const {
    // The visible area: the target, or the innermost clip.
    if (clips_.empty()) return quadWithin(corners, 0, 0, targetW_, targetH_);
    const PixelRect& clip = clips_.back();
    // quadWithin alone would not reject this: for a clip of no width at x = 50, a quad from 40 to
    // 60 passes, since 60 > 50 and 40 < 50.
    if (clip.empty()) return false;
    return quadWithin(corners, static_cast<float>(clip.x), static_cast<float>(clip.y),
                      static_cast<float>(clip.x + clip.w), static_cast<float>(clip.y + clip.h));
}

// Counts changes of key, so A, A, B, A makes three batches. Solids pass a null key, which is also
// runKey_'s starting value; runStarted_ is what lets a frame's first solid count.
void Renderer::countRun(const void* key) {
    if (runStarted_ && key == runKey_) return;
    runStarted_ = true;
    runKey_ = key;
    ++batches_;
}

void Renderer::drawQuad(Texture* texture, const Rect& texRect, const Affine& world, float w, float h, float r,
                        float g, float b, float a) {
    // Signing comes before the placeholder and the culling: the quad is mixed in as given, even
    // off screen, and neither the device nor the counters are touched.
    if (signing_) return signQuad(texture, texRect, world, w, h, r, g, b, a);
    if (a <= 0.f) return;
    Rect src = texRect;
    if (!pictureToDraw(texture, src)) return;
    Quad quad = place(world, w, h, r, g, b, a);
    if (!onTarget(quad.corners)) return;
    quad.texture = texture;
    quad.src = src;
    const void* run = nullptr;
    // The device names the run the quad went into; a quad it refuses is left out of the figures.
    if (!device_->drawQuad(quad, run)) return;
    ++quads_;
    countRun(run);
}

void Renderer::drawSolid(const Affine& world, float w, float h, float r, float g, float b, float a) {
    if (signing_) return signSolid(world, w, h, r, g, b, a);
    if (a <= 0.f) return;
    const Quad quad = place(world, w, h, r, g, b, a);
    if (!onTarget(quad.corners)) return;
    ++quads_;
    countRun(nullptr);
    device_->drawSolid(quad);
}

void Renderer::pushClip(const Affine& world, float w, float h) {
    if (signing_) return signClip(world, w, h);
    // Quads still queued belong to the old clip, so they must go out before it changes; popClip
    // does the same.
    device_->flush();
    const Quad quad = place(world, w, h, 1.f, 1.f, 1.f, 1.f);
    int x0, y0, x1, y1;
    // Clips are upright pixel boxes, so a turned node clips to the bounds of its corners, not to
    // its slanted edges.
    clipPixels(quad.corners, targetW_, targetH_, x0, y0, x1, y1);
    PixelRect rect{x0, y0, x1 - x0, y1 - y0};
    // Intersecting with the innermost clip is enough, as that one was already cut by those beneath
    // it.
    if (!clips_.empty()) rect = rect.intersection(clips_.back());
    clips_.push_back(rect);
    // This points into clips_, whose elements may move when a later push makes the vector grow.
    device_->setClip(&clips_.back());
}

void Renderer::popClip() {
    if (signing_) return signPopClip();
    if (clips_.empty()) return;
    device_->flush();
    clips_.pop_back();
    // On a letterboxed target the picture's own rectangle lies at the bottom of the stack, so
    // popping the last node's clip goes back to it rather than to null.
    device_->setClip(clips_.empty() ? nullptr : &clips_.back());
}

void Renderer::flush() { device_->flush(); }

void Renderer::visit(Node* node, const Affine& parent, float r, float g, float b, float a) {
    if (!node->isVisible()) return;
    const Color3B& c = node->getColor();
    a *= static_cast<float>(node->getOpacity()) / 255.f;
    // Fully transparent subtrees cannot show anything.
    if (a <= 0.f) return;
    r *= static_cast<float>(c.r) / 255.f;
    g *= static_cast<float>(c.g) / 255.f;
    b *= static_cast<float>(c.b) / 255.f;
    const Affine world = parent * node->nodeToParentTransform();
    // The depth is taken before draw(), so a clip pushed there stays on for the children drawn
    // after the node and is popped at the end. Children of negative z-order are drawn before it
    // and are not clipped by it.
    const size_t clips = clipDepth();
    // While signing, the children are walked one by one, so that a change in any visible one
    // reaches the signature.
    if (node->keepsChildrenComposed() && keepComposed_ && !signing_ && !composing_) {
        visitComposed(node, world, r, g, b, a);
        while (clipDepth() > clips) popClip();
        return;
    }
    const std::vector<Node*>& children = node->sortedChildren();
    size_t i = 0;
    // Relies on sortedChildren() being in ascending z-order: this loop stops at the first child
    // that is not negative, and the loop after draw() goes on from the same index.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) visit(children[i], world, r, g, b, a);
    node->draw(*this, world, r, g, b, a);
    for (; i < children.size(); ++i) visit(children[i], world, r, g, b, a);
    while (clipDepth() > clips) popClip();
}

namespace {

void boundsOf(const Vec2* corners, float& minX, float& minY, float& maxX, float& maxY) {
    minX = maxX = corners[0].x;
    minY = maxY = corners[0].y;
    for (int k = 1; k < 4; ++k) {
        minX = std::min(minX, corners[k].x);
        maxX = std::max(maxX, corners[k].x);
        minY = std::min(minY, corners[k].y);
        maxY = std::max(maxY, corners[k].y);
    }
}

} // namespace

// Both arguments may be replaced, so the caller must use them afterwards instead of what it passed
// in.
bool Renderer::pictureToDraw(Texture*& texture, Rect& src) {
    if (!texture) {
        texture = EngineServices::current().getTextureCache().placeholder();
        if (!texture) return false;
        src = Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height);
    }
    return texture->pixelsWide() > 0 && texture->pixelsHigh() > 0;
}

bool Renderer::quadWithin(const Vec2* corners, float left, float top, float right, float bottom) {
    float minX, minY, maxX, maxY;
    boundsOf(corners, minX, minY, maxX, maxY);
    // Bounds that merely touch an edge count as outside. The test uses the upright bounds, so a
    // turned quad may pass with only an empty corner of its bounds inside.
    if (maxX <= left || minX >= right || maxY <= top || minY >= bottom) return false;
    // Comparisons with NaN are false, so NaN bounds get past the test above; the sum is finite
    // only if all four bounds are.
    return std::isfinite(minX + maxX + minY + maxY);
}

void Renderer::clipPixels(const Vec2* corners, float targetW, float targetH, int& x0, int& y0, int& x1, int& y1) {
    float minX, minY, maxX, maxY;
    boundsOf(corners, minX, minY, maxX, maxY);
    // Clamping comes before the conversion to int, which is undefined for a float out of int's
    // range. A bound that is not finite becomes 0.
    auto clampToTarget = [](float v, float limit) { return std::isfinite(v) ? std::clamp(v, 0.f, limit) : 0.f; };
    // Rounding goes outwards, so partly covered pixels are kept: 10.2 to 20.5 gives 10 to 21. A
    // box wholly left of the target, say -50 to -10, clamps to 0 and 0 and so is empty.
    x0 = static_cast<int>(std::floor(clampToTarget(minX, targetW)));
    y0 = static_cast<int>(std::floor(clampToTarget(minY, targetH)));
    x1 = static_cast<int>(std::ceil(clampToTarget(maxX, targetW)));
    y1 = static_cast<int>(std::ceil(clampToTarget(maxY, targetH)));
}

namespace {

// FNV-1a over 64-bit words: fast, and two different frames come out alike only by a freak of chance.
constexpr uint64_t kSignatureSeed = 0xcbf29ce484222325ULL;
constexpr uint64_t kSignaturePrime = 0x100000001b3ULL;

// Mixed in ahead of each call's values, so that different kinds of call with like numbers still
// sign differently.
enum class SignedCall : uint8_t { Quad = 1, Solid, Clip, PopClip, Target };

} // namespace

void Renderer::mix(const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    size_t i = 0;
    // A word at a time: every frame signs the whole scene, and kept children sign theirs.
    for (; i + sizeof(uint64_t) <= bytes; i += sizeof(uint64_t)) {
        // Copied with memcpy because the data need not be aligned for a 64-bit read.
        uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        signature_ = (signature_ ^ word) * kSignaturePrime;
        // Multiplying carries changes only towards the higher bits; this folds the upper half back
        // into the lower.
        signature_ ^= signature_ >> 32;
    }
    for (; i < bytes; ++i) signature_ = (signature_ ^ p[i]) * kSignaturePrime;
}

void Renderer::signQuad(const Texture* texture, const Rect& src, const Affine& world, float w, float h, float r,
                        float g, float b, float a) {
    if (a <= 0.f) return;
    const SignedCall call = SignedCall::Quad;
    // The serial, not the address: a freed picture's place may be taken by another.
    const uint64_t picture = texture ? texture->serial() : 0;
    const float values[] = {src.origin.x, src.origin.y, src.size.width, src.size.height, world.a, world.b, world.c,
                            world.d, world.tx, world.ty, w, h, r, g, b, a};
    mix(&call, sizeof call);
    mix(&picture, sizeof picture);
    mix(values, sizeof values);
}

void Renderer::signSolid(const Affine& world, float w, float h, float r, float g, float b, float a) {
    if (a <= 0.f) return;
    const SignedCall call = SignedCall::Solid;
    const float values[] = {world.a, world.b, world.c, world.d, world.tx, world.ty, w, h, r, g, b, a};
    mix(&call, sizeof call);
    mix(values, sizeof values);
}

// signClips_ stands in for the real clip stack, so visit() finds and pops a node's leftover clips
// just as when drawing.
void Renderer::signClip(const Affine& world, float w, float h) {
    ++signClips_;
    const SignedCall call = SignedCall::Clip;
    const float values[] = {world.a, world.b, world.c, world.d, world.tx, world.ty, w, h};
    mix(&call, sizeof call);
    mix(values, sizeof values);
}

void Renderer::signPopClip() {
    // The count is unsigned, so an unmatched pop must not take it below zero.
    if (signClips_ > 0) --signClips_;
    const SignedCall call = SignedCall::PopClip;
    mix(&call, sizeof call);
}

// Takes the same walk as renderFrame. It restarts the signature and leaves signing off, so it must
// not be called between beginSigning and endSigning.
uint64_t Renderer::frameSignature(Node* root) {
    signature_ = kSignatureSeed;
    signClips_ = 0;
    const SignedCall call = SignedCall::Target;
    // The signed transforms are in design space, so a resize would not show in them; the target's
    // size is mixed in for that.
    const int size[] = {targetWidth(), targetHeight()};
    mix(&call, sizeof call);
    mix(size, sizeof size);
    if (root) {
        signing_ = true;
        visit(root, Affine{}, 1.f, 1.f, 1.f, 1.f);
        root->drawOverlay(*this);
        signing_ = false;
    }
    signClips_ = 0;
    return signature_;
}

// Hands the outer state to the caller, so a part can be signed amid a drawn frame. Clips are
// counted from zero, which keeps the part's pops apart from the clips outside it.
Renderer::SigningState Renderer::beginSigning() {
    const SigningState before{signing_, signature_, signClips_};
    signing_ = true;
    signature_ = kSignatureSeed;
    signClips_ = 0;
    return before;
}

uint64_t Renderer::endSigning(const SigningState& before) {
    // Taken out first, because restoring the outer state overwrites signature_.
    const uint64_t signature = signature_;
    signing_ = before.signing;
    signature_ = before.signature;
    signClips_ = before.clips;
    return signature;
}

bool Renderer::skipAsUnchanged(Node* root) {
    if (!skipUnchanged_) return false;
    const uint64_t signature = frameSignature(root);
    if (haveLastSignature_ && signature == lastSignature_) {
        ++skipped_;
        return true;
    }
    // Stored even after forgetLastFrame(), so the frame following the forced one can be skipped
    // again.
    lastSignature_ = signature;
    haveLastSignature_ = true;
    return false;
}

} // namespace kite
