// Fuzzes the sprite-sheet parser with no picture behind it.
#include <cstddef>
#include <cstdint>
#include <string>
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/media/SpriteFrameCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        kite::setLogSink([](const std::string&, const std::string&) {});
        return true;
    }();
    (void)quiet;
    kite::SpriteFrameCache cache;
    cache.addSpriteFramesFromText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.plist", nullptr);
    for (const char* name : {"a.png", "b.png", ""}) (void)cache.getSpriteFrameByName(name);
    cache.removeAll();
    kite::AutoreleasePool::current().drain();
    return 0;
}
