/*
 * Turns two drawings of the same parts, one over black and one over white, into runs of pixels
 * that can be laid onto a target later without drawing the parts again. KeptCanvas holds the
 * drawings and remembers in 32-pixel squares where they landed; SdlKeptPicture compares them and
 * stores the result as spans per row. The order matters: prepare, first drawing with its marks,
 * keepBlackAndWhiten, second drawing, build, then wipe, which leaves the canvas black for the next
 * picture. After that drawOnto needs only the spans and their byte arrays, not the canvas.
 */
#include "engine/platform/sdl/SdlKeptPicture.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kite {

// An unchanged size, pitch and format returns early without touching the pixels, so it relies on
// wipe having put the black background back after the previous picture.
bool KeptCanvas::prepare(const SDL_Surface& target) {
    if (!target.format || target.format->BytesPerPixel != 4 || target.pitch % 4 != 0 || target.w <= 0 ||
        target.h <= 0)
        return false;
    if (target.w == w_ && target.h == h_ && target.pitch / 4 == pitch_ && target.format->format == format_)
        return true;
    w_ = target.w;
    h_ = target.h;
    // Counted in pixels, not bytes. The canvas keeps the target's own row stride, padding
    // included, so a surface pointed at these pixels can keep its pitch.
    pitch_ = target.pitch / 4;
    format_ = target.format->format;
    blackBg_ = SDL_MapRGBA(target.format, 0, 0, 0, 255);
    whiteBg_ = SDL_MapRGBA(target.format, 255, 255, 255, 0);
    alphaLane_ = -1;
    if (target.format->Amask) {
        const int shift = target.format->Ashift / 8;
        // The byte position of alpha within a pixel in memory, which build needs because it works
        // on bytes. With alpha at shift 24 this is byte 3 on a little-endian machine and byte 0 on
        // a big-endian one.
        alphaLane_ = SDL_BYTEORDER == SDL_LIL_ENDIAN ? shift : 3 - shift;
    }
    const size_t pixels = static_cast<size_t>(pitch_) * static_cast<size_t>(h_);
    pixels_.assign(pixels, blackBg_);
    // Rounded up so that a partial square at the edge counts: a width of 100 gives (100 + 31) / 32
    // = 4 squares, the last one 4 pixels wide.
    squaresX_ = (w_ + kSquare - 1) / kSquare;
    squaresY_ = (h_ + kSquare - 1) / kSquare;
    marks_.assign(static_cast<size_t>(squaresX_) * static_cast<size_t>(squaresY_), 0);
    firstMarks_ = marks_;
    return true;
}

// Marks the squares under the bounding box of four corners, so a turned quad may mark squares it
// doesn't touch; that only costs time. Corners from 31.5 to 64 widen to 30.5 and 65 and mark
// squares 0 to 2. A box beyond an edge is clamped to the edge squares, and one with a NaN or
// infinite corner marks nothing.
void KeptCanvas::mark(const Vec2* corners) {
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (int k = 1; k < 4; ++k) {
        minX = std::min(minX, corners[k].x);
        maxX = std::max(maxX, corners[k].x);
        minY = std::min(minY, corners[k].y);
        maxY = std::max(maxY, corners[k].y);
    }
    if (!std::isfinite(minX + maxX + minY + maxY)) return;
    // A pixel of margin: blits truncate, and a turned picture's box rounds outwards.
    auto square = [](float v, int limit) {
        return std::clamp(static_cast<int>(std::floor(v)) / kSquare, 0, limit - 1);
    };
    const int x0 = square(minX - 1.f, squaresX_), x1 = square(maxX + 1.f, squaresX_);
    const int y0 = square(minY - 1.f, squaresY_), y1 = square(maxY + 1.f, squaresY_);
    for (int y = y0; y <= y1; ++y)
        std::memset(&marks_[static_cast<size_t>(y) * squaresX_ + x0], 1, static_cast<size_t>(x1 - x0 + 1));
}

void KeptCanvas::fillMarked(Uint32 colour) {
    for (int sy = 0; sy < squaresY_; ++sy) {
        for (int sx = 0; sx < squaresX_; ++sx) {
            if (!marks_[static_cast<size_t>(sy) * squaresX_ + sx]) continue;
            const int x0 = sx * kSquare, x1 = std::min(w_, x0 + kSquare);
            for (int y = sy * kSquare; y < std::min(h_, (sy + 1) * kSquare); ++y) {
                const size_t row = static_cast<size_t>(y) * pitch_;
                std::fill(pixels_.begin() + row + x0, pixels_.begin() + row + x1, colour);
            }
        }
    }
}

