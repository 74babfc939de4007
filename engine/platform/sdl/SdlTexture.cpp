// The desktop backend's pictures: SDL surfaces in one pixel layout, with their SDL textures.
#include "engine/platform/sdl/SdlTexture.h"
#include <SDL.h>
#include "engine/base/Log.h"
#include "engine/platform/sdl/DrawnPictureCache.h"
#include "engine/platform/sdl/SdlRenderDevice.h"

namespace kite {

// The surface passed in is used up on every path: the picture keeps it, or it is freed once
// conversion has been tried, even when that failed. A caller must not free it or touch it after a
// null result.
std::unique_ptr<SdlPicture> SdlPicture::adopt(SDL_Surface* surface, const std::string& name) {
    if (!surface) return nullptr;
    // One pixel layout for every picture keeps pixel reads and blending uniform.
    if (surface->format->format != kPixelFormat) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, kPixelFormat, 0);
        SDL_FreeSurface(surface);
        if (!converted) {
            logWarning("media", "picture %s cannot be converted: %s", name.c_str(), SDL_GetError());
            return nullptr;
        }
        surface = converted;
    }
    return std::make_unique<SdlPicture>(surface);
}

Texture* SdlPicture::fromSurface(SDL_Surface* surface, const std::string& name) {
    std::unique_ptr<SdlPicture> picture = adopt(surface, name);
    if (!picture) return nullptr;
    // The size is read before the call below because that call moves the picture away, and the
    // order in which arguments are evaluated is not fixed.
    const int w = picture->pixels->w, h = picture->pixels->h;
    return Texture::create(std::move(picture), w, h, name);
}

SdlPicture::~SdlPicture() {
    if (coded) SDL_FreeSurface(coded);
    if (pixels) SDL_FreeSurface(pixels);
}

SDL_Texture* SdlPicture::deviceTextureFor(Texture& texture, SdlRenderDevice& device) {
    SdlPicture& n = of(texture);
    if (n.texture && n.owner == &device) return n.texture;
    // This comes before n.texture is assigned, since the assignment overwrites the pointer to a
    // texture made for another device.
    texture.invalidate();
    if (!n.pixels || !device.sdl()) return nullptr;
    n.texture = SDL_CreateTextureFromSurface(device.sdl(), n.pixels);
    if (!n.texture) {
        logWarning("media", "picture %s cannot be made a texture: %s", texture.getName().c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(n.texture, SDL_BLENDMODE_BLEND);
    n.owner = &device;
    device.trackTexture(&texture);
    return n.texture;
}

SDL_Surface* SdlPicture::blitSurface(Texture& texture) {
    SdlPicture& n = of(texture);
    if (!n.pixels) return nullptr;
    if (isOpaque(texture)) {
        // Set again on each call: the surface is reachable from outside, and a tint, fade or blend
        // mode left on it would change a plain copy.
        SDL_SetSurfaceBlendMode(n.pixels, SDL_BLENDMODE_NONE);
        SDL_SetSurfaceColorMod(n.pixels, 255, 255, 255);
        SDL_SetSurfaceAlphaMod(n.pixels, 255);
        return n.pixels;
    }
    if (!n.coded) {
        // Coding is asked for on a duplicate, so that n.pixels stays in plain rows for code that
        // reads it directly.
        n.coded = SDL_DuplicateSurface(n.pixels);
        if (!n.coded) return nullptr;
        SDL_SetSurfaceBlendMode(n.coded, SDL_BLENDMODE_BLEND);
        if (DrawnPictureCache::worthCoding(n.coded)) SDL_SetSurfaceRLE(n.coded, 1);
    }
    return n.coded;
}

bool SdlPicture::allOpaque(const SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        // The pitch counts bytes and may exceed four times the width, so rows are stepped as bytes
        // before the cast to pixels.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & 0xff000000u) != 0xff000000u) return false;
    }
    return true;
}

bool SdlPicture::isOpaque(const Texture& texture) {
    const SdlPicture& n = of(texture);
    // The scan runs once and its answer is kept, so pixels changed afterwards would not alter it.
    // It needs a non-null surface, which blitSurface() checks beforehand.
    if (n.opaque < 0) n.opaque = allOpaque(n.pixels) ? 1 : 0;
    return n.opaque != 0;
}

// The device forgets the picture before the texture is destroyed. Clearing both fields makes
// deviceTextureFor() build a new one on its next call.
void SdlPicture::dropDeviceCopy(Texture& picture) {
    if (!texture) return;
    if (owner) owner->forgetTexture(&picture);
    SDL_DestroyTexture(texture);
    texture = nullptr;
    owner = nullptr;
}

} // namespace kite
