#pragma once
// The desktop backend's side of a picture: its SDL surface in one pixel layout (SDL's software
// blitters have fast paths for it), a run-length coded copy for blits, and its SDL texture for
// the renderer in use. What the SDL renderer, its drawn-picture cache, benchmarks and tests
// reach through `SdlPicture`.
#include <SDL.h>
#include <string>
#include "engine/media/Texture.h"

namespace kite {

class Renderer;

struct Texture::Native {
    // The pixel layout of every picture and of the offscreen target.
    static constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_ARGB8888;

    // Takes ownership of the surface (converted to kPixelFormat if needed); null gives null.
    // Returned autoreleased, like every factory.
    static Texture* fromSurface(SDL_Surface* surface, const std::string& name);
    static SDL_Surface* surface(const Texture& texture) { return texture.native().pixels; }
    // The texture for the renderer in use (made on demand); null without one.
    static SDL_Texture* deviceTexture(Texture& texture);
    // The texture for a given renderer (made on first use, remade when the renderer changes).
    static SDL_Texture* deviceTextureFor(Texture& texture, Renderer& renderer);
    // True when every pixel is fully opaque (checked once): such a picture is copied, not blended.
    static bool isOpaque(const Texture& texture);
    // True when every pixel of a surface in kPixelFormat is fully opaque.
    static bool allOpaque(const SDL_Surface* s);
    // The picture as the software renderer blits it unscaled, untinted and unfaded: the picture
    // itself when opaque (copied without blending), otherwise a run-length coded copy (made on
    // first use), which skips the clear parts and copies the solid ones.
    static SDL_Surface* blitSurface(Texture& texture);

    SDL_Surface* pixels = nullptr;
    SDL_Surface* coded = nullptr;
    SDL_Texture* texture = nullptr;
    // Back-reference to the renderer that made texture; it drops our texture when it goes.
    Renderer* owner = nullptr;
    mutable signed char opaque = -1;  // -1 not yet known
};

using SdlPicture = Texture::Native;

} // namespace kite
