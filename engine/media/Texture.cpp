#include "engine/media/Texture.h"
#include <SDL.h>
#include <new>
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/media/Renderer.h"

namespace kite {

Texture* Texture::createFromSurface(SDL_Surface* surface, const std::string& name) {
    if (!surface) return nullptr;
    // One pixel layout for every picture keeps pixel reads and blending uniform.
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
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

void Texture::invalidate() {
    if (!texture_) return;
    if (textureOwner_) textureOwner_->forgetTexture(this);
    SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    textureOwner_ = nullptr;
}

} // namespace kite
