/*
 * Draws a turned picture by walking the target pixels its turned box covers and mapping each back
 * to a point in the picture. The sample found there is blended directly into the target row.
 * Before the first draw onto a pixel layout, a trial blit compares this blending with SDL's, and
 * the object remembers the answer for that layout. A false result hands the whole draw to SDL, so
 * the refusals come before the first write to the target; a draw clipped away entirely counts as
 * done.
 */
#include "engine/platform/sdl/TurnedBlit.h"
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace kite {
namespace {

// One pixel and half a pixel in 16.16 fixed point: the upper bits hold the pixel number, the lower
// 16 the fraction.
constexpr int kOne = 1 << 16;
constexpr int kHalf = 1 << 15;

Uint32 pixel(const SDL_Surface* s, int x, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch)[x];
}

// The four pixels around a point, weighted by its 16-bit fractions: across first, then down,
// each step truncated to a byte.
Uint32 between(Uint32 c00, Uint32 c01, Uint32 c10, Uint32 c11, int ex, int ey) {
    Uint32 out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int a0 = static_cast<int>((c00 >> shift) & 255), a1 = static_cast<int>((c01 >> shift) & 255);
        const int b0 = static_cast<int>((c10 >> shift) & 255), b1 = static_cast<int>((c11 >> shift) & 255);
        // The shift rounds down for negative differences too: halfway from 10 to 13 gives 10 + 1 =
        // 11, and halfway from 13 to 10 gives 13 - 2 = 11.
        const int top = ((((a1 - a0) * ex) >> 16) + a0) & 255;
        const int bottom = ((((b1 - b0) * ex) >> 16) + b0) & 255;
        out |= static_cast<Uint32>(((((bottom - top) * ey) >> 16) + top) & 255) << shift;
    }
    return out;
}

} // namespace

Uint32 TurnedBlit::blend(Uint32 source, Uint32 target) {
    const Uint32 a = source >> 24;
    if (a == 0) return target;
    if (a == 255) return source;
    const Uint32 keep = 255 - a;
    // Each part weighted and truncated apart, the alpha as a colour of full value.
    auto mix = [&](int shift, Uint32 s) {
        // With alpha 128, source 200 over target 100 gives 100 + 49 = 149. The alpha of an opaque
        // target becomes 127 + 126 = 253, not 255. The two parts cannot add up to more than 255,
        // so nothing spills into the next channel.
        return ((((s * a) >> 8) + ((((target >> shift) & 255) * keep) >> 8)) & 255) << shift;
    };
    return mix(24, 255) | mix(16, (source >> 16) & 255) | mix(8, (source >> 8) & 255) | mix(0, source & 255);
}

bool TurnedBlit::blendsAsSdl(Uint32 targetFormat) {
    // Only these two layouts are ever tried; for others the pointer stays null and the answer is
    // false.
    std::optional<bool>* known = targetFormat == SDL_PIXELFORMAT_ARGB8888 ? &argbAgrees_
                                 : targetFormat == SDL_PIXELFORMAT_RGB888  ? &xrgbAgrees_
                                                                           : nullptr;
    if (!known) return false;
    // Either answer is final for this object, so the trial blit runs at most once per layout.
    if (known->has_value()) return **known;
    // Every opacity over a spread of colours, in rows of an odd width (SDL's blitters may
    // take the pixels of a row in groups and the rest one by one).
    constexpr int kWidth = 37;
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, kWidth, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, kWidth, 256, 32, targetFormat);
    bool agrees = src && dst && !SDL_MUSTLOCK(src) && !SDL_MUSTLOCK(dst);
    std::vector<Uint32> before;
    if (agrees) {
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // Unsigned arithmetic wraps, giving the same scattered colours on each run. The
                // row number becomes the source alpha, so the 256 rows cover every opacity.
                const Uint32 v = static_cast<Uint32>(x * 0x9E3779B1u + y * 0x85EBCA77u);
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(src->pixels) + y * src->pitch)[x] =
                    static_cast<Uint32>(y) << 24 | (v & 0xffffff);
                const Uint32 d = v * 0xC2B2AE3Du;
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + y * dst->pitch)[x] = d;
                // The blit overwrites the target, so its old pixels are kept row by row for the
                // comparison: row 2, column 5 is entry 2 * 37 + 5 = 79.
                before.push_back(d);
            }
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
        agrees = SDL_BlitSurface(src, nullptr, dst, nullptr) == 0;
    }
    for (int y = 0; agrees && y < 256; ++y)
        for (int x = 0; agrees && x < kWidth; ++x)
            agrees = pixel(dst, x, y) == blend(pixel(src, x, y), before[static_cast<size_t>(y * kWidth + x)]);
    if (src) SDL_FreeSurface(src);
    if (dst) SDL_FreeSurface(dst);
    *known = agrees;
    return agrees;
}

