// The desktop's device on SDL's software renderer: blits, pictures kept as drawn, and the clear
// skipped under opaque copies (see SdlSoftwareDevice.h).
#include "engine/platform/sdl/SdlSoftwareDevice.h"
#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include "engine/platform/sdl/SdlTexture.h"

namespace kite {

namespace {

Uint8 toByte(float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

// An opaque picture that a blit only copies: no blending, no modulation, no run-length coding,
// the target's own pixel layout.
bool copiesOnly(SDL_Surface* picture, const SDL_Surface* target) {
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    Uint8 r = 0, g = 0, b = 0, a = 0;
    if (SDL_GetSurfaceBlendMode(picture, &mode) != 0 || mode != SDL_BLENDMODE_NONE) return false;
    if (SDL_GetSurfaceColorMod(picture, &r, &g, &b) != 0 || (r & g & b) != 255) return false;
    if (SDL_GetSurfaceAlphaMod(picture, &a) != 0 || a != 255) return false;
    return (picture->flags & SDL_RLEACCEL) == 0 && !SDL_MUSTLOCK(picture) && !SDL_MUSTLOCK(target) &&
           picture->format->format == target->format->format && picture->format->BytesPerPixel == 4 &&
           picture->pixels && target->pixels;
}

} // namespace

SdlSoftwareDevice::SdlSoftwareDevice(SDL_Renderer* sdl, SDL_Window* window, SDL_Surface* surface, bool vsync)
    : SdlRenderDevice(sdl, window, surface, vsync), looks_(std::make_unique<DrawnPictureCache>(sdl)) {}

SdlSoftwareDevice::~SdlSoftwareDevice() {
    // Held layers keep their pictures; the kept looks go before the SDL renderer.
    turnedLayers_.clear();
    looks_.reset();
}

void SdlSoftwareDevice::beginFrame(int width, int height, const PixelRect& picture) {
    opaqueCopies_.clear();
    looks_->newFrame();
    // The clear also paints the bars around a letterboxed picture; it waits (see settleClear).
    clearPending_ = true;
    startFrame(width, height, picture, false);
}

bool SdlSoftwareDevice::drawQuad(const Quad& quad, const void*& run) {
    // NOTE: SDL's software triangle filler reads outside the texture on quads that cross the
    // target's edge (and is ten times slower than a blit), so the software target blits.
    run = quad.texture;
    if (composingKept_) keptCanvas_.mark(quad.corners);
    if (blitQuad(quad)) return true;
    SDL_Texture* tex = SdlPicture::deviceTextureFor(*quad.texture, *this);
    if (!tex) return true;
    float uv[8];
    quadUv(quad, uv);
    // A skewed quad: four triangles keep SDL from treating it as a blit.
    pushVertices(tex, quad.corners, uv, quad.r, quad.g, quad.b, quad.a, true);
    return true;
}

void SdlSoftwareDevice::drawSolid(const Quad& quad) {
    const Affine& full = quad.full;
    const Vec2* corners = quad.corners;
    if (composingKept_) keptCanvas_.mark(corners);
    if (full.b == 0.f && full.c == 0.f) {
        flush();
        settleClear();
        const float x0 = std::min(corners[0].x, corners[2].x), y0 = std::min(corners[0].y, corners[2].y);
        const SDL_FRect rect{x0, y0, std::fabs(corners[2].x - corners[0].x), std::fabs(corners[2].y - corners[0].y)};
        SDL_SetRenderDrawColor(sdl(), toByte(quad.r), toByte(quad.g), toByte(quad.b), toByte(quad.a));
        SDL_RenderFillRectF(sdl(), &rect);
        return;
    }
    // Untextured triangles read no texture: safe on every target.
    pushVertices(nullptr, corners, nullptr, quad.r, quad.g, quad.b, quad.a, false);
}

void SdlSoftwareDevice::flush() {
    drawTurnedLayers();
    SdlRenderDevice::flush();
}

void SdlSoftwareDevice::setPictureCaching(bool on) {
    useLooks_ = on;
    if (!on) looks_->clear();
}

bool SdlSoftwareDevice::blitQuad(const Quad& quad) {
    Texture* texture = quad.texture;
    const Rect& src = quad.src;
    const Affine& full = quad.full;
    const float w = quad.w, h = quad.h, r = quad.r, g = quad.g, b = quad.b, a = quad.a;
    // The node's x and y axes in target pixels; a skewed box cannot be a rotated blit.
    const float sx = std::hypot(full.a, full.b), sy = std::hypot(full.c, full.d);
    if (sx <= 0.f || sy <= 0.f || std::fabs(full.a * full.c + full.b * full.d) > 1e-3f * sx * sy) return false;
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

    if (looks_ && useLooks_) {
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
                if (hasBatch()) flush();
                // The same place within rounding of the nodes' transforms.
                auto near = [](double p, double q, double e) { return std::fabs(p - q) <= e; };
                if (!turnedLayers_.empty() &&
                    !(near(dst.x, turnedDst_.x, 1e-3) && near(dst.y, turnedDst_.y, 1e-3) &&
                      near(dst.w, turnedDst_.w, 1e-3) && near(dst.h, turnedDst_.h, 1e-3) &&
                      near(angle, turnedAngle_, 1e-4) && look.w == turnedLayers_[0].upright.w &&
                      look.h == turnedLayers_[0].upright.h))
                    drawTurnedLayers();
                DrawnPictureCache::Look uprightLook = look;
                uprightLook.angleStep = 0;
                if (turnedLayers_.empty()) {
                    turnedDst_ = dst;
                    turnedAngle_ = angle;
                    turnedPivot_ = pivot;
                    turnedStep_ = look.angleStep;
                }
                turnedLayers_.push_back({RefPtr<Texture>(texture), uprightLook, srcRect, {cr, cg, cb, alpha}, flip});
                return true;
            }
            flush();
            if (DrawnPictureCache::Drawn* drawn = looks_->find(*texture, look)) {
                // Tint and opacity are in the kept picture.
                const Uint8 mods[4] = {255, 255, 255, 255};
                const SDL_FRect place{dst.x, dst.y, static_cast<float>(drawn->w), static_cast<float>(drawn->h)};
                copy(nullptr, drawn->surface, nullptr, place, drawn->opaque, mods);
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
        if (direct || tex) copy(tex, direct, &srcRect, dst, SdlPicture::isOpaque(*texture), mods);
    } else {
        SDL_Texture* tex = SdlPicture::deviceTextureFor(*texture, *this);
        if (!tex) return true;
        settleClear();
        SDL_SetTextureColorMod(tex, cr, cg, cb);
        SDL_SetTextureAlphaMod(tex, alpha);
        SDL_SetTextureBlendMode(tex, SdlPicture::isOpaque(*texture) && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderCopyExF(sdl(), tex, &srcRect, &dst, angle, &pivot, static_cast<SDL_RendererFlip>(flip));
    }
    return true;
}

void SdlSoftwareDevice::drawTurnedLayers() {
    if (turnedLayers_.empty()) return;
    std::vector<TurnedLayer> layers;
    layers.swap(turnedLayers_);
    settleClear();
    auto turn = [&](SDL_Texture* tex, const SDL_Rect* src, float w, float h, int flip) {
        const SDL_FRect place{turnedDst_.x, turnedDst_.y, w, h};
        SDL_RenderCopyExF(sdl(), tex, src, &place, turnedAngle_, &turnedPivot_,
                          static_cast<SDL_RendererFlip>(flip));
    };
    // A kept upright look (tint and opacity in it) is turned and blended straight onto the
    // target, or by SDL where that cannot give SDL's own pixels.
    auto turnDrawn = [&](const DrawnPictureCache::Drawn& drawn) {
        const SDL_Rect whole{0, 0, drawn.w, drawn.h};
        if (turnStraight(drawn.texture, drawn.surface, whole)) return;
        SDL_SetTextureAlphaMod(drawn.texture, 255);
        SDL_SetTextureBlendMode(drawn.texture, SDL_BLENDMODE_BLEND);
        turn(drawn.texture, nullptr, static_cast<float>(drawn.w), static_cast<float>(drawn.h), SDL_FLIP_NONE);
    };
    // A look kept at its angle step is blitted at the whole pixels SDL would place the corner.
    auto blitTurned = [&](const DrawnPictureCache::Drawn& kept) {
        const Uint8 mods[4] = {255, 255, 255, 255};
        const SDL_FRect place{static_cast<float>(static_cast<int>(turnedDst_.x) - kept.offsetX),
                              static_cast<float>(static_cast<int>(turnedDst_.y) - kept.offsetY),
                              static_cast<float>(kept.w), static_cast<float>(kept.h)};
        copy(nullptr, kept.surface, nullptr, place, kept.opaque, mods);
    };
    if (layers.size() > 1) {
        std::vector<DrawnPictureCache::Layer> parts;
        parts.reserve(layers.size());
        for (const TurnedLayer& layer : layers) parts.push_back({layer.texture.get(), layer.upright});
        if (DrawnPictureCache::Drawn* kept = looks_->findLayers(parts, turnedStep_)) {
            blitTurned(*kept);
            return;
        }
        DrawnPictureCache::Drawn* drawn = looks_->findLayers(parts, 0);
        if (drawn && looks_->textureOf(*drawn)) {
            turnDrawn(*drawn);
            return;
        }
    }
    for (TurnedLayer& layer : layers) {
        DrawnPictureCache::Look turnedLook = layer.upright;
        turnedLook.angleStep = turnedStep_;
        if (DrawnPictureCache::Drawn* kept = looks_->find(*layer.texture, turnedLook)) {
            blitTurned(*kept);
            continue;
        }
        // At least its scaling and tint are done once, only the turn is left to SDL (an
        // unscaled, untinted picture turns straight from itself).
        const DrawnPictureCache::Look& u = layer.upright;
        const bool plain = u.w == layer.src.w && u.h == layer.src.h && (u.r & u.g & u.b & u.a) == 255 && u.flip == 0;
        DrawnPictureCache::Drawn* drawn = plain ? nullptr : looks_->find(*layer.texture, u);
        if (drawn && looks_->textureOf(*drawn)) {
            turnDrawn(*drawn);
            continue;
        }
        SDL_Texture* tex = SdlPicture::deviceTextureFor(*layer.texture, *this);
        if (!tex) continue;
        // Unscaled, untinted and see-through: SDL would blend it as it is.
        const bool blended = !(SdlPicture::isOpaque(*layer.texture) && layer.rgba[3] == 255);
        if (plain && blended && static_cast<int>(turnedDst_.w) == layer.src.w &&
            static_cast<int>(turnedDst_.h) == layer.src.h &&
            turnStraight(tex, SdlPicture::surface(*layer.texture), layer.src))
            continue;
        SDL_SetTextureColorMod(tex, layer.rgba[0], layer.rgba[1], layer.rgba[2]);
        SDL_SetTextureAlphaMod(tex, layer.rgba[3]);
        SDL_SetTextureBlendMode(tex, SdlPicture::isOpaque(*layer.texture) && layer.rgba[3] == 255 ? SDL_BLENDMODE_NONE
                                                                                        : SDL_BLENDMODE_BLEND);
        turn(tex, &layer.src, turnedDst_.w, turnedDst_.h, layer.flip);
    }
}

bool SdlSoftwareDevice::turnStraight(SDL_Texture* tex, const SDL_Surface* pixels, const SDL_Rect& src) {
    SDL_Surface* target = drawSurface();
    SDL_ScaleMode mode = SDL_ScaleModeLinear;
    if (!tex || !pixels || !target || SDL_GetTextureScaleMode(tex, &mode) != 0) return false;
    TurnedBlit::Turn turn;
    turn.picture = pixels;
    turn.src = src;
    turn.x = turnedDst_.x;
    turn.y = turnedDst_.y;
    turn.degrees = turnedAngle_;
    turn.pivot = turnedPivot_;
    turn.smooth = mode != SDL_ScaleModeNearest;
    // What the renderer has queued goes first.
    SDL_RenderFlush(sdl());
    return turner_.draw(turn, target, clip() ? &*clip() : nullptr);
}

void SdlSoftwareDevice::copy(SDL_Texture* tex, SDL_Surface* direct, const SDL_Rect* src, const SDL_FRect& dst, bool opaque,
                    const Uint8* rgba) {
    // Nothing to blend with: copied straight, the fastest blit there is.
    const bool copyOnly = opaque && rgba[3] == 255;
    if (clearPending_ && copyOnly && !clip()) {
        SDL_Rect whole{0, 0, 0, 0};
        if (direct) whole = SDL_Rect{0, 0, direct->w, direct->h};
        else SDL_QueryTexture(tex, nullptr, nullptr, &whole.w, &whole.h);
        opaqueCopies_.push_back({tex, direct, src ? *src : whole, dst, rgba[0], rgba[1], rgba[2]});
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
    SDL_RenderCopyF(sdl(), tex, src, &dst);
}

void SdlSoftwareDevice::blitDirect(SDL_Surface* picture, const SDL_Rect* src, const SDL_FRect& dst) {
    SDL_Surface* target = drawSurface();
    if (!target) return;
    // What the renderer has queued goes first; the clip is the renderer's own.
    SDL_RenderFlush(sdl());
    if (!clip()) SDL_SetClipRect(target, nullptr);
    else SDL_SetClipRect(target, &*clip());
    // Whole pixels, as the renderer truncates them.
    SDL_Rect to{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w), static_cast<int>(dst.h)};
    SDL_Rect from = src ? *src : SDL_Rect{0, 0, picture->w, picture->h};
    if (copiesOnly(picture, target)) {
        copyRows(picture, from, target, to.x, to.y);
        return;
    }
    SDL_BlitSurface(picture, &from, target, &to);
}

// NOTE: with memcpy, not SDL's own copy: that writes past the cache (non-temporal stores) or
// eight bytes at a time, and the pictures drawn over the arena next read these pixels back.
void SdlSoftwareDevice::copyRows(const SDL_Surface* picture, SDL_Rect from, const SDL_Surface* target, int toX, int toY) {
    if (from.x < 0) {
        from.w += from.x;
        toX -= from.x;
        from.x = 0;
    }
    if (from.y < 0) {
        from.h += from.y;
        toY -= from.y;
        from.y = 0;
    }
    from.w = std::min(from.w, picture->w - from.x);
    from.h = std::min(from.h, picture->h - from.y);
    const SDL_Rect& clip = target->clip_rect;
    if (const int dx = clip.x - toX; dx > 0) {
        from.w -= dx;
        from.x += dx;
        toX += dx;
    }
    if (const int dy = clip.y - toY; dy > 0) {
        from.h -= dy;
        from.y += dy;
        toY += dy;
    }
    from.w -= std::max(0, toX + from.w - clip.x - clip.w);
    from.h -= std::max(0, toY + from.h - clip.y - clip.h);
    if (from.w <= 0 || from.h <= 0) return;
    const auto* src = static_cast<const Uint8*>(picture->pixels) + static_cast<ptrdiff_t>(from.y) * picture->pitch +
                      static_cast<ptrdiff_t>(from.x) * 4;
    auto* dst = static_cast<Uint8*>(target->pixels) + static_cast<ptrdiff_t>(toY) * target->pitch +
                static_cast<ptrdiff_t>(toX) * 4;
    const size_t bytes = static_cast<size_t>(from.w) * 4;
    for (int y = 0; y < from.h; ++y, src += picture->pitch, dst += target->pitch) std::memcpy(dst, src, bytes);
}

void SdlSoftwareDevice::clearTarget() {
    SDL_Surface* target = drawSurface();
    if (!target || !target->pixels || SDL_MUSTLOCK(target) || target->format->BytesPerPixel != 4) {
        SdlRenderDevice::clearTarget();
        return;
    }
    // NOTE: filled here, not by SDL's clear: that writes past the cache (non-temporal stores),
    // and everything drawn next reads the target back.
    SDL_RenderFlush(sdl());
    const Uint32 black = SDL_MapRGBA(target->format, 0, 0, 0, 255);
    for (int y = 0; y < target->h; ++y)
        std::fill_n(reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) + static_cast<ptrdiff_t>(y) * target->pitch),
                    target->w, black);
    countClear();
}

void SdlSoftwareDevice::settleClear() {
    if (!clearPending_) return;
    clearPending_ = false;
    // The pixels each copy writes: the software renderer truncates its destination.
    std::vector<SDL_Rect>& rects = coverScratch_;
    rects.clear();
    for (const OpaqueCopy& c : opaqueCopies_)
        rects.push_back(SDL_Rect{static_cast<int>(c.dst.x), static_cast<int>(c.dst.y), static_cast<int>(c.dst.w),
                                 static_cast<int>(c.dst.h)});
    if (!covers(rects, static_cast<int>(targetW_), static_cast<int>(targetH_))) clearTarget();
    // The pictures' modulation may have changed since: each copy sets its own again.
    for (const OpaqueCopy& c : opaqueCopies_) {
        if (c.direct) {
            blitDirect(c.direct, &c.src, c.dst);
            continue;
        }
        SDL_SetTextureColorMod(c.texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(c.texture, 255);
        SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_NONE);
        SDL_RenderCopyF(sdl(), c.texture, &c.src, &c.dst);
    }
    opaqueCopies_.clear();
}

bool SdlSoftwareDevice::covers(const std::vector<SDL_Rect>& rects, int width, int height) {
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

} // namespace kite
