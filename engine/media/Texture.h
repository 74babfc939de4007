#pragma once
// A picture loaded for the current renderer (an SDL texture, or only its size when no renderer
// exists yet: the texture is then created at first draw).
#include <string>
#include "engine/base/Math.h"
#include "engine/base/Ref.h"

struct SDL_Texture;
struct SDL_Surface;

namespace kite {

class Renderer;

class Texture : public Ref {
public:
    // Takes ownership of the surface (converted to RGBA if needed); null surface gives null.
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
    // Drops the renderer texture (the renderer changed).
    void invalidate();

private:
    std::string name_;
    SDL_Surface* surface_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    // Back-reference to the renderer that made texture_; it drops our texture when it goes.
    Renderer* textureOwner_ = nullptr;
    int w_ = 0, h_ = 0;
    Size size_;
};

} // namespace kite
