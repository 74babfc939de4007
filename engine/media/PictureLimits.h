#pragma once
// Bounds on the pictures read as resources. The game's largest is 1210 x 606 (0.7 million
// pixels, 200 KB on disk); these leave a wide margin and refuse a file that would take
// gigabytes or minutes to decode (a small PNG can declare 65535 x 65535).
#include <cstddef>
#include <cstdint>
#include <string>

namespace kite {

struct PictureLimits {
    static constexpr size_t kMaxFileBytes = size_t(16) << 20;
    static constexpr int kMaxSide = 4096;
    static constexpr int64_t kMaxPixels = int64_t(4) << 20;  // 16 MB decoded

    // Whether a picture of that size may be decoded; why not in `why`.
    static bool sizeFits(int64_t width, int64_t height, std::string& why);
    // The size a PNG or JPEG file declares in its header; false for anything else.
    static bool declaredSize(const std::string& bytes, int64_t& width, int64_t& height);
    // The bytes of a picture file to decode: a regular file within the bounds, whose declared
    // size fits. False with the reason in `why`.
    static bool read(const std::string& path, std::string& bytes, std::string& why);
};

} // namespace kite
