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

} // namespace kite
