#pragma once
// The desktop backend's side of a picture: its SDL surface in one pixel layout (SDL's software
// blitters have fast paths for it), a run-length coded copy for blits, and its SDL texture for
// the device in use. What the SDL devices, their drawn-picture cache, benchmarks and tests reach
// through `SdlPicture`.
#include <SDL.h>
#include <memory>
#include <string>
#include "engine/media/Texture.h"
#include "engine/platform/NativePicture.h"

namespace kite {

class SdlRenderDevice;

class SdlPicture final : public NativePicture {
public:
    // The pixel layout of every picture and of the offscreen target.
    static constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_ARGB8888;

    // Takes ownership of the surface (converted to kPixelFormat if needed); null gives null.
    static std::unique_ptr<SdlPicture> adopt(SDL_Surface* surface, const std::string& name);
    // The same, made a picture; returned autoreleased, like every factory.
    static Texture* fromSurface(SDL_Surface* surface, const std::string& name);
    static SdlPicture& of(const Texture& texture) { return static_cast<SdlPicture&>(texture.native()); }
    static SDL_Surface* surface(const Texture& texture) { return of(texture).pixels; }
    // The texture for a given device (made on first use, remade when the device changes).
    static SDL_Texture* deviceTextureFor(Texture& texture, SdlRenderDevice& device);
    // True when every pixel is fully opaque (checked once): such a picture is copied, not blended.
    static bool isOpaque(const Texture& texture);
    // True when every pixel of a surface in kPixelFormat is fully opaque.
    static bool allOpaque(const SDL_Surface* s);
    // The picture as the software renderer blits it unscaled, untinted and unfaded: the picture
    // itself when opaque (copied without blending), otherwise a run-length coded copy (made on
    // first use), which skips the clear parts and copies the solid ones.
    static SDL_Surface* blitSurface(Texture& texture);

    explicit SdlPicture(SDL_Surface* surface) : pixels(surface) {}
    ~SdlPicture() override;
    SdlPicture(const SdlPicture&) = delete;
    SdlPicture& operator=(const SdlPicture&) = delete;
    void dropDeviceCopy(Texture& picture) override;

    SDL_Surface* pixels = nullptr;
    SDL_Surface* coded = nullptr;
    SDL_Texture* texture = nullptr;
    // Back-reference to the device that made texture; it drops our texture when it goes.
    SdlRenderDevice* owner = nullptr;
    mutable signed char opaque = -1;  // -1 not yet known
};

} // namespace kite
