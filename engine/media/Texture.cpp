#include "engine/media/Texture.h"
#include <SDL.h>
#include <new>
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/media/Renderer.h"

namespace kite {

static_assert(Texture::kPixelFormat == SDL_PIXELFORMAT_ARGB8888);

Texture* Texture::createFromSurface(SDL_Surface* surface, const std::string& name) {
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
    static uint64_t nextSerial = 1;
    texture->serial_ = nextSerial++;
    texture->name_ = name;
    texture->surface_ = surface;
    texture->w_ = surface->w;
    texture->h_ = surface->h;
    texture->size_ = Size(static_cast<float>(surface->w), static_cast<float>(surface->h));
    texture->autorelease();
    return texture;
}

Texture::~Texture() {
    invalidate();
    if (coded_) SDL_FreeSurface(coded_);
    if (surface_) SDL_FreeSurface(surface_);
}

SDL_Texture* Texture::sdlTexture() {
    Renderer* renderer = Director::getInstance()->getRenderer();
    return renderer ? sdlTextureFor(*renderer) : nullptr;
}

SDL_Texture* Texture::sdlTextureFor(Renderer& renderer) {
    if (texture_ && textureOwner_ == &renderer) return texture_;
    invalidate();
    if (!surface_ || !renderer.sdl()) return nullptr;
    texture_ = SDL_CreateTextureFromSurface(renderer.sdl(), surface_);
    if (!texture_) {
        logWarning("media", "picture %s cannot be made a texture: %s", name_.c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    textureOwner_ = &renderer;
    renderer.trackTexture(this);
    return texture_;
}

SDL_Surface* Texture::blitSurface() {
    if (!surface_) return nullptr;
    if (isOpaque()) {
        SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
        SDL_SetSurfaceColorMod(surface_, 255, 255, 255);
        SDL_SetSurfaceAlphaMod(surface_, 255);
        return surface_;
    }
    if (!coded_) {
        coded_ = SDL_DuplicateSurface(surface_);
        if (!coded_) return nullptr;
        SDL_SetSurfaceBlendMode(coded_, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceRLE(coded_, 1);
    }
    return coded_;
}

bool Texture::allOpaque(const SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & 0xff000000u) != 0xff000000u) return false;
    }
    return true;
}

bool Texture::isOpaque() const {
    if (opaque_ < 0) opaque_ = allOpaque(surface_) ? 1 : 0;
    return opaque_ != 0;
}

void Texture::invalidate() {
    if (!texture_) return;
    if (textureOwner_) textureOwner_->forgetTexture(this);
    SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    textureOwner_ = nullptr;
}

} // namespace kite
