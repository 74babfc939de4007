#pragma once
// Kept pictures on the software targets. The parts are drawn twice, exactly as they would be
// drawn onto the target: over opaque black and over clear white. Where both come out alike the
// parts cover the pixel (it is copied as drawn); where both show the background untouched
// nothing was drawn (skipped); elsewhere each channel is a straight line between the two (what
// the parts show over black, and how much shows through), blended over what lies beneath.
// NOTE: drawn the same way as the parts themselves, covered pixels come out exactly as drawing
// the parts onto the target would; see-through ones within two levels of it (SDL rounds down
// at each layer it blends).
#include <SDL.h>
#include <cstdint>
#include <vector>
#include "engine/base/Math.h"
#include "engine/platform/KeptPicture.h"

namespace kite {

// The picture parts are drawn onto, the size of the target, kept between compositions: first
// over opaque black, then (the rows drawn on kept aside) over clear white. Only the squares drawn
// on are looked at and put back.
class KeptCanvas {
public:
    static constexpr int kSquare = 32;
    // Ready for a target of this size and layout; false when its pixels are not 32 bits.
    bool prepare(const SDL_Surface& target);
    // What the target surface points at while parts are drawn here.
    Uint32* pixels() { return pixels_.data(); }
    // A quad drawn here, by its corners in target pixels.
    void mark(const Vec2* corners);
    // After the parts were drawn over black: keeps the rows drawn on, and whitens the squares
    // drawn on for the second drawing.
    void keepBlackAndWhiten();
    // Row y as drawn over black (a row drawn on in the first drawing), and over white.
    const Uint32* blackRow(int y) const { return band_.data() + static_cast<size_t>(y - bandTop_) * pitch_; }
    const Uint32* whiteRow(int y) const { return pixels_.data() + static_cast<size_t>(y) * pitch_; }
    int width() const { return w_; }
    int height() const { return h_; }
    Uint32 blackBackground() const { return blackBg_; }
    Uint32 whiteBackground() const { return whiteBg_; }
    int alphaLane() const { return alphaLane_; }
    // Drawn on in the first drawing.
    bool marked(int squareX, int squareY) const { return firstMarks_[squareY * squaresX_ + squareX] != 0; }
    int squaresX() const { return squaresX_; }
    int squaresY() const { return squaresY_; }
    // Puts the black background back where drawn, and forgets the marks.
    void wipe();
    size_t bytes() const { return (pixels_.capacity() + band_.capacity()) * sizeof(Uint32); }

private:
    void fillMarked(Uint32 colour);
    std::vector<Uint32> pixels_, band_;
    std::vector<uint8_t> marks_, firstMarks_;
    int w_ = 0, h_ = 0, pitch_ = 0, squaresX_ = 0, squaresY_ = 0;
    int bandTop_ = 0;
    Uint32 format_ = 0;
    Uint32 blackBg_ = 0, whiteBg_ = 0;
    int alphaLane_ = -1;
};

class SdlKeptPicture : public KeptPicture {
public:
    // Reads the parts as drawn on the canvas.
    void build(const KeptCanvas& canvas);
    // Onto a target of the canvas's size and layout (nothing on any other).
    void drawOnto(Uint32* target, int pitchPixels, int w, int h) const;
    bool isEmpty() const { return spans_.empty(); }
    void clear();
    size_t bytes() const;

private:
    // How a span's pixels go onto the target: copied, or blended with one share of what lies
    // beneath per channel, or with one share for all four (the usual case: one byte a pixel).
    enum class Kind : uint8_t { Copy, Blend, BlendEven };
    struct Span {
        uint16_t x = 0;
        uint16_t length = 0;
        Kind kind = Kind::Copy;
        // Where its pixels start in colours_ (and, blended, in throughs_).
        uint32_t colour = 0;
        uint32_t through = 0;
    };
    int w_ = 0, h_ = 0;
    // The spans of row y: spans_[rowStart_[y] .. rowStart_[y + 1]).
    std::vector<uint32_t> rowStart_;
    std::vector<Span> spans_;
    // Per pixel, four channels: what shows over black (covered: as drawn), and how much of what
    // lies beneath shows through (0..255; one byte a pixel in an even span).
    std::vector<uint8_t> colours_, throughs_;
};

} // namespace kite