void KeptCanvas::keepBlackAndWhiten() {
    // The second drawing may add to marks_, so the first drawing's marks are copied here for
    // build, while wipe still clears everything either drawing marked.
    firstMarks_ = marks_;
    int top = squaresY_, bottom = 0;
    for (int sy = 0; sy < squaresY_; ++sy) {
        for (int sx = 0; sx < squaresX_; ++sx) {
            if (!marks_[static_cast<size_t>(sy) * squaresX_ + sx]) continue;
            top = std::min(top, sy);
            bottom = std::max(bottom, sy + 1);
        }
    }
    bandTop_ = 0;
    band_.clear();
    if (top < bottom) {
        bandTop_ = top * kSquare;
        // The band is one unbroken run of rows from the first marked square row to the last, so
        // blackRow can index it directly. With square rows 2 and 4 marked and a height of 150, it
        // starts at row 64 and holds min(150, 160) - 64 = 86 rows.
        const int rows = std::min(h_, bottom * kSquare) - bandTop_;
        const auto first = pixels_.begin() + static_cast<ptrdiff_t>(bandTop_) * pitch_;
        band_.assign(first, first + static_cast<ptrdiff_t>(rows) * pitch_);
    }
    fillMarked(whiteBg_);
}

void KeptCanvas::wipe() {
    // Must come before the marks are zeroed, since they say which squares to blacken.
    fillMarked(blackBg_);
    std::fill(marks_.begin(), marks_.end(), 0);
    std::fill(firstMarks_.begin(), firstMarks_.end(), 0);
}

void SdlKeptPicture::clear() {
    w_ = h_ = 0;
    rowStart_.clear();
    spans_.clear();
    colours_.clear();
    throughs_.clear();
}

void SdlKeptPicture::build(const KeptCanvas& canvas) {
    clear();
    w_ = canvas.width();
    h_ = canvas.height();
    // One entry more than there are rows, so the last row's spans also have an end to read.
    rowStart_.assign(static_cast<size_t>(h_) + 1, 0);
    const int alpha = canvas.alphaLane();
    const Uint32 blackBg = canvas.blackBackground(), whiteBg = canvas.whiteBackground();
    for (int y = 0; y < h_; ++y) {
        rowStart_[y] = static_cast<uint32_t>(spans_.size());
        const size_t firstSpan = spans_.size();
        const int sy = y / KeptCanvas::kSquare;
        const Uint32* black = nullptr;
        const Uint32* white = canvas.whiteRow(y);
        for (int sx = 0; sx < canvas.squaresX(); ++sx) {
            if (!canvas.marked(sx, sy)) continue;
            // Fetched only once a marked square is met, because rows outside the band have no
            // black copy.
            if (!black) black = canvas.blackRow(y);
            const int x1 = std::min(w_, (sx + 1) * KeptCanvas::kSquare);
            for (int x = sx * KeptCanvas::kSquare; x < x1; ++x) {
                const Uint32 k = black[x], wh = white[x];
                if (k == blackBg && wh == whiteBg) continue;
                uint8_t overBlack[4], overWhite[4];
                std::memcpy(overBlack, &k, 4);
                std::memcpy(overWhite, &wh, 4);
                uint8_t low[4], through[4];
                for (int lane = 0; lane < 4; ++lane) {
                    // Beneath is black in one and white in the other; for alpha, opaque in the
                    // one and clear in the other.
                    const int l = lane == alpha ? overWhite[lane] : overBlack[lane];
                    const int high = lane == alpha ? overBlack[lane] : overWhite[lane];
                    low[lane] = static_cast<uint8_t>(l);
                    // A part of value 200 at alpha 128 gives about 100 over black and 227 over
                    // white, so 127 shows through. Its alpha reads 128 over clear and 255 over
                    // opaque, again 127, which makes the pixel even. The floor at 0 stops a
                    // rounding difference from wrapping to a large share.
                    through[lane] = static_cast<uint8_t>(std::max(0, high - l));
                }
                const bool even = through[0] == through[1] && through[1] == through[2] && through[2] == through[3];
                const Kind kind = k == wh ? Kind::Copy : even ? Kind::BlendEven : Kind::Blend;
                Span* span = spans_.size() > firstSpan ? &spans_.back() : nullptr;
                // A span grows only while pixels of one kind touch. The firstSpan test above keeps
                // it from running on from the previous row, and the length test keeps the 16-bit
                // count from overflowing.
                if (!span || span->kind != kind || span->x + span->length != x || span->length == UINT16_MAX) {
                    Span fresh;
                    fresh.x = static_cast<uint16_t>(x);
                    fresh.kind = kind;
                    fresh.colour = static_cast<uint32_t>(colours_.size());
                    fresh.through = static_cast<uint32_t>(throughs_.size());
                    spans_.push_back(fresh);
                    span = &spans_.back();
                }
                ++span->length;
                if (kind == Kind::Copy) {
                    colours_.insert(colours_.end(), overBlack, overBlack + 4);
                    continue;
                }
                colours_.insert(colours_.end(), low, low + 4);
                if (kind == Kind::BlendEven) throughs_.push_back(through[0]);
                else throughs_.insert(throughs_.end(), through, through + 4);
            }
        }
    }
    rowStart_[h_] = static_cast<uint32_t>(spans_.size());
}

