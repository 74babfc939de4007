#include "engine/platform/sdl/DrawnPictureCache.h"
#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <utility>
#include "engine/platform/sdl/SdlTexture.h"

namespace kite {
namespace {

constexpr size_t kSeenLimit = 4096;

SDL_Surface* blankSurface(int w, int h) {
    // Made zeroed: fully transparent.
    return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SdlPicture::kPixelFormat);
}

void mirror(SDL_Surface* s, bool horizontal, bool vertical) {
    auto* pixels = static_cast<Uint8*>(s->pixels);
    if (horizontal) {
        for (int y = 0; y < s->h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(pixels + y * s->pitch);
            for (int x = 0, e = s->w - 1; x < e; ++x, --e) std::swap(row[x], row[e]);
        }
    }
    if (vertical) {
        for (int y = 0, e = s->h - 1; y < e; ++y, --e) {
            auto* a = reinterpret_cast<Uint32*>(pixels + y * s->pitch);
            auto* b = reinterpret_cast<Uint32*>(pixels + e * s->pitch);
            for (int x = 0; x < s->w; ++x) std::swap(a[x], b[x]);
        }
    }
}

// The picture turned about its centre by SDL's own software rotation, on a transparent square
// that holds every turned corner. The rectangle sits at whole pixels (offsetX, offsetY) in it,
// so the turned pixels fall where SDL would put them on the target.
SDL_Surface* turned(SDL_Surface* upright, double degrees, int& offsetX, int& offsetY) {
    const int side = static_cast<int>(std::ceil(std::hypot(upright->w, upright->h))) + 4;
    offsetX = (side - upright->w) / 2;
    offsetY = (side - upright->h) / 2;
    SDL_Surface* box = blankSurface(side, side);
    if (!box) return nullptr;
    SDL_Renderer* scratch = SDL_CreateSoftwareRenderer(box);
    SDL_Texture* picture = scratch ? SDL_CreateTextureFromSurface(scratch, upright) : nullptr;
    bool ok = picture != nullptr;
    if (ok) {
        // NONE keeps the picture's own alpha on the transparent box.
        SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
        const SDL_Rect dst{offsetX, offsetY, upright->w, upright->h};
        ok = SDL_RenderCopyEx(scratch, picture, nullptr, &dst, degrees, nullptr, SDL_FLIP_NONE) == 0;
        SDL_RenderFlush(scratch);
    }
    if (picture) SDL_DestroyTexture(picture);
    if (scratch) SDL_DestroyRenderer(scratch);
    if (!ok) {
        SDL_FreeSurface(box);
        return nullptr;
    }
    return box;
}

} // namespace

size_t DrawnPictureCache::LookHash::operator()(const Look& k) const {
    uint64_t h = k.picture * 0x9E3779B97F4A7C15ull;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 0x100000001B3ull; };
    mix(static_cast<uint16_t>(k.srcX) | static_cast<uint64_t>(static_cast<uint16_t>(k.srcY)) << 16 |
        static_cast<uint64_t>(static_cast<uint16_t>(k.srcW)) << 32 | static_cast<uint64_t>(static_cast<uint16_t>(k.srcH)) << 48);
    mix(static_cast<uint16_t>(k.w) | static_cast<uint64_t>(static_cast<uint16_t>(k.h)) << 16 |
        static_cast<uint64_t>(k.r) << 32 | static_cast<uint64_t>(k.g) << 40 | static_cast<uint64_t>(k.b) << 48 |
        static_cast<uint64_t>(k.flip) << 56);
    mix(k.angleStep | static_cast<uint64_t>(k.a) << 16);
    return static_cast<size_t>(h ^ (h >> 29));
}

bool DrawnPictureCache::worthCoding(const SDL_Surface* s) {
    // Run-length coding skips clear pixels and copies solid ones, but blends the see-through ones
    // slower than the plain blitter: a picture nearly all of those (a see-through board) is better
    // blended plainly.
    size_t partly = 0;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            const Uint32 a = row[x] >> 24;
            partly += a != 0 && a != 255;
        }
    }
    return partly * 10 < static_cast<size_t>(s->w) * static_cast<size_t>(s->h) * 9;
}

DrawnPictureCache::~DrawnPictureCache() { clear(); }

void DrawnPictureCache::clear() {
    for (auto& [look, entry] : entries_) release(entry.drawn);
    entries_.clear();
    ages_.clear();
    seenNow_.clear();
    seenBefore_.clear();
    bytes_ = 0;
}

void DrawnPictureCache::newFrame() {
    seenBefore_.swap(seenNow_);
    seenNow_.clear();
}

