#pragma once
// A picture turned about a pivot and blended straight onto a software target in one pass, pixel
// for pixel as SDL's software renderer turns and blends it (SDL_RenderCopyEx, blending on, no
// tint, unscaled), without the scratch surfaces SDL makes for every turned copy.
// NOTE: SDL maps each pixel of the turned box back into the picture in 16.16 fixed point (each
// row started in floating point and truncated, then stepped by the whole-number cosine and
// sine), samples the nearest pixel or the four around (skipping the picture's last row and
// column), and blends with its own rounding; quarter turns take another path and stay with SDL.
#include <SDL.h>
#include <optional>

namespace kite {

class TurnedBlit {
public:
    struct Turn {
        const SDL_Surface* picture = nullptr;   // ARGB8888, not run-length coded
        SDL_Rect src{};                          // the part turned, drawn at its own size
        float x = 0, y = 0;                      // the unturned rectangle's corner on the target
        double degrees = 0;                      // clockwise on the target
        SDL_FPoint pivot{};                      // from that corner
        bool smooth = true;                      // the texture's scale mode is not nearest
    };

    // Draws the turn; false (nothing drawn) when it is left to SDL: a quarter turn, another
    // pixel layout, a target that must be locked, or a target whose blending SDL does otherwise.
    bool draw(const Turn& turn, SDL_Surface* target, const SDL_Rect* clip);
    // Whether SDL's blitter blends onto this target layout as draw() does (asked of SDL once).
    bool blendsAsSdl(Uint32 targetFormat);

    // One source pixel over one target pixel, as SDL's blitter blends them.
    static Uint32 blend(Uint32 source, Uint32 target);

private:
    std::optional<bool> argbAgrees_, xrgbAgrees_;
};

} // namespace kite
