#pragma once
// Pictures loaded once by bare name through the resource lookup. A picture that cannot be loaded
// gives null and one log line naming the file (once per name).
#include <map>
#include <set>
#include <string>
#include "engine/base/RefPtr.h"
#include "engine/media/Texture.h"

namespace kite {

class TextureCache {
public:
    Texture* addImage(const std::string& name);
    Texture* getTextureForKey(const std::string& name) const;
    // A small magenta-and-black picture drawn where a missing picture would be.
    Texture* placeholder();
    void removeAll();
    // Drops the pictures nothing but this cache holds (those of a closed screen); a later
    // addImage loads them again. The number dropped.
    size_t removeUnusedTextures();
    void invalidateAll();

private:
    std::map<std::string, RefPtr<Texture>> textures_;
    std::set<std::string> failed_;
    RefPtr<Texture> placeholder_;
};

} // namespace kite
