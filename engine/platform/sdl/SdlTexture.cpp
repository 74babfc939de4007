// The desktop backend's pictures: SDL surfaces in one pixel layout, with their SDL textures.
#include "engine/platform/sdl/SdlTexture.h"
#include <SDL.h>
#include <SDL_image.h>
#include <cstring>
#include <new>
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/media/PictureLimits.h"
#include "engine/platform/sdl/DrawnPictureCache.h"
#include "engine/platform/sdl/SdlRenderDevice.h"

namespace kite {

Texture::Texture() : native_(std::make_unique<Native>()) {}

Texture* SdlPicture::fromSurface(SDL_Surface* surface, const std::string& name) {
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
    auto* texture = new (std::nothrow) Texture();
    if (!texture) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    texture->describe(name, surface->w, surface->h);
    texture->native_->pixels = surface;
    texture->autorelease();
    return texture;
}

Texture* Texture::createFromPixels(const uint8_t* rgba, int width, int height, const std::string& name) {
    if (!rgba || width <= 0 || height <= 0) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch, rgba + size_t(y) * width * 4,
                    size_t(width) * 4);
    return SdlPicture::fromSurface(surface, name);
}

Texture* Texture::createFromFile(const std::string& path, const std::string& name, std::string& error) {
    std::string bytes;
    if (!PictureLimits::read(path, bytes, error)) return nullptr;
    SDL_Surface* surface = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!surface) {
        error = IMG_GetError();
        return nullptr;
    }
    // What was decoded, not only what the header said.
    if (!PictureLimits::sizeFits(surface->w, surface->h, error)) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    Texture* texture = SdlPicture::fromSurface(surface, name);
    if (!texture) error = "out of memory";
    return texture;
}

Texture::~Texture() {
    invalidate();
    if (native_->coded) SDL_FreeSurface(native_->coded);
    if (native_->pixels) SDL_FreeSurface(native_->pixels);
}

SDL_Texture* SdlPicture::deviceTexture(Texture& texture) {
    Renderer* renderer = Director::getInstance()->getRenderer();
    return renderer ? deviceTextureFor(texture, *renderer) : nullptr;
}

SDL_Texture* SdlPicture::deviceTextureFor(Texture& texture, Renderer& renderer) {
    Native& n = *texture.native_;
    if (n.texture && n.owner == &renderer) return n.texture;
    texture.invalidate();
    if (!n.pixels || !renderer.device().sdl) return nullptr;
    n.texture = SDL_CreateTextureFromSurface(renderer.device().sdl, n.pixels);
    if (!n.texture) {
        logWarning("media", "picture %s cannot be made a texture: %s", texture.name_.c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(n.texture, SDL_BLENDMODE_BLEND);
    n.owner = &renderer;
    renderer.trackTexture(&texture);
    return n.texture;
}

SDL_Surface* SdlPicture::blitSurface(Texture& texture) {
    Native& n = *texture.native_;
    if (!n.pixels) return nullptr;
    if (isOpaque(texture)) {
        SDL_SetSurfaceBlendMode(n.pixels, SDL_BLENDMODE_NONE);
        SDL_SetSurfaceColorMod(n.pixels, 255, 255, 255);
        SDL_SetSurfaceAlphaMod(n.pixels, 255);
        return n.pixels;
    }
    if (!n.coded) {
        n.coded = SDL_DuplicateSurface(n.pixels);
        if (!n.coded) return nullptr;
        SDL_SetSurfaceBlendMode(n.coded, SDL_BLENDMODE_BLEND);
        if (DrawnPictureCache::worthCoding(n.coded)) SDL_SetSurfaceRLE(n.coded, 1);
    }
    return n.coded;
}

bool SdlPicture::allOpaque(const SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & 0xff000000u) != 0xff000000u) return false;
    }
    return true;
}

bool SdlPicture::isOpaque(const Texture& texture) {
    Native& n = *texture.native_;
    if (n.opaque < 0) n.opaque = allOpaque(n.pixels) ? 1 : 0;
    return n.opaque != 0;
}

void Texture::invalidate() {
    Native& n = *native_;
    if (!n.texture) return;
    if (n.owner) n.owner->forgetTexture(this);
    SDL_DestroyTexture(n.texture);
    n.texture = nullptr;
    n.owner = nullptr;
}

} // namespace kite