namespace {

#ifdef __SSE2__
// t * b / 255, rounded, on eight 16-bit lanes.
__m128i scaled(__m128i t, __m128i b) {
    // Adding 128 and folding in the high byte divides by 255 without a division: 127 * 200 + 128 =
    // 25528, plus 99 is 25627, shifted down gives 100. The largest sum, 65153 + 254, still fits 16
    // unsigned bits.
    const __m128i v = _mm_add_epi16(_mm_mullo_epi16(t, b), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
}
#endif

// over + through * beneath / 255, rounded, per channel.
void blendSpan(uint8_t* beneath, const uint8_t* colour, const uint8_t* through, size_t bytes) {
    size_t i = 0;
#ifdef __SSE2__
    // Sixteen channels at a time, the same sums in 16 bits.
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= bytes; i += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(beneath + i));
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(through + i));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colour + i));
        const __m128i lo = scaled(_mm_unpacklo_epi8(t, zero), _mm_unpacklo_epi8(b, zero));
        const __m128i hi = scaled(_mm_unpackhi_epi8(t, zero), _mm_unpackhi_epi8(b, zero));
        // The byte addition can't wrap: the scaled part is at most the share, and build makes
        // colour plus share no more than 255.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(beneath + i), _mm_add_epi8(c, _mm_packus_epi16(lo, hi)));
    }
#endif
    // Takes the bytes left after the blocks of sixteen, or the whole span without SSE2. The
    // rounding matches, so a pixel's result doesn't depend on its place in the span.
    for (; i < bytes; ++i) {
        const unsigned v = static_cast<unsigned>(through[i]) * beneath[i] + 128u;
        beneath[i] = static_cast<uint8_t>(colour[i] + ((v + (v >> 8)) >> 8));
    }
}

// The same with one share for the four channels of each pixel.
void blendEvenSpan(uint8_t* beneath, const uint8_t* colour, const uint8_t* through, size_t pixels) {
    size_t i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= pixels; i += 4) {
        int32_t four;
        std::memcpy(&four, through + i, 4);
        // Each pixel's share spread over its four channels, in 16 bits.
        const __m128i t8 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero);
        // Shares a b c d become a a b b c c d d here; the 32-bit unpacking below then gives a a a
        // a b b b b and c c c c d d d d.
        const __m128i t16 = _mm_unpacklo_epi16(t8, t8);
        const __m128i tLo = _mm_unpacklo_epi32(t16, t16), tHi = _mm_unpackhi_epi32(t16, t16);
        uint8_t* to = beneath + 4 * i;
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colour + 4 * i));
        const __m128i lo = scaled(tLo, _mm_unpacklo_epi8(b, zero));
        const __m128i hi = scaled(tHi, _mm_unpackhi_epi8(b, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_add_epi8(c, _mm_packus_epi16(lo, hi)));
    }
#endif
    for (; i < pixels; ++i) {
        for (size_t lane = 0; lane < 4; ++lane) {
            uint8_t& b = beneath[4 * i + lane];
            const unsigned v = static_cast<unsigned>(through[i]) * b + 128u;
            b = static_cast<uint8_t>(colour[4 * i + lane] + ((v + (v >> 8)) >> 8));
        }
    }
}

} // namespace

void SdlKeptPicture::drawOnto(Uint32* target, int pitchPixels, int w, int h) const {
    // A cleared picture has size 0 by 0, so it draws on no real target either.
    if (w != w_ || h != h_ || !target) return;
    for (int y = 0; y < h_; ++y) {
        auto* row = reinterpret_cast<uint8_t*>(target + static_cast<size_t>(y) * pitchPixels);
        for (uint32_t s = rowStart_[y]; s < rowStart_[y + 1]; ++s) {
            const Span& span = spans_[s];
            uint8_t* to = row + static_cast<size_t>(span.x) * 4;
            const uint8_t* colour = colours_.data() + span.colour;
            const size_t bytes = static_cast<size_t>(span.length) * 4;
            switch (span.kind) {
            case Kind::Copy: std::memcpy(to, colour, bytes); break;
            case Kind::Blend: blendSpan(to, colour, throughs_.data() + span.through, bytes); break;
            case Kind::BlendEven: blendEvenSpan(to, colour, throughs_.data() + span.through, span.length); break;
            }
        }
    }
}

// Counts reserved capacity, not contents, so the figure doesn't drop just because clear emptied
// the arrays.
size_t SdlKeptPicture::bytes() const {
    return colours_.capacity() + throughs_.capacity() + spans_.capacity() * sizeof(Span) +
           rowStart_.capacity() * sizeof(uint32_t);
}

} // namespace kite
