// Fuzzes the sprite-sheet parser, once with no picture behind it and once over a 64 x 64
// picture, so that the checks of frames against the picture's bounds are reached too.
#include <SDL.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/media/SpriteFrame.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/Texture.h"

namespace {

kite::Texture* picture() {
    // Kept for the whole run: one picture serves every input.
    static kite::Texture* texture = [] {
        kite::Texture* t = kite::Texture::createFromSurface(
            SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32), "sheet.png");
        if (!t) std::abort();
        t->retain();
        kite::AutoreleasePool::current().drain();
        return t;
    }();
    return texture;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        kite::setLogSink([](const std::string&, const std::string&) {});
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    kite::Texture* sheet = picture();
    for (kite::Texture* texture : {static_cast<kite::Texture*>(nullptr), sheet}) {
        kite::SpriteFrameCache cache;
        cache.addSpriteFramesFromText(text, "fuzz.plist", texture);
        for (const char* name : {"a.png", "b.png", "c.png", ""}) {
            kite::SpriteFrame* frame = cache.getSpriteFrameByName(name);
            // Over a picture, every frame kept lies inside it.
            if (frame && texture) {
                const kite::Rect r = frame->getRect();
                if (r.origin.x < 0 || r.origin.y < 0 || r.maxX() > 64.f || r.maxY() > 64.f) std::abort();
            }
        }
        cache.removeAll();
    }
    kite::AutoreleasePool::current().drain();
    return 0;
}
