#include "engine/media/Renderer.h"
#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>
#include <vector>
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/media/Texture.h"
#include "engine/media/TextureCache.h"
#include "engine/scene/Node.h"

namespace kite {

struct Renderer::Batch {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    SDL_Texture* texture = nullptr;
    std::vector<SDL_Rect> clips;
    // Design points (y up) to target pixels (y down), set at the start of each frame.
    Affine designToTarget;
    float targetW = 0, targetH = 0;
    std::unordered_set<Texture*> textures;
    // NOTE: SDL's software renderer turns two-triangle rectangles into plain blits and then
    // loses rotated or mirrored texture mapping; such quads go as a fan of four triangles.
    bool softwareGeometry = false;
    // Window targets: a copy of the last frame, read before present once anyone asked for it.
    SDL_Surface* kept = nullptr;
    bool keepFrames = false;
};

namespace {

Uint8 toByte(float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

bool emptyRect(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

} // namespace

Renderer::Renderer() : batch_(std::make_unique<Batch>()) {
    batch_->vertices.reserve(4 * 1024);
    batch_->indices.reserve(6 * 1024);
}

std::unique_ptr<Renderer> Renderer::createOffscreen(int width, int height) {
    if (width <= 0 || height <= 0) {
        logf("media", "offscreen target of %d x %d pixels refused", width, height);
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        logf("media", "offscreen surface cannot be made: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    if (!sdl) {
        logf("media", "software renderer cannot be made: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    std::unique_ptr<Renderer> renderer(new Renderer());
    renderer->renderer_ = sdl;
    renderer->surface_ = surface;
    renderer->batch_->softwareGeometry = true;
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    return renderer;
}

std::unique_ptr<Renderer> Renderer::createForWindow(SDL_Window* window) {
    if (!window) return nullptr;
    // Stretched pictures look better filtered than blocky.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_Renderer* sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdl) {
        logf("media", "no accelerated renderer (%s); drawing in software", SDL_GetError());
        sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdl) {
        logf("media", "no renderer for the window: %s", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<Renderer> renderer(new Renderer());
    renderer->renderer_ = sdl;
    renderer->window_ = window;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdl, &info) == 0) {
        renderer->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        renderer->batch_->softwareGeometry = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    return renderer;
}

Renderer::~Renderer() {
    // Our textures die with the SDL renderer: tell their pictures first.
    std::vector<Texture*> textures(batch_->textures.begin(), batch_->textures.end());
    for (Texture* t : textures) t->invalidate();
    if (batch_->kept) SDL_FreeSurface(batch_->kept);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void Renderer::trackTexture(Texture* t) { batch_->textures.insert(t); }

void Renderer::forgetTexture(Texture* t) { batch_->textures.erase(t); }

int Renderer::targetWidth() const {
    if (surface_) return surface_->w;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int Renderer::targetHeight() const {
    if (surface_) return surface_->h;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void Renderer::renderFrame(Node* root) {
    Batch& b = *batch_;
    quads_ = batches_ = 0;
    b.targetW = static_cast<float>(targetWidth());
    b.targetH = static_cast<float>(targetHeight());
    const Size design = Director::getInstance()->getVisibleSize();
    const float sx = design.width > 0 ? b.targetW / design.width : 1.f;
    const float sy = design.height > 0 ? b.targetH / design.height : 1.f;
    b.designToTarget = Affine{sx, 0, 0, -sy, 0, b.targetH};

    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (root) visit(root, Affine{}, 1.f, 1.f, 1.f, 1.f);
    flush();
    b.clips.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);

    if (window_ && b.keepFrames) {
        const int w = static_cast<int>(b.targetW), h = static_cast<int>(b.targetH);
        if (!b.kept || b.kept->w != w || b.kept->h != h) {
            if (b.kept) SDL_FreeSurface(b.kept);
            b.kept = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        }
        if (b.kept) SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, b.kept->pixels, b.kept->pitch);
    }
    // Also runs the queued commands of the software renderer into the offscreen surface.
    SDL_RenderPresent(renderer_);
    ++frames_;
}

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
    const size_t clipDepth = batch_->clips.size();
    const std::vector<Node*>& children = node->sortedChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) visit(children[i], world, r, g, b, a);
    node->draw(*this, world, r, g, b, a);
    for (; i < children.size(); ++i) visit(children[i], world, r, g, b, a);
    while (batch_->clips.size() > clipDepth) popClip();
}

void Renderer::pushVertices(SDL_Texture* tex, const Vec2* corners, const float* uv, float r, float g, float b,
                            float a, bool plain) {
    Batch& bt = *batch_;
    // The visible area: the target, or the innermost clip.
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (int k = 1; k < 4; ++k) {
        minX = std::min(minX, corners[k].x);
        maxX = std::max(maxX, corners[k].x);
        minY = std::min(minY, corners[k].y);
        maxY = std::max(maxY, corners[k].y);
    }
    float left = 0, top = 0, right = bt.targetW, bottom = bt.targetH;
    if (!bt.clips.empty()) {
        const SDL_Rect& clip = bt.clips.back();
        if (emptyRect(clip)) return;
        left = static_cast<float>(clip.x);
        top = static_cast<float>(clip.y);
        right = static_cast<float>(clip.x + clip.w);
        bottom = static_cast<float>(clip.y + clip.h);
    }
    if (maxX <= left || minX >= right || maxY <= top || minY >= bottom) return;
    if (!std::isfinite(minX + maxX + minY + maxY)) return;

    if (tex != bt.texture && !bt.vertices.empty()) flush();
    bt.texture = tex;
    const SDL_Color color{toByte(r), toByte(g), toByte(b), toByte(a)};
    const int base = static_cast<int>(bt.vertices.size());
    for (int k = 0; k < 4; ++k) {
        SDL_Vertex v;
        v.position = SDL_FPoint{corners[k].x, corners[k].y};
        v.color = color;
        v.tex_coord = uv ? SDL_FPoint{uv[2 * k], uv[2 * k + 1]} : SDL_FPoint{0.f, 0.f};
        bt.vertices.push_back(v);
    }
    if (plain || !bt.softwareGeometry) {
        for (int idx : {0, 1, 2, 0, 2, 3}) bt.indices.push_back(base + idx);
    } else {
        SDL_Vertex centre = bt.vertices[base];
        centre.position = SDL_FPoint{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
        if (uv) centre.tex_coord = SDL_FPoint{(uv[0] + uv[4]) * 0.5f, (uv[1] + uv[5]) * 0.5f};
        bt.vertices.push_back(centre);
        for (int idx : {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0}) bt.indices.push_back(base + idx);
    }
    ++quads_;
}

void Renderer::drawQuad(Texture* texture, const Rect& texRect, const Affine& world, float w, float h, float r,
                        float g, float b, float a) {
    if (a <= 0.f) return;
    Rect src = texRect;
    if (!texture) {
        texture = Director::getInstance()->getTextureCache().placeholder();
        if (!texture) return;
        src = Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height);
    }
    if (texture->pixelsWide() <= 0 || texture->pixelsHigh() <= 0) return;
    const Affine full = batch_->designToTarget * world;
    // Corners counter-clockwise from the node's bottom-left.
    const Vec2 corners[4] = {full.apply({0, 0}), full.apply({w, 0}), full.apply({w, h}), full.apply({0, h})};
    const float tw = static_cast<float>(texture->pixelsWide()), th = static_cast<float>(texture->pixelsHigh());
    const float u0 = src.origin.x / tw, u1 = (src.origin.x + src.size.width) / tw;
    // Texture space runs downwards: the node's bottom edge is the rectangle's lower edge.
    const float vBottom = (src.origin.y + src.size.height) / th, vTop = src.origin.y / th;
    const float uv[8] = {u0, vBottom, u1, vBottom, u1, vTop, u0, vTop};
    SDL_Texture* tex = texture->sdlTextureFor(*this);
    if (!tex) return;
    // Upright and not mirrored: the target's y runs down, so d < 0 is the upright case.
    const bool plain = full.b == 0.f && full.c == 0.f && full.a > 0.f && full.d < 0.f && src.size.width > 0.f &&
                       src.size.height > 0.f;
    pushVertices(tex, corners, uv, r, g, b, a, plain);
}

void Renderer::drawSolid(const Affine& world, float w, float h, float r, float g, float b, float a) {
    if (a <= 0.f) return;
    const Affine full = batch_->designToTarget * world;
    const Vec2 corners[4] = {full.apply({0, 0}), full.apply({w, 0}), full.apply({w, h}), full.apply({0, h})};
    pushVertices(nullptr, corners, nullptr, r, g, b, a, true);
}

void Renderer::pushClip(const Affine& world, float w, float h) {
    flush();
    Batch& b = *batch_;
    const Affine full = b.designToTarget * world;
    const Vec2 corners[4] = {full.apply({0, 0}), full.apply({w, 0}), full.apply({w, h}), full.apply({0, h})};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    auto clampToTarget = [](float v, float limit) { return std::isfinite(v) ? std::clamp(v, 0.f, limit) : 0.f; };
    const int x0 = static_cast<int>(std::floor(clampToTarget(minX, b.targetW)));
    const int y0 = static_cast<int>(std::floor(clampToTarget(minY, b.targetH)));
    const int x1 = static_cast<int>(std::ceil(clampToTarget(maxX, b.targetW)));
    const int y1 = static_cast<int>(std::ceil(clampToTarget(maxY, b.targetH)));
    SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
    if (!b.clips.empty()) {
        SDL_Rect inter;
        if (!SDL_IntersectRect(&rect, &b.clips.back(), &inter)) inter = SDL_Rect{0, 0, 0, 0};
        rect = inter;
    }
    b.clips.push_back(rect);
    if (!emptyRect(rect)) SDL_RenderSetClipRect(renderer_, &rect);
}

void Renderer::popClip() {
    Batch& b = *batch_;
    if (b.clips.empty()) return;
    flush();
    b.clips.pop_back();
    if (b.clips.empty() || emptyRect(b.clips.back()))
        SDL_RenderSetClipRect(renderer_, nullptr);
    else
        SDL_RenderSetClipRect(renderer_, &b.clips.back());
}

void Renderer::flush() {
    Batch& b = *batch_;
    if (b.vertices.empty()) return;
    SDL_RenderGeometry(renderer_, b.texture, b.vertices.data(), static_cast<int>(b.vertices.size()),
                       b.indices.data(), static_cast<int>(b.indices.size()));
    ++batches_;
    b.vertices.clear();
    b.indices.clear();
}

SDL_Surface* Renderer::lastFrame() {
    if (surface_) return surface_;
    Batch& b = *batch_;
    if (!b.keepFrames) {
        // First request on a window: read what is there now, keep every frame from now on.
        b.keepFrames = true;
        const int w = targetWidth(), h = targetHeight();
        if (b.kept) SDL_FreeSurface(b.kept);
        b.kept = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (b.kept) SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, b.kept->pixels, b.kept->pitch);
    }
    return b.kept;
}

bool Renderer::saveScreenshot(const std::string& path) {
    SDL_Surface* frame = lastFrame();
    if (!frame) {
        logf("media", "screenshot %s: no frame to save", path.c_str());
        return false;
    }
    if (IMG_SavePNG(frame, path.c_str()) != 0) {
        logf("media", "screenshot %s cannot be written: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

Color4B Renderer::pixelAt(int x, int y) {
    SDL_Surface* frame = lastFrame();
    if (!frame || x < 0 || y < 0 || x >= frame->w || y >= frame->h) return Color4B{0, 0, 0, 0};
    const auto* row = static_cast<const Uint8*>(frame->pixels) + y * frame->pitch;
    Uint32 pixel;
    std::memcpy(&pixel, row + x * 4, sizeof pixel);
    Color4B c;
    SDL_GetRGBA(pixel, frame->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

} // namespace kite
