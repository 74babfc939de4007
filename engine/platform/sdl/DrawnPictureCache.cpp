#include "engine/platform/sdl/DrawnPictureCache.h"
#include <SDL.h>
#include <cmath>
#include <utility>
#include "engine/media/Texture.h"

namespace kite {
namespace {

constexpr size_t kSeenLimit = 4096;

SDL_Surface* blankSurface(int w, int h) {
    // Made zeroed: fully transparent.
    return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, Texture::kPixelFormat);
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
    if (auto it = entries_.find(look); it != entries_.end()) {
        ages_.splice(ages_.begin(), ages_, it->second.age);
        return &it->second.drawn;
    }
    if (seenBefore_.count(look) == 0) {
        if (seenNow_.size() < kSeenLimit) seenNow_.insert(look);
        return nullptr;
    }
    seenBefore_.erase(look);
    Drawn drawn;
    if (!make(source, look, drawn)) return nullptr;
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

bool DrawnPictureCache::make(const Texture& source, const Look& k, Drawn& out) {
    SDL_Surface* src = source.surface();
    if (!src || k.srcX < 0 || k.srcY < 0 || k.srcW <= 0 || k.srcH <= 0 || k.srcX + k.srcW > src->w ||
        k.srcY + k.srcH > src->h || k.w <= 0 || k.h <= 0)
        return false;
    // A window onto the rectangle: nothing copied.
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(
        static_cast<Uint8*>(src->pixels) + k.srcY * src->pitch + k.srcX * 4, k.srcW, k.srcH, 32, src->pitch,
        Texture::kPixelFormat);
    SDL_Surface* sized = blankSurface(k.w, k.h);
    bool ok = view && sized;
    if (ok) {
        // The same scaling and colouring blit the renderer would run, without the blend.
        SDL_SetSurfaceBlendMode(view, SDL_BLENDMODE_NONE);
        SDL_SetSurfaceColorMod(view, k.r, k.g, k.b);
        SDL_SetSurfaceAlphaMod(view, k.a);
        ok = SDL_BlitScaled(view, nullptr, sized, nullptr) == 0;
    }
    if (view) SDL_FreeSurface(view);
    if (!ok) {
        if (sized) SDL_FreeSurface(sized);
        return false;
    }
    mirror(sized, (k.flip & SDL_FLIP_HORIZONTAL) != 0, (k.flip & SDL_FLIP_VERTICAL) != 0);
    SDL_Surface* result = sized;
    if (k.angleStep != 0) {
        result = turned(sized, k.angleStep * 360.0 / kAngleSteps, out.offsetX, out.offsetY);
        SDL_FreeSurface(sized);
        if (!result) return false;
    }
    out.w = result->w;
    out.h = result->h;
    out.opaque = Texture::allOpaque(result);
    // Run-length coding skips the clear parts and copies the solid ones without blending.
    SDL_SetSurfaceBlendMode(result, out.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (!out.opaque) SDL_SetSurfaceRLE(result, 1);
    out.surface = result;
    return true;
}

} // namespace kite
