#pragma once
// A picture loaded for the current renderer: the platform backend's decoded pixels and its copy
// on the graphics device, made at first draw and dropped when the renderer changes (an SDL
// texture on the desktop, a WebGL texture in the browser).
#include <cstdint>
#include <memory>
#include <string>
#include "engine/base/Math.h"
#include "engine/base/Ref.h"

struct SDL_Texture;
struct SDL_Surface;

namespace kite {

class Renderer;

class Texture : public Ref {
public:
    // The backend's own picture (pixels and device copy), defined by each platform backend.
    struct Native;

    // Desktop backend: the pixel layout of every picture and of the offscreen target: SDL's
    // software blitters have fast paths for it.
    static constexpr unsigned kPixelFormat = 0x16362004u;  // SDL_PIXELFORMAT_ARGB8888
    // Desktop backend: takes ownership of the surface (converted to kPixelFormat if needed);
    // null gives null. Returned autoreleased, like every factory.
    static Texture* createFromSurface(SDL_Surface* surface, const std::string& name);
    // Any backend: a copy of RGBA pixels (4 bytes a pixel, rows top first).
    static Texture* createFromPixels(const uint8_t* rgba, int width, int height, const std::string& name);
    // Any backend: decodes a picture file; null with the reason in error.
    static Texture* createFromFile(const std::string& path, const std::string& name, std::string& error);
    ~Texture() override;
    const std::string& getName() const { return name_; }
    // Size in design points: the pixels over the picture's scale.
    Size getContentSize() const { return size_; }
    // Pixels a design point: 1 for the design-size set, 2 for a picture of the sharp set.
    float scale() const { return scale_; }
    void setScale(float scale);
    int pixelsWide() const { return w_; }
    int pixelsHigh() const { return h_; }
    Native& native() const { return *native_; }
    // Desktop backend: the texture for the renderer in use (created on demand); null without one.
    SDL_Texture* sdlTexture();
    // Desktop backend: the texture for a given renderer (made on first use, remade when the
    // renderer changes).
    SDL_Texture* sdlTextureFor(Renderer& renderer);
    SDL_Surface* surface() const;
    // Desktop backend: true when every pixel is fully opaque (checked once): such a picture is
    // copied, not blended.
    bool isOpaque() const;
    // True when every pixel of a surface in kPixelFormat is fully opaque.
    static bool allOpaque(const SDL_Surface* s);
    // Desktop backend: the picture as the software renderer blits it unscaled, untinted and
    // unfaded: the picture itself when opaque (copied without blending), otherwise a run-length
    // coded copy (made on first use), which skips the clear parts and copies the solid ones.
    SDL_Surface* blitSurface();
    // Tells pictures apart even when one is freed and another takes its address.
    uint64_t serial() const { return serial_; }
    // Drops the device copy (the renderer changed).
    void invalidate();

private:
    Texture();
    // Name, size and serial of a new picture.
    void describe(const std::string& name, int w, int h);
    std::string name_;
    std::unique_ptr<Native> native_;
    int w_ = 0, h_ = 0;
    uint64_t serial_ = 0;
    float scale_ = 1.f;
    Size size_;
};

} // namespace kite
