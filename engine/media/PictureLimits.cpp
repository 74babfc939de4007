/*
 * Loads a picture file's bytes only if its header declares an allowed size, so an oversized
 * picture is turned down before it is decoded. read runs the bounded file read, declaredSize and
 * sizeFits in that order and fills bytes only when all three succeed. Picture data past the size
 * fields is not checked.
 */
#include "engine/media/PictureLimits.h"
#include "engine/io/RegularFile.h"

namespace kite {
namespace {

// The caller must make sure that four bytes exist from at on.
uint32_t bigEndian32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
           uint32_t(uint8_t(b[at + 3]));
}

uint32_t bigEndian16(const std::string& b, size_t at) { return uint32_t(uint8_t(b[at])) << 8 | uint8_t(b[at + 1]); }

} // namespace

bool PictureLimits::sizeFits(int64_t width, int64_t height, std::string& why) {
    if (width <= 0 || height <= 0) {
        why = "declares no size";
        return false;
    }
    if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels) {
        why = "is " + std::to_string(width) + " x " + std::to_string(height) + ", more than a picture of the game may be";
        return false;
    }
    return true;
}

bool PictureLimits::declaredSize(const std::string& b, int64_t& width, int64_t& height) {
    static const char kPng[] = "\x89PNG\r\n\x1a\n";
    // The 24 bytes reach to the end of the height: width is at 16, height at 20, four bytes each.
    if (b.size() >= 24 && b.compare(0, 8, kPng, 8) == 0 && b.compare(12, 4, "IHDR") == 0) {
        width = bigEndian32(b, 16);
        height = bigEndian32(b, 20);
        return true;
    }
    if (b.size() < 4 || uint8_t(b[0]) != 0xFF || uint8_t(b[1]) != 0xD8) return false;
    // JPEG: segments up to the first start-of-frame, which holds the size.
    size_t at = 2;
    while (at + 4 <= b.size()) {
        if (uint8_t(b[at]) != 0xFF) return false;
        const uint8_t marker = uint8_t(b[at + 1]);
        // A marker may be preceded by extra 0xFF fill bytes, so move on by one.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        const size_t length = bigEndian16(b, at + 2);
        // C4, C8 and CC lie in the range but do not start a frame.
        const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            if (at + 9 > b.size()) return false;
            height = bigEndian16(b, at + 5);
            width = bigEndian16(b, at + 7);
            return true;
        }
        // The length counts its own two bytes, so a smaller one is malformed.
        if (length < 2) return false;
        // The two marker bytes are not in the length: from 2, a length of 16 leads to 20.
        at += 2 + length;
    }
    return false;
}

bool PictureLimits::read(const std::string& path, std::string& bytes, std::string& why) {
    RegularFileRead file = readRegularFile(path, kMaxFileBytes);
    if (!file.ok()) {
        why = file.problem(kMaxFileBytes);
        return false;
    }
    int64_t w = 0, h = 0;
    if (!declaredSize(file.text, w, h)) {
        why = "is not a PNG or JPEG picture";
        return false;
    }
    if (!sizeFits(w, h, why)) return false;
    bytes = std::move(file.text);
    return true;
}

} // namespace kite
