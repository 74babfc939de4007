#pragma once
// A picture loaded for the current renderer (an SDL texture, or only its size when no renderer
// exists yet: the texture is then created at first draw).
#include <cstdint>
#include <string>
#include "engine/base/Math.h"
#include "engine/base/Ref.h"

struct SDL_Texture;
struct SDL_Surface;

namespace kite {

class Renderer;

class Texture : public Ref {
public:
    // The pixel layout of every picture and of the offscreen target: SDL's software blitters
    // have fast paths for it.
    static constexpr unsigned kPixelFormat = 0x16362004u;  // SDL_PIXELFORMAT_ARGB8888
    // Takes ownership of the surface (converted to kPixelFormat if needed); null gives null.
    // Returned autoreleased, like every factory.
    static Texture* createFromSurface(SDL_Surface* surface, const std::string& name);
    ~Texture() override;
    const std::string& getName() const { return name_; }
    // Size in pixels (= points: pictures are drawn at one pixel per design point).
    Size getContentSize() const { return size_; }
    int pixelsWide() const { return w_; }
    int pixelsHigh() const { return h_; }
    // The texture for the renderer in use (created on demand); null without a renderer.
    SDL_Texture* sdlTexture();
    // The texture for a given renderer (made on first use, remade when the renderer changes).
    SDL_Texture* sdlTextureFor(Renderer& renderer);
    SDL_Surface* surface() const { return surface_; }
    // True when every pixel is fully opaque (checked once): such a picture is copied, not blended.
    bool isOpaque() const;
    // True when every pixel of a surface in kPixelFormat is fully opaque.
    static bool allOpaque(const SDL_Surface* s);
    // The picture as the software renderer blits it unscaled, untinted and unfaded: the picture
    // itself when opaque (copied without blending), otherwise a run-length coded copy (made on
    // first use), which skips the clear parts and copies the solid ones.
    SDL_Surface* blitSurface();
    // Tells pictures apart even when one is freed and another takes its address.
    uint64_t serial() const { return serial_; }
    // Drops the renderer texture (the renderer changed).
    void invalidate();

private:
    std::string name_;
    SDL_Surface* surface_ = nullptr;
    SDL_Surface* coded_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    // Back-reference to the renderer that made texture_; it drops our texture when it goes.
    Renderer* textureOwner_ = nullptr;
    int w_ = 0, h_ = 0;
    uint64_t serial_ = 0;
    mutable signed char opaque_ = -1;  // -1 not yet known
    Size size_;
};

} // namespace kite
