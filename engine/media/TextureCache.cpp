/*
 * Keeps loaded pictures by name and hands out plain pointers to textures it holds a reference to.
 * addImage looks in textures_, then in failed_, and only then goes to the resources, so successes
 * and failures are both remembered until removed. The placeholder is kept outside the map, so
 * neither removeAll nor removeUnusedTextures drops it.
 */
#include "engine/media/TextureCache.h"
#include <vector>
#include "engine/base/Log.h"
#include "engine/io/Resources.h"

namespace kite {

Texture* TextureCache::addImage(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second.get();
    // Each missing picture is reported once; the callers then draw the placeholder.
    if (failed_.count(name)) return nullptr;
    std::optional<Resources::Picture> path = Resources::instance().picturePathFor(name);
    if (!path) {
        failed_.insert(name);
        logWarning("media", "picture \"%s\" cannot be loaded: not found", name.c_str());
        return nullptr;
    }
    std::string error;
    Texture* texture = Texture::createFromFile(path->path, name, error);
    if (!texture) {
        failed_.insert(name);
        logWarning("media", "picture \"%s\" cannot be loaded: %s", name.c_str(), error.c_str());
        return nullptr;
    }
    // Has to follow creation, which sizes the texture at scale 1; this works out the content size
    // anew.
    texture->setScale(path->scale);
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
    std::vector<uint8_t> pixels(side * side * 4);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Square (0, 0) sums to 0 and is magenta, (1, 0) sums to 1 and is black, (1, 1) sums
            // to 2 and is magenta again.
            const bool magenta = (x / 4 + y / 4) % 2 == 0;
            uint8_t* p = &pixels[(y * side + x) * 4];
            p[0] = magenta ? 255 : 0;
            p[1] = 0;
            p[2] = magenta ? 255 : 0;
            p[3] = 255;
        }
    }
    placeholder_ = Texture::createFromPixels(pixels.data(), side, side, "<placeholder>");
    return placeholder_.get();
}

void TextureCache::removeAll() {
    textures_.clear();
    // Forgetting the failures lets addImage try those names again.
    failed_.clear();
}

size_t TextureCache::removeUnusedTextures() {
    size_t dropped = 0;
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the map's own reference. erase returns the next iterator, so only the
        // other branch advances.
        if (it->second->getReferenceCount() == 1) {
            it = textures_.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    return dropped;
}

void TextureCache::invalidateAll() {
    for (auto& [name, texture] : textures_) texture->invalidate();
    if (placeholder_) placeholder_->invalidate();
}

} // namespace kite