bool TurnedBlit::draw(const Turn& t, SDL_Surface* target, const SDL_Rect* clip) {
    const SDL_Surface* pic = t.picture;
    // Pixels are read and written through plain pointers. A run-length coded surface has no plain
    // rows to read, which the lock test catches.
    if (!pic || !target || !pic->pixels || !target->pixels || SDL_MUSTLOCK(pic) || SDL_MUSTLOCK(target) ||
        pic->format->format != SDL_PIXELFORMAT_ARGB8888)
        return false;
    const SDL_Rect& src = t.src;
    if (src.w <= 0 || src.h <= 0 || src.x < 0 || src.y < 0 || src.x + src.w > pic->w || src.y + src.h > pic->h)
        return false;
    // SDL turns quarter turns by moving whole pixels instead.
    if (!std::isfinite(t.degrees) || std::fmod(t.degrees, 90.0) == 0.0) return false;
    if (!blendsAsSdl(target->format->format)) return false;

    const double radians = t.degrees * std::numbers::pi / 180.0;
    const double sine = std::sin(radians), cosine = std::cos(radians);
    const double cx = t.pivot.x, cy = t.pivot.y;
    // The turned box: the corner pixels' centres turned about the pivot, out to whole pixels.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (const double px : {0.5 - cx, src.w - 0.5 - cx})
        for (const double py : {0.5 - cy, src.h - 0.5 - cy}) {
            const double x = px * cosine - py * sine, y = px * sine + py * cosine;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    // A 4 x 2 picture turned 45 degrees about its centre (2, 1) reaches 1.41 each way. That spans
    // 0.59..3.41 across and -0.41..2.41 down, so the box starts at (0, -1) and measures 4 x 4.
    const int boxX = static_cast<int>(std::floor(minX + cx)), boxY = static_cast<int>(std::floor(minY + cy));
    const int boxW = static_cast<int>(std::ceil(maxX + cx)) - boxX, boxH = static_cast<int>(std::ceil(maxY + cy)) - boxY;
    // Where the box lands: the target takes the rectangle's corner in whole pixels.
    const int left = static_cast<int>(t.x) + boxX, top = static_cast<int>(t.y) + boxY;

    SDL_Rect area{0, 0, target->w, target->h};
    if (clip && !SDL_IntersectRect(&area, clip, &area)) return true;
    const int x0 = std::max(left, area.x), x1 = std::min(left + boxW, area.x + area.w);
    const int y0 = std::max(top, area.y), y1 = std::min(top + boxH, area.y + area.h);
    if (x0 >= x1 || y0 >= y1) return true;

    // Target steps in the picture, in 16.16: across a row (cosine, -sine).
    const int stepX = static_cast<int>(cosine * kOne), stepY = static_cast<int>(-sine * kOne);
    const int centreX = static_cast<int>(cx * kOne), centreY = static_cast<int>(cy * kOne);
    // Sample coordinates count from the corner of the drawn part, so the bounds below also keep
    // neighbouring parts of a larger picture out.
    const auto* base = static_cast<const Uint8*>(pic->pixels) + static_cast<ptrdiff_t>(src.y) * pic->pitch +
                       static_cast<ptrdiff_t>(src.x) * 4;
    const int pitch = pic->pitch;
    auto at = [&](int x, int y) { return reinterpret_cast<const Uint32*>(base + static_cast<ptrdiff_t>(y) * pitch)[x]; };
    // Samples with a right and lower neighbour when smooth.
    const unsigned lastX = static_cast<unsigned>(t.smooth ? src.w - 1 : src.w);
    const unsigned lastY = static_cast<unsigned>(t.smooth ? src.h - 1 : src.h);
    const double fromX = boxX + 0.5 - cx;
    for (int y = y0; y < y1; ++y) {
        const double fromY = boxY + (y - top) + 0.5 - cy;
        // Each row starts afresh from floating point, so truncation errors do not build up from
        // row to row. Taking off half a pixel puts whole numbers on pixel centres: 3.5 becomes
        // 3.0, pixel 3 with no fraction.
        int sx = static_cast<int>(stepX * fromX - stepY * fromY + centreX - kHalf);
        int sy = static_cast<int>(stepY * fromX + stepX * fromY + centreY - kHalf);
        // The row is started at the box's own left edge and stepped to the clip, so a clipped draw
        // samples exactly the points an unclipped one would.
        const int skip = x0 - left;
        sx += skip * stepX;
        sy += skip * stepY;
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) + static_cast<ptrdiff_t>(y) * target->pitch);
        for (int x = x0; x < x1; ++x, sx += stepX, sy += stepY) {
            const int px = sx >> 16, py = sy >> 16;
            // As unsigned, a negative coordinate becomes huge, so one comparison rejects both
            // sides. Target pixels outside the picture stay as they were.
            if (static_cast<unsigned>(px) >= lastX || static_cast<unsigned>(py) >= lastY) continue;
            Uint32 s;
            if (t.smooth) {
                s = between(at(px, py), at(px + 1, py), at(px, py + 1), at(px + 1, py + 1), sx & 0xffff, sy & 0xffff);
            } else {
                s = at(px, py);
            }
            row[x] = blend(s, row[x]);
        }
    }
    return true;
}

} // namespace kite
