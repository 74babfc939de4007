#include "engine/media/TextureCache.h"
#include <SDL.h>
#include <SDL_image.h>
#include "engine/base/Log.h"
#include "engine/io/Resources.h"

namespace kite {

Texture* TextureCache::addImage(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second.get();
    // Each missing picture is reported once; the callers then draw the placeholder.
    if (failed_.count(name)) return nullptr;
    std::optional<std::string> path = Resources::instance().fullPathFor(name);
    if (!path) {
        failed_.insert(name);
        logWarning("media", "picture \"%s\" cannot be loaded: not found", name.c_str());
        return nullptr;
    }
    SDL_Surface* surface = IMG_Load(path->c_str());
    if (!surface) {
        failed_.insert(name);
        logWarning("media", "picture \"%s\" cannot be loaded: %s", name.c_str(), IMG_GetError());
        return nullptr;
    }
    Texture* texture = Texture::createFromSurface(surface, name);
    if (!texture) {
        failed_.insert(name);
        logWarning("media", "picture \"%s\" cannot be loaded: out of memory", name.c_str());
        return nullptr;
    }
    textures_[name] = texture;
    return texture;
}

Texture* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

Texture* TextureCache::placeholder() {
    if (placeholder_) return placeholder_.get();
    // A 16 x 16 checker of magenta and black in 4 x 4 squares: loud on screen, never mistaken
    // for a real picture.
    constexpr int side = 16;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    const Uint32 magenta = SDL_MapRGBA(surface->format, 255, 0, 255, 255);
    const Uint32 black = SDL_MapRGBA(surface->format, 0, 0, 0, 255);
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < side; ++x) row[x] = ((x / 4 + y / 4) % 2 == 0) ? magenta : black;
    }
    placeholder_ = Texture::createFromSurface(surface, "<placeholder>");
    return placeholder_.get();
}

void TextureCache::removeAll() {
    textures_.clear();
    failed_.clear();
}

void TextureCache::invalidateAll() {
    for (auto& [name, texture] : textures_) texture->invalidate();
    if (placeholder_) placeholder_->invalidate();
}

} // namespace kite
