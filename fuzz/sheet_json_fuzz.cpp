// Fuzzes the sprite-sheet reader with no picture behind it.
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
    cache.addSpriteFramesFromJson(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", nullptr);
    // What was read must write back and read again to the same frames.
    const std::string again = cache.toJson("fuzz.png");
    kite::SpriteFrameCache second;
    if (!second.addSpriteFramesFromJson(again, "again.json", nullptr) || second.size() != cache.size()) __builtin_trap();
    cache.removeAll();
    second.removeAll();
    kite::AutoreleasePool::current().drain();
    return 0;
}