void DrawnPictureCache::release(Drawn& drawn) {
    if (drawn.texture) SDL_DestroyTexture(drawn.texture);
    if (drawn.surface) SDL_FreeSurface(drawn.surface);
    drawn.texture = nullptr;
    drawn.surface = nullptr;
}

SDL_Texture* DrawnPictureCache::textureOf(Drawn& drawn) {
    if (!drawn.texture && drawn.surface) drawn.texture = SDL_CreateTextureFromSurface(renderer_, drawn.surface);
    return drawn.texture;
}

DrawnPictureCache::Drawn* DrawnPictureCache::find(const Texture& source, const Look& look) {
    return keep(look, nullptr, [&](Drawn& out) { return make(source, look, out); });
}

DrawnPictureCache::Drawn* DrawnPictureCache::findLayers(const std::vector<Layer>& layers, uint16_t angleStep) {
    if (layers.empty()) return nullptr;
    std::vector<Look> looks;
    looks.reserve(layers.size());
    uint64_t h = 0xCBF29CE484222325ull;
    for (const Layer& layer : layers) {
        if (layer.look.angleStep != 0 || layer.look.w != layers[0].look.w || layer.look.h != layers[0].look.h)
            return nullptr;
        looks.push_back(layer.look);
        h = (h ^ LookHash{}(layer.look)) * 0x100000001B3ull;
    }
    // Serials count up from 1: the top bit marks a composed picture.
    Look key;
    key.picture = h | (1ull << 63);
    key.w = layers[0].look.w;
    key.h = layers[0].look.h;
    key.angleStep = angleStep;
    return keep(key, &looks, [&](Drawn& out) { return makeLayers(layers, angleStep, out); });
}

size_t DrawnPictureCache::bytesOf(const Look& look) {
    size_t w = static_cast<size_t>(std::max<int16_t>(look.w, 0)), h = static_cast<size_t>(std::max<int16_t>(look.h, 0));
    if (look.angleStep != 0) {
        // The square that holds every turned corner (see turned()).
        w = h = static_cast<size_t>(std::ceil(std::hypot(static_cast<double>(w), static_cast<double>(h)))) + 4;
    }
    return w * h * 4;
}

template <class Make>
DrawnPictureCache::Drawn* DrawnPictureCache::keep(const Look& look, const std::vector<Look>* layers, Make make) {
    if (auto it = entries_.find(look); it != entries_.end()) {
        // Two compositions sharing a hash: the second is drawn layer by layer.
        if (layers && it->second.layers != *layers) return nullptr;
        ages_.splice(ages_.begin(), ages_, it->second.age);
        return &it->second.drawn;
    }
    // Too big to be worth keeping (a full-screen stretch, the arena's edge turned upright): drawn
    // directly, and neither made only to be dropped nor noted as one to keep.
    if (bytesOf(look) > kMaxBytes / 4) return nullptr;
    // Frames in a row it was asked for before this one. A turned look needs one more: making
    // one costs more than turning the picture directly, and a turning ball holds an angle step
    // for a frame or two only.
    const auto before = seenBefore_.find(look);
    const uint8_t run = before == seenBefore_.end() ? 0 : before->second;
    if (run < (look.angleStep != 0 ? 2 : 1)) {
        if (seenNow_.size() < kSeenLimit && seenNow_.try_emplace(look, static_cast<uint8_t>(run + 1)).second)
            ++firstSightings_;
        return nullptr;
    }
    seenBefore_.erase(before);
    Drawn drawn;
    if (!make(drawn)) return nullptr;
    const size_t bytes = static_cast<size_t>(drawn.w) * static_cast<size_t>(drawn.h) * 4;
    if (bytes > kMaxBytes / 4) {
        // Too big to be worth keeping (a full-screen stretch): drawn directly.
        release(drawn);
        return nullptr;
    }
    while (bytes_ + bytes > kMaxBytes && !ages_.empty()) dropOldest();
    ages_.push_front(look);
    Entry& entry = entries_[look];
    entry.drawn = drawn;
    entry.bytes = bytes;
    entry.age = ages_.begin();
    if (layers) entry.layers = *layers;
    bytes_ += bytes;
    ++made_;
    return &entry.drawn;
}

void DrawnPictureCache::dropOldest() {
    auto it = entries_.find(ages_.back());
    ages_.pop_back();
    if (it == entries_.end()) return;
    release(it->second.drawn);
    bytes_ -= it->second.bytes;
    entries_.erase(it);
}

