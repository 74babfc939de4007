// What every backend's renderer shares: the walk of the scene and the pixel geometry of quads
// and clips. Drawing them is each backend's own (engine/platform/*/).
#include "engine/media/Renderer.h"
#include <algorithm>
#include <cmath>
#include <vector>
#include "engine/base/EngineServices.h"
#include "engine/media/Texture.h"
#include "engine/media/TextureCache.h"
#include "engine/scene/Node.h"

namespace kite {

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
    const size_t clips = clipDepth();
    const std::vector<Node*>& children = node->sortedChildren();
    size_t i = 0;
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
    if (maxX <= left || minX >= right || maxY <= top || minY >= bottom) return false;
    return std::isfinite(minX + maxX + minY + maxY);
}

void Renderer::clipPixels(const Vec2* corners, float targetW, float targetH, int& x0, int& y0, int& x1, int& y1) {
    float minX, minY, maxX, maxY;
    boundsOf(corners, minX, minY, maxX, maxY);
    auto clampToTarget = [](float v, float limit) { return std::isfinite(v) ? std::clamp(v, 0.f, limit) : 0.f; };
    x0 = static_cast<int>(std::floor(clampToTarget(minX, targetW)));
    y0 = static_cast<int>(std::floor(clampToTarget(minY, targetH)));
    x1 = static_cast<int>(std::ceil(clampToTarget(maxX, targetW)));
    y1 = static_cast<int>(std::ceil(clampToTarget(maxY, targetH)));
}

namespace {

// FNV-1a, 64 bits: fast, and two different frames come out alike only by a freak of chance.
constexpr uint64_t kSignatureSeed = 0xcbf29ce484222325ULL;
constexpr uint64_t kSignaturePrime = 0x100000001b3ULL;

enum class SignedCall : uint8_t { Quad = 1, Solid, Clip, PopClip, Target };

} // namespace

void Renderer::mix(const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i) signature_ = (signature_ ^ p[i]) * kSignaturePrime;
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

void Renderer::signClip(const Affine& world, float w, float h) {
    ++signClips_;
    const SignedCall call = SignedCall::Clip;
    const float values[] = {world.a, world.b, world.c, world.d, world.tx, world.ty, w, h};
    mix(&call, sizeof call);
    mix(values, sizeof values);
}

void Renderer::signPopClip() {
    if (signClips_ > 0) --signClips_;
    const SignedCall call = SignedCall::PopClip;
    mix(&call, sizeof call);
}

uint64_t Renderer::frameSignature(Node* root) {
    signature_ = kSignatureSeed;
    signClips_ = 0;
    const SignedCall call = SignedCall::Target;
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

bool Renderer::skipAsUnchanged(Node* root) {
    if (!skipUnchanged_) return false;
    const uint64_t signature = frameSignature(root);
    if (haveLastSignature_ && signature == lastSignature_) {
        ++skipped_;
        return true;
    }
    lastSignature_ = signature;
    haveLastSignature_ = true;
    return false;
}

} // namespace kite
