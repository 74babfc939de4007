// Feeds arbitrary bytes to the picture header reader that decides whether a picture may be
// decoded: it never reads past the bytes, and a size it accepts is within the bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include "engine/io/TextLimits.h"
#include "engine/media/PictureLimits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    int64_t w = 0, h = 0;
    std::string why;
    if (kite::PictureLimits::declaredSize(bytes, w, h) && kite::PictureLimits::sizeFits(w, h, why)) {
        if (w <= 0 || h <= 0 || w > kite::PictureLimits::kMaxSide || h > kite::PictureLimits::kMaxSide ||
            w * h > kite::PictureLimits::kMaxPixels)
            std::abort();
    }
    // The nesting scan agrees with itself: a bound it passes, any larger bound passes too.
    if (kite::jsonNestingWithin(bytes, 8) && !kite::jsonNestingWithin(bytes, 64)) std::abort();
    return 0;
}
