// The desktop backend's renderer: SDL2 (SDL_RenderGeometry on a GPU, blits on the software
// renderer); see Renderer.h.
#include "engine/platform/sdl/SdlRenderDevice.h"
#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/io/RegularFile.h"
#include "engine/platform/sdl/DrawnPictureCache.h"
#include "engine/platform/sdl/SdlTexture.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/sdl/GpuDevices.h"
#include "engine/scene/Node.h"

namespace kite {

namespace {

Uint8 toByte(float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

bool emptyRect(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

} // namespace

Renderer::Renderer() : device_(std::make_unique<Device>(*this)) {
    device_->vertices.reserve(4 * 1024);
    device_->indices.reserve(6 * 1024);
}

std::unique_ptr<Renderer> Renderer::createOffscreen(int width, int height) {
    if (width <= 0 || height <= 0) {
        logError("media", "offscreen target of %d x %d pixels refused", width, height);
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SdlPicture::kPixelFormat);
    if (!surface) {
        logError("media", "offscreen surface cannot be made: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    if (!sdl) {
        logError("media", "software renderer cannot be made: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    std::unique_ptr<Renderer> renderer(new Renderer());
    renderer->device_->sdl = sdl;
    renderer->device_->surface = surface;
    renderer->offscreen_ = true;
    renderer->device_->software = true;
    renderer->device_->looks = std::make_unique<DrawnPictureCache>(sdl);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    return renderer;
}

namespace {

// The name of the OpenGL implementation behind an SDL renderer, or "" when it is not OpenGL.
std::string glRendererName(SDL_Renderer* sdl) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdl, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0) return "";
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

} // namespace

bool Renderer::isSoftwareGl(const std::string& glRenderer) {
    std::string lower = glRenderer;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* name : {"llvmpipe", "softpipe", "swrast"})
        if (lower.find(name) != std::string::npos) return true;
    return false;
}

std::unique_ptr<Renderer> Renderer::Device::forWindow(SDL_Window* window, RendererChoice choice) {
    if (!window) return nullptr;
    // Stretched pictures look better filtered than blocky.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_Renderer* sdl = nullptr;
    if (choice == RendererChoice::Automatic && !hasGpuDevice()) {
        logf("media", "no GPU device: drawing in software");
        choice = RendererChoice::Software;
    }
    if (choice != RendererChoice::Software) {
        sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!sdl) logWarning("media", "no accelerated renderer (%s); drawing in software", SDL_GetError());
    }
    if (sdl && choice == RendererChoice::Automatic) {
        const std::string gl = glRendererName(sdl);
        if (isSoftwareGl(gl)) {
            logf("media", "OpenGL is %s, a software rasteriser: drawing in software", gl.c_str());
            SDL_DestroyRenderer(sdl);
            sdl = nullptr;
        }
    }
    if (!sdl) {
        // NOTE: without this SDL backs the window surface itself with OpenGL (on a software
        // rasteriser that alone costs most of a core).
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdl) {
        logError("media", "no renderer for the window: %s", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<Renderer> renderer(new Renderer());
    renderer->device_->sdl = sdl;
    renderer->device_->window = window;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdl, &info) == 0) {
        renderer->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        renderer->device_->software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        logf("media", "window renderer: %s%s", info.name, renderer->vsync_ ? ", vsync" : "");
    }
    if (renderer->device_->software) renderer->device_->looks = std::make_unique<DrawnPictureCache>(sdl);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    return renderer;
}

bool Renderer::isSoftware() const { return device_->software; }

Renderer::~Renderer() {
    // Our textures die with the SDL renderer: tell their pictures first.
    std::vector<Texture*> textures(device_->textures.begin(), device_->textures.end());
    for (Texture* t : textures) t->invalidate();
    if (device_->kept) SDL_FreeSurface(device_->kept);
    device_->looks.reset();
    if (device_->sdl) SDL_DestroyRenderer(device_->sdl);
    if (device_->surface) SDL_FreeSurface(device_->surface);
}

void Renderer::trackTexture(Texture* t) { device_->textures.insert(t); }

void Renderer::forgetTexture(Texture* t) { device_->textures.erase(t); }

int Renderer::targetWidth() const {
    if (device_->surface) return device_->surface->w;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(device_->sdl, &w, &h);
    return w;
}

int Renderer::targetHeight() const {
    if (device_->surface) return device_->surface->h;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(device_->sdl, &w, &h);
    return h;
}

void Renderer::renderFrame(Node* root) {
    if (skipAsUnchanged(root)) return;
    Device& b = *device_;
    quads_ = batches_ = 0;
    b.runStarted = false;
    b.runTexture = nullptr;
    b.targetW = static_cast<float>(targetWidth());
    b.targetH = static_cast<float>(targetHeight());
    const SDL_Rect viewport = device_->pictureRect();
    const Size design = Director::getInstance()->getVisibleSize();
    const float sx = design.width > 0 ? static_cast<float>(viewport.w) / design.width : 1.f;
    const float sy = design.height > 0 ? static_cast<float>(viewport.h) / design.height : 1.f;
    b.designToTarget = Affine{sx, 0, 0, -sy, static_cast<float>(viewport.x), static_cast<float>(viewport.y + viewport.h)};

    SDL_RenderSetClipRect(device_->sdl, nullptr);
    b.opaqueCopies.clear();
    if (b.looks) b.looks->newFrame();
    // The clear also paints the bars around a letterboxed picture.
    b.clearPending = b.software;
    if (!b.clearPending) device_->clearTarget();
    if (viewport.w != static_cast<int>(b.targetW) || viewport.h != static_cast<int>(b.targetH)) {
        // Nothing of the scene may spill onto the bars (and no copy is held back to skip the
        // clear: it would not cover them).
        b.clips.push_back(viewport);
        SDL_RenderSetClipRect(device_->sdl, &viewport);
    }
    if (root) {
        visit(root, Affine{}, 1.f, 1.f, 1.f, 1.f);
        root->drawOverlay(*this);
    }
    flush();
    device_->settleClear();
    b.clips.clear();
    SDL_RenderSetClipRect(device_->sdl, nullptr);

    if (device_->window && b.keepFrames) {
        const int w = static_cast<int>(b.targetW), h = static_cast<int>(b.targetH);
        if (!b.kept || b.kept->w != w || b.kept->h != h) {
            if (b.kept) SDL_FreeSurface(b.kept);
            b.kept = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        }
        if (b.kept) SDL_RenderReadPixels(device_->sdl, nullptr, SDL_PIXELFORMAT_RGBA32, b.kept->pixels, b.kept->pitch);
    }
    // Also runs the queued commands of the software renderer into the offscreen surface.
    SDL_RenderPresent(device_->sdl);
    ++frames_;
}

SDL_Rect Renderer::Device::pictureRect() const {
    const Device& b = *this;
    const View* view = Director::getInstance()->getView();
    if (!view) return SDL_Rect{0, 0, static_cast<int>(b.targetW), static_cast<int>(b.targetH)};
    const Rect vp = view->viewportIn(Size(b.targetW, b.targetH));
    // Whole pixels: the picture's edge and its clip must meet without a seam.
    const int x = static_cast<int>(std::lround(vp.origin.x)), y = static_cast<int>(std::lround(vp.origin.y));
    const int w = static_cast<int>(std::lround(vp.origin.x + vp.size.width)) - x;
    const int h = static_cast<int>(std::lround(vp.origin.y + vp.size.height)) - y;
    return SDL_Rect{x, y, w, h};
}

size_t Renderer::clipDepth() const { return signing_ ? signClips_ : device_->clips.size(); }

bool Renderer::onTarget(const Vec2* corners) const {
    const Device& bt = *device_;
    // The visible area: the target, or the innermost clip.
    if (bt.clips.empty()) return quadWithin(corners, 0, 0, bt.targetW, bt.targetH);
    const SDL_Rect& clip = bt.clips.back();
    if (emptyRect(clip)) return false;
    return quadWithin(corners, static_cast<float>(clip.x), static_cast<float>(clip.y),
                      static_cast<float>(clip.x + clip.w), static_cast<float>(clip.y + clip.h));
}

void Renderer::countRun(const void* tex) {
    Device& bt = *device_;
    if (bt.runStarted && tex == bt.runTexture) return;
    bt.runStarted = true;
    bt.runTexture = tex;
    ++batches_;
}

void Renderer::Device::pushVertices(SDL_Texture* tex, const Vec2* corners, const float* uv, float r, float g, float b,
                            float a, bool fan) {
    Device& bt = *this;
    if (tex != bt.texture && !bt.vertices.empty()) owner.flush();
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
    if (!fan) {
        for (int idx : {0, 1, 2, 0, 2, 3}) bt.indices.push_back(base + idx);
    } else {
        SDL_Vertex centre = bt.vertices[base];
        centre.position = SDL_FPoint{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
        if (uv) centre.tex_coord = SDL_FPoint{(uv[0] + uv[4]) * 0.5f, (uv[1] + uv[5]) * 0.5f};
        bt.vertices.push_back(centre);
        for (int idx : {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0}) bt.indices.push_back(base + idx);
    }
}

bool Renderer::blitQuad(Texture* texture, const Rect& src, const Affine& full, float w, float h,
                        float r, float g, float b, float a) {
    // The node's x and y axes in target pixels; a skewed box cannot be a rotated blit.
    const float sx = std::hypot(full.a, full.b), sy = std::hypot(full.c, full.d);
    if (sx <= 0.f || sy <= 0.f || std::fabs(full.a * full.c + full.b * full.d) > 1e-3f * sx * sy) return false;
    Device& bt = *device_;
    int flip = SDL_FLIP_NONE;
    const float k = texture->scale();  // the rectangle is in points, the blit in pixels
    float sxs = src.origin.x * k, sys = src.origin.y * k, sw = src.size.width * k, sh = src.size.height * k;
    if (sw < 0) {
        sxs += sw;
        sw = -sw;
        flip ^= SDL_FLIP_HORIZONTAL;
    }
    if (sh < 0) {
        sys += sh;
        sh = -sh;
        flip ^= SDL_FLIP_VERTICAL;
    }
    const SDL_Rect srcRect{static_cast<int>(std::lround(sxs)), static_cast<int>(std::lround(sys)),
                           static_cast<int>(std::lround(sw)), static_cast<int>(std::lround(sh))};
    const Vec2 centre = full.apply({w * 0.5f, h * 0.5f});
    SDL_FRect dst{centre.x - w * sx * 0.5f, centre.y - h * sy * 0.5f, w * sx, h * sy};
    // Upright on a y-down target means det < 0; det > 0 is a mirror image.
    if (full.a * full.d - full.b * full.c > 0.f) flip ^= SDL_FLIP_VERTICAL;
    const bool upright = full.b == 0.f && full.c == 0.f && full.a > 0.f;
    // NOTE: the target takes whole pixels. Truncating place and size apart leaves a one-pixel gap
    // between scaled tiles that meet (any window not 1024 x 576); truncating both edges instead
    // makes them meet, and changes nothing at whole-pixel sizes.
    if (upright && SdlPicture::isOpaque(*texture)) {
        const float x0 = std::floor(dst.x), y0 = std::floor(dst.y);
        dst = SDL_FRect{x0, y0, std::floor(dst.x + dst.w) - x0, std::floor(dst.y + dst.h) - y0};
    }
    const double angle = upright ? 0.0 : std::atan2(full.b, full.a) * 180.0 / 3.14159265358979323846;
    const Uint8 cr = toByte(r), cg = toByte(g), cb = toByte(b), alpha = toByte(a);
    // Turned about the middle of the whole pixels drawn, as the kept turned pictures are.
    const SDL_FPoint pivot{std::floor(dst.w) * 0.5f, std::floor(dst.h) * 0.5f};

    if (bt.looks && bt.useLooks) {
        DrawnPictureCache::Look look;
        look.picture = texture->serial();
        look.srcX = static_cast<int16_t>(srcRect.x);
        look.srcY = static_cast<int16_t>(srcRect.y);
        look.srcW = static_cast<int16_t>(srcRect.w);
        look.srcH = static_cast<int16_t>(srcRect.h);
        // The software renderer truncates a destination to whole pixels.
        const float dw = std::min(dst.w, 32000.f), dh = std::min(dst.h, 32000.f);
        look.w = static_cast<int16_t>(dw);
        look.h = static_cast<int16_t>(dh);
        look.r = cr;
        look.g = cg;
        look.b = cb;
        look.a = alpha;
        look.flip = static_cast<uint8_t>(flip);
        long step = std::lround(angle / 360.0 * DrawnPictureCache::kAngleSteps) % DrawnPictureCache::kAngleSteps;
        if (step < 0) step += DrawnPictureCache::kAngleSteps;
        look.angleStep = static_cast<uint16_t>(step);
        const bool plain = look.w == srcRect.w && look.h == srcRect.h && (cr & cg & cb & alpha) == 255 &&
                           flip == 0 && look.angleStep == 0;
        if (!plain) {
            if (look.angleStep != 0) {
                // Held for the layers drawn over it in the same place, to be kept or turned
                // together (triangles queued since go first, after the layers held before them).
                if (!bt.vertices.empty()) flush();
                // The same place within rounding of the nodes' transforms.
                auto near = [](double p, double q, double e) { return std::fabs(p - q) <= e; };
                if (!bt.turnedLayers.empty() &&
                    !(near(dst.x, bt.turnedDst.x, 1e-3) && near(dst.y, bt.turnedDst.y, 1e-3) &&
                      near(dst.w, bt.turnedDst.w, 1e-3) && near(dst.h, bt.turnedDst.h, 1e-3) &&
                      near(angle, bt.turnedAngle, 1e-4) && look.w == bt.turnedLayers[0].upright.w &&
                      look.h == bt.turnedLayers[0].upright.h))
                    drawTurnedLayers();
                DrawnPictureCache::Look uprightLook = look;
                uprightLook.angleStep = 0;
                if (bt.turnedLayers.empty()) {
                    bt.turnedDst = dst;
                    bt.turnedAngle = angle;
                    bt.turnedPivot = pivot;
                    bt.turnedStep = look.angleStep;
                }
                bt.turnedLayers.push_back({RefPtr<Texture>(texture), uprightLook, srcRect, {cr, cg, cb, alpha}, flip});
                return true;
            }
            flush();
            if (DrawnPictureCache::Drawn* drawn = bt.looks->find(*texture, look)) {
                // Tint and opacity are in the kept picture.
                const Uint8 mods[4] = {255, 255, 255, 255};
                const SDL_FRect place{dst.x, dst.y, static_cast<float>(drawn->w), static_cast<float>(drawn->h)};
                device_->copy(nullptr, drawn->surface, nullptr, place, drawn->opaque, mods);
                return true;
            }
        }
    }
    flush();

    if (upright && flip == SDL_FLIP_NONE) {
        const Uint8 mods[4] = {cr, cg, cb, alpha};
        // Unscaled, untinted and unfaded: blitted straight from the picture.
        const bool plainCopy = (cr & cg & cb & alpha) == 255 && static_cast<int>(dst.w) == srcRect.w &&
                               static_cast<int>(dst.h) == srcRect.h;
        SDL_Surface* direct = plainCopy ? SdlPicture::blitSurface(*texture) : nullptr;
        // Only what SDL's renderer draws needs the picture as a texture.
        SDL_Texture* tex = direct ? nullptr : SdlPicture::deviceTextureFor(*texture, *this);
        if (direct || tex) device_->copy(tex, direct, &srcRect, dst, SdlPicture::isOpaque(*texture), mods);
    } else {
        SDL_Texture* tex = SdlPicture::deviceTextureFor(*texture, *this);
        if (!tex) return true;
        device_->settleClear();
        SDL_SetTextureColorMod(tex, cr, cg, cb);
        SDL_SetTextureAlphaMod(tex, alpha);
        SDL_SetTextureBlendMode(tex, SdlPicture::isOpaque(*texture) && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderCopyExF(device_->sdl, tex, &srcRect, &dst, angle, &pivot, static_cast<SDL_RendererFlip>(flip));
    }
    return true;
}

void Renderer::drawTurnedLayers() {
    Device& bt = *device_;
    if (bt.turnedLayers.empty()) return;
    std::vector<Device::TurnedLayer> layers;
    layers.swap(bt.turnedLayers);
    device_->settleClear();
    auto turn = [&](SDL_Texture* tex, const SDL_Rect* src, float w, float h, int flip) {
        const SDL_FRect place{bt.turnedDst.x, bt.turnedDst.y, w, h};
        SDL_RenderCopyExF(device_->sdl, tex, src, &place, bt.turnedAngle, &bt.turnedPivot,
                          static_cast<SDL_RendererFlip>(flip));
    };
    // A kept upright look (tint and opacity in it) is turned by SDL.
    auto turnDrawn = [&](const DrawnPictureCache::Drawn& drawn) {
        SDL_SetTextureAlphaMod(drawn.texture, 255);
        SDL_SetTextureBlendMode(drawn.texture, SDL_BLENDMODE_BLEND);
        turn(drawn.texture, nullptr, static_cast<float>(drawn.w), static_cast<float>(drawn.h), SDL_FLIP_NONE);
    };
    // A look kept at its angle step is blitted at the whole pixels SDL would place the corner.
    auto blitTurned = [&](const DrawnPictureCache::Drawn& kept) {
        const Uint8 mods[4] = {255, 255, 255, 255};
        const SDL_FRect place{static_cast<float>(static_cast<int>(bt.turnedDst.x) - kept.offsetX),
                              static_cast<float>(static_cast<int>(bt.turnedDst.y) - kept.offsetY),
                              static_cast<float>(kept.w), static_cast<float>(kept.h)};
        device_->copy(nullptr, kept.surface, nullptr, place, kept.opaque, mods);
    };
    if (layers.size() > 1) {
        std::vector<DrawnPictureCache::Layer> parts;
        parts.reserve(layers.size());
        for (const Device::TurnedLayer& layer : layers) parts.push_back({layer.texture.get(), layer.upright});
        if (DrawnPictureCache::Drawn* kept = bt.looks->findLayers(parts, bt.turnedStep)) {
            blitTurned(*kept);
            return;
        }
        DrawnPictureCache::Drawn* drawn = bt.looks->findLayers(parts, 0);
        if (drawn && bt.looks->textureOf(*drawn)) {
            turnDrawn(*drawn);
            return;
        }
    }
    for (Device::TurnedLayer& layer : layers) {
        DrawnPictureCache::Look turnedLook = layer.upright;
        turnedLook.angleStep = bt.turnedStep;
        if (DrawnPictureCache::Drawn* kept = bt.looks->find(*layer.texture, turnedLook)) {
            blitTurned(*kept);
            continue;
        }
        // At least its scaling and tint are done once, only the turn is left to SDL (an
        // unscaled, untinted picture turns straight from itself).
        const DrawnPictureCache::Look& u = layer.upright;
        const bool plain = u.w == layer.src.w && u.h == layer.src.h && (u.r & u.g & u.b & u.a) == 255 && u.flip == 0;
        DrawnPictureCache::Drawn* drawn = plain ? nullptr : bt.looks->find(*layer.texture, u);
        if (drawn && bt.looks->textureOf(*drawn)) {
            turnDrawn(*drawn);
            continue;
        }
        SDL_Texture* tex = SdlPicture::deviceTextureFor(*layer.texture, *this);
        if (!tex) continue;
        SDL_SetTextureColorMod(tex, layer.rgba[0], layer.rgba[1], layer.rgba[2]);
        SDL_SetTextureAlphaMod(tex, layer.rgba[3]);
        SDL_SetTextureBlendMode(tex, SdlPicture::isOpaque(*layer.texture) && layer.rgba[3] == 255 ? SDL_BLENDMODE_NONE
                                                                                        : SDL_BLENDMODE_BLEND);
        turn(tex, &layer.src, bt.turnedDst.w, bt.turnedDst.h, layer.flip);
    }
}

void Renderer::Device::copy(SDL_Texture* tex, SDL_Surface* direct, const SDL_Rect* src, const SDL_FRect& dst, bool opaque,
                    const Uint8* rgba) {
    Device& bt = *this;
    // Nothing to blend with: copied straight, the fastest blit there is.
    const bool copyOnly = opaque && rgba[3] == 255;
    if (bt.clearPending && copyOnly && bt.clips.empty()) {
        SDL_Rect whole{0, 0, 0, 0};
        if (direct) whole = SDL_Rect{0, 0, direct->w, direct->h};
        else SDL_QueryTexture(tex, nullptr, nullptr, &whole.w, &whole.h);
        bt.opaqueCopies.push_back({tex, direct, src ? *src : whole, dst, rgba[0], rgba[1], rgba[2]});
        return;
    }
    settleClear();
    if (direct) {
        blitDirect(direct, src, dst);
        return;
    }
    SDL_SetTextureColorMod(tex, rgba[0], rgba[1], rgba[2]);
    SDL_SetTextureAlphaMod(tex, rgba[3]);
    SDL_SetTextureBlendMode(tex, copyOnly ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopyF(sdl, tex, src, &dst);
}

void Renderer::Device::blitDirect(SDL_Surface* picture, const SDL_Rect* src, const SDL_FRect& dst) {
    Device& bt = *this;
    SDL_Surface* target = surface ? surface : SDL_GetWindowSurface(window);
    if (!target) return;
    // What the renderer has queued goes first; the clip is the renderer's own.
    SDL_RenderFlush(sdl);
    if (bt.clips.empty()) SDL_SetClipRect(target, nullptr);
    else SDL_SetClipRect(target, &bt.clips.back());
    // Whole pixels, as the renderer truncates them.
    SDL_Rect to{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w), static_cast<int>(dst.h)};
    SDL_Rect from = src ? *src : SDL_Rect{0, 0, picture->w, picture->h};
    SDL_BlitSurface(picture, &from, target, &to);
}

void Renderer::Device::clearTarget() {
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    ++owner.clears_;
}

void Renderer::Device::settleClear() {
    Device& bt = *this;
    if (!bt.clearPending) return;
    bt.clearPending = false;
    // The pixels each copy writes: the software renderer truncates its destination.
    std::vector<SDL_Rect>& rects = coverScratch;
    rects.clear();
    for (const Device::OpaqueCopy& c : bt.opaqueCopies)
        rects.push_back(SDL_Rect{static_cast<int>(c.dst.x), static_cast<int>(c.dst.y), static_cast<int>(c.dst.w),
                                 static_cast<int>(c.dst.h)});
    if (!covers(rects, static_cast<int>(bt.targetW), static_cast<int>(bt.targetH))) clearTarget();
    // The pictures' modulation may have changed since: each copy sets its own again.
    for (const Device::OpaqueCopy& c : bt.opaqueCopies) {
        if (c.direct) {
            blitDirect(c.direct, &c.src, c.dst);
            continue;
        }
        SDL_SetTextureColorMod(c.texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(c.texture, 255);
        SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_NONE);
        SDL_RenderCopyF(sdl, c.texture, &c.src, &c.dst);
    }
    bt.opaqueCopies.clear();
}

bool Renderer::Device::covers(const std::vector<SDL_Rect>& rects, int width, int height) {
    if (rects.empty() || width <= 0 || height <= 0) return false;
    // Bands between the rectangles' top and bottom edges; in each band the rectangles that span
    // it must leave no gap from 0 to width.
    std::vector<int> ys{0, height};
    for (const SDL_Rect& r : rects) {
        ys.push_back(std::clamp(r.y, 0, height));
        ys.push_back(std::clamp(r.y + r.h, 0, height));
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<std::pair<int, int>> spans;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        const int top = ys[i], bottom = ys[i + 1];
        spans.clear();
        for (const SDL_Rect& r : rects)
            if (r.w > 0 && r.y <= top && r.y + r.h >= bottom) spans.emplace_back(r.x, r.x + r.w);
        std::sort(spans.begin(), spans.end());
        int reached = 0;
        for (const auto& [from, to] : spans) {
            if (from > reached) break;
            reached = std::max(reached, to);
        }
        if (reached < width) return false;
    }
    return true;
}

void Renderer::drawQuad(Texture* texture, const Rect& texRect, const Affine& world, float w, float h, float r,
                        float g, float b, float a) {
    if (signing_) return signQuad(texture, texRect, world, w, h, r, g, b, a);
    if (a <= 0.f) return;
    Rect src = texRect;
    if (!pictureToDraw(texture, src)) return;
    const Affine full = device_->designToTarget * world;
    // Corners counter-clockwise from the node's bottom-left.
    const Vec2 corners[4] = {full.apply({0, 0}), full.apply({w, 0}), full.apply({w, h}), full.apply({0, h})};
    if (!onTarget(corners)) return;
    // NOTE: SDL's software triangle filler reads outside the texture on quads that cross the
    // target's edge (and is ten times slower than a blit), so the software target blits.
    if (device_->software) {
        ++quads_;
        countRun(texture);
        if (blitQuad(texture, src, full, w, h, r, g, b, a)) return;
    }
    SDL_Texture* tex = SdlPicture::deviceTextureFor(*texture, *this);
    if (!tex) return;
    if (!device_->software) {
        ++quads_;
        countRun(tex);
    }
    // Picture rectangles are in points: a sharp picture spans the same points as its 1x one.
    const float tw = texture->getContentSize().width, th = texture->getContentSize().height;
    const float u0 = src.origin.x / tw, u1 = (src.origin.x + src.size.width) / tw;
    // Texture space runs downwards: the node's bottom edge is the rectangle's lower edge.
    const float vBottom = (src.origin.y + src.size.height) / th, vTop = src.origin.y / th;
    const float uv[8] = {u0, vBottom, u1, vBottom, u1, vTop, u0, vTop};
    // A skewed quad on the software target: four triangles keep SDL from treating it as a blit.
    device_->pushVertices(tex, corners, uv, r, g, b, a, device_->software);
}

void Renderer::drawSolid(const Affine& world, float w, float h, float r, float g, float b, float a) {
    if (signing_) return signSolid(world, w, h, r, g, b, a);
    if (a <= 0.f) return;
    const Affine full = device_->designToTarget * world;
    const Vec2 corners[4] = {full.apply({0, 0}), full.apply({w, 0}), full.apply({w, h}), full.apply({0, h})};
    if (!onTarget(corners)) return;
    ++quads_;
    countRun(nullptr);
    if (device_->software && full.b == 0.f && full.c == 0.f) {
        flush();
        device_->settleClear();
        const float x0 = std::min(corners[0].x, corners[2].x), y0 = std::min(corners[0].y, corners[2].y);
        const SDL_FRect rect{x0, y0, std::fabs(corners[2].x - corners[0].x), std::fabs(corners[2].y - corners[0].y)};
        SDL_SetRenderDrawColor(device_->sdl, toByte(r), toByte(g), toByte(b), toByte(a));
        SDL_RenderFillRectF(device_->sdl, &rect);
        return;
    }
    // Untextured triangles read no texture: safe on every target.
    device_->pushVertices(nullptr, corners, nullptr, r, g, b, a, false);
}

void Renderer::pushClip(const Affine& world, float w, float h) {
    if (signing_) return signClip(world, w, h);
    flush();
    // Held opaque copies were placed for the unclipped target.
    device_->settleClear();
    Device& b = *device_;
    const Affine full = b.designToTarget * world;
    const Vec2 corners[4] = {full.apply({0, 0}), full.apply({w, 0}), full.apply({w, h}), full.apply({0, h})};
    int x0, y0, x1, y1;
    clipPixels(corners, b.targetW, b.targetH, x0, y0, x1, y1);
    SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
    if (!b.clips.empty()) {
        SDL_Rect inter;
        if (!SDL_IntersectRect(&rect, &b.clips.back(), &inter)) inter = SDL_Rect{0, 0, 0, 0};
        rect = inter;
    }
    b.clips.push_back(rect);
    if (!emptyRect(rect)) SDL_RenderSetClipRect(device_->sdl, &rect);
}

void Renderer::popClip() {
    if (signing_) return signPopClip();
    Device& b = *device_;
    if (b.clips.empty()) return;
    flush();
    b.clips.pop_back();
    if (b.clips.empty() || emptyRect(b.clips.back()))
        SDL_RenderSetClipRect(device_->sdl, nullptr);
    else
        SDL_RenderSetClipRect(device_->sdl, &b.clips.back());
}

void Renderer::flush() {
    Device& b = *device_;
    drawTurnedLayers();
    if (b.vertices.empty()) return;
    device_->settleClear();
    SDL_RenderGeometry(device_->sdl, b.texture, b.vertices.data(), static_cast<int>(b.vertices.size()),
                       b.indices.data(), static_cast<int>(b.indices.size()));
    b.vertices.clear();
    b.indices.clear();
}

void Renderer::setPictureCaching(bool on) {
    device_->useLooks = on;
    if (!on && device_->looks) device_->looks->clear();
}

size_t Renderer::cachedPictureBytes() const { return device_->looks ? device_->looks->bytes() : 0; }

uint64_t Renderer::cachedPicturesMade() const { return device_->looks ? device_->looks->made() : 0; }

SDL_Surface* Renderer::Device::lastFrame() {
    if (surface) return surface;
    Device& b = *this;
    if (!b.keepFrames) {
        // First request on a window: read what is there now, keep every frame from now on.
        b.keepFrames = true;
        const int w = owner.targetWidth(), h = owner.targetHeight();
        if (b.kept) SDL_FreeSurface(b.kept);
        b.kept = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (b.kept) SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, b.kept->pixels, b.kept->pitch);
    }
    return b.kept;
}

namespace {

// SDL_image writes a PNG to a stream; this one gathers it in memory, so that the file is then
// written whole or not at all (a full disk must not leave a truncated picture behind).
size_t SDLCALL appendToString(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    static_cast<std::string*>(rw->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
    return count;
}

bool encodePng(SDL_Surface* frame, std::string& png) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return false;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->write = appendToString;
    rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
    rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    rw->hidden.unknown.data1 = &png;
    return IMG_SavePNG_RW(frame, rw, 1) == 0;
}

} // namespace

bool Renderer::saveScreenshot(const std::string& path) {
    SDL_Surface* frame = device_->lastFrame();
    if (!frame) {
        logError("media", "screenshot %s: no frame to save", path.c_str());
        return false;
    }
    std::string png;
    if (!encodePng(frame, png)) {
        logError("media", "screenshot %s cannot be encoded: %s", path.c_str(), IMG_GetError());
        return false;
    }
    std::string why;
    if (!writeOutputFile(path, png, why)) {
        logError("media", "screenshot %s cannot be written: %s", path.c_str(), why.c_str());
        return false;
    }
    return true;
}

Color4B Renderer::pixelAt(int x, int y) {
    SDL_Surface* frame = device_->lastFrame();
    if (!frame || x < 0 || y < 0 || x >= frame->w || y >= frame->h) return Color4B{0, 0, 0, 0};
    const auto* row = static_cast<const Uint8*>(frame->pixels) + y * frame->pitch;
    Uint32 pixel;
    std::memcpy(&pixel, row + x * 4, sizeof pixel);
    Color4B c;
    SDL_GetRGBA(pixel, frame->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

} // namespace kite