namespace {

// The rectangle of the picture scaled to the look's size, tinted, faded and mirrored (upright);
// null when the rectangle leaves the picture.
SDL_Surface* sized(const Texture& source, const DrawnPictureCache::Look& k) {
    SDL_Surface* src = SdlPicture::surface(source);
    if (!src || k.srcX < 0 || k.srcY < 0 || k.srcW <= 0 || k.srcH <= 0 || k.srcX + k.srcW > src->w ||
        k.srcY + k.srcH > src->h || k.w <= 0 || k.h <= 0)
        return nullptr;
    // A window onto the rectangle: nothing copied.
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(
        static_cast<Uint8*>(src->pixels) + k.srcY * src->pitch + k.srcX * 4, k.srcW, k.srcH, 32, src->pitch,
        SdlPicture::kPixelFormat);
    SDL_Surface* out = blankSurface(k.w, k.h);
    bool ok = view && out;
    if (ok) {
        // The same scaling and colouring blit the renderer would run, without the blend.
        SDL_SetSurfaceBlendMode(view, SDL_BLENDMODE_NONE);
        SDL_SetSurfaceColorMod(view, k.r, k.g, k.b);
        SDL_SetSurfaceAlphaMod(view, k.a);
        ok = SDL_BlitScaled(view, nullptr, out, nullptr) == 0;
    }
    if (view) SDL_FreeSurface(view);
    if (!ok) {
        if (out) SDL_FreeSurface(out);
        return nullptr;
    }
    mirror(out, (k.flip & SDL_FLIP_HORIZONTAL) != 0, (k.flip & SDL_FLIP_VERTICAL) != 0);
    return out;
}

// `top` laid over `under` (same size, straight alpha), as blending the two onto a target one
// after the other would leave it.
void over(SDL_Surface* under, const SDL_Surface* top) {
    const SDL_PixelFormat* f = under->format;
    for (int y = 0; y < under->h; ++y) {
        auto* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(under->pixels) + y * under->pitch);
        const auto* s = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(top->pixels) + y * top->pitch);
        for (int x = 0; x < under->w; ++x) {
            Uint8 sr, sg, sb, sa, dr, dg, db, da;
            SDL_GetRGBA(s[x], f, &sr, &sg, &sb, &sa);
            if (sa == 0) continue;
            if (sa == 255) {
                d[x] = s[x];
                continue;
            }
            SDL_GetRGBA(d[x], f, &dr, &dg, &db, &da);
            // Out alpha a = sa + da (1 - sa); colours weighted by what each contributes.
            const int under255 = da * (255 - sa);   // in 255ths of 255
            const int a255 = sa * 255 + under255;
            auto mix = [&](Uint8 s, Uint8 d) {
                return static_cast<Uint8>((s * sa * 255 + d * under255 + a255 / 2) / a255);
            };
            d[x] = SDL_MapRGBA(f, mix(sr, dr), mix(sg, dg), mix(sb, db), static_cast<Uint8>((a255 + 127) / 255));
        }
    }
}

} // namespace

bool DrawnPictureCache::make(const Texture& source, const Look& k, Drawn& out) {
    SDL_Surface* result = sized(source, k);
    return result && finish(result, k.angleStep, out, true);
}

bool DrawnPictureCache::makeLayers(const std::vector<Layer>& layers, uint16_t angleStep, Drawn& out) {
    SDL_Surface* result = nullptr;
    for (const Layer& layer : layers) {
        SDL_Surface* one = sized(*layer.source, layer.look);
        if (!one) {
            if (result) SDL_FreeSurface(result);
            return false;
        }
        if (!result) {
            result = one;
            continue;
        }
        over(result, one);
        SDL_FreeSurface(one);
    }
    // Composed upright, it is only ever turned: its pixels stay readable for the one-pass turn.
    return result && finish(result, angleStep, out, angleStep != 0);
}

bool DrawnPictureCache::finish(SDL_Surface* upright, uint16_t angleStep, Drawn& out, bool code) {
    SDL_Surface* result = upright;
    if (angleStep != 0) {
        result = turned(upright, angleStep * 360.0 / kAngleSteps, out.offsetX, out.offsetY);
        SDL_FreeSurface(upright);
        if (!result) return false;
    }
    out.w = result->w;
    out.h = result->h;
    out.opaque = SdlPicture::allOpaque(result);
    // Run-length coding skips the clear parts and copies the solid ones without blending.
    SDL_SetSurfaceBlendMode(result, out.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (code && !out.opaque && worthCoding(result)) SDL_SetSurfaceRLE(result, 1);
    out.surface = result;
    return true;
}

} // namespace kite
