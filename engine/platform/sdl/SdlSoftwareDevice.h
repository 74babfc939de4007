#pragma once
// The desktop's device on SDL's software renderer (offscreen, or a window without a GPU): the
// pictures kept as drawn, and the clear held back while opaque copies may cover the target.
// NOTE: pictures are blitted (SDL_RenderCopyF / SDL_RenderCopyExF) instead of drawn with
// SDL_RenderGeometry: its triangle filler reads outside textures on quads that cross the target's
// edge, and is about ten times slower.
#include <memory>
#include <vector>
#include "engine/base/RefPtr.h"
#include "engine/media/Texture.h"
#include "engine/platform/sdl/DrawnPictureCache.h"
#include "engine/platform/sdl/SdlKeptPicture.h"
#include "engine/platform/sdl/SdlRenderDevice.h"
#include "engine/platform/sdl/TurnedBlit.h"

namespace kite {

class SdlSoftwareDevice final : public SdlRenderDevice {
public:
    // Owns the renderer and the surface (null on a window).
    SdlSoftwareDevice(SDL_Renderer* sdl, SDL_Window* window, SDL_Surface* surface, bool vsync);
    ~SdlSoftwareDevice() override;
    // True when the rectangles together cover (0,0)-(width,height).
    static bool covers(const std::vector<SDL_Rect>& rects, int width, int height);
    // The rectangle `from` of an opaque picture copied row by row onto the target at (toX, toY),
    // clipped as SDL clips an unscaled blit: to the picture, then to the target's clip.
    static void copyRows(const SDL_Surface* picture, SDL_Rect from, const SDL_Surface* target, int toX, int toY);

    bool isSoftware() const override { return true; }
    void beginFrame(int width, int height, const PixelRect& picture) override;
    bool drawQuad(const Quad& quad, const void*& run) override;
    void drawSolid(const Quad& quad) override;
    void flush() override;
    void setPictureCaching(bool on) override;
    size_t cachedPictureBytes() const override { return looks_->bytes(); }
    uint64_t cachedPicturesMade() const override { return looks_->made(); }
    // Kept pictures (engine/platform/sdl/SdlKeptRendering.cpp): the parts are drawn onto the
    // kept canvas through the very same drawing paths, the target surface pointing at it meanwhile.
    std::unique_ptr<KeptPicture> newKeptPicture() override;
    bool composeKept(KeptPicture& picture, const std::function<void()>& drawParts) override;
    void showKept(const KeptPicture& picture) override;

private:
    void settleClear() override;
    void clearTarget() override;
    bool blitQuad(const Quad& quad);
    // Turns the held layers of one place and angle: composed into one picture once kept.
    void drawTurnedLayers();
    // The rectangle of `pixels` (the texture's own, unscaled and untinted) turned to the held
    // layers' place and angle and blended straight onto the target; false when left to SDL.
    bool turnStraight(SDL_Texture* tex, const SDL_Surface* pixels, const SDL_Rect& src);
    // One upright copy, without blending when nothing shows through.
    // rgba: the colour and alpha modulation.
    // `direct` (unscaled, unmodulated): blitted straight onto the target surface instead.
    void copy(SDL_Texture* tex, SDL_Surface* direct, const SDL_Rect* src, const SDL_FRect& dst, bool opaque,
              const uint8_t* rgba);
    void blitDirect(SDL_Surface* picture, const SDL_Rect* src, const SDL_FRect& dst);
    // The surface drawn on: the offscreen one, or the window's.
    SDL_Surface* drawSurface() const { return offscreenSurface() ? offscreenSurface() : SDL_GetWindowSurface(window()); }

    // Turned pictures drawn in one pass, without SDL's scratch surfaces.
    TurnedBlit turner_;
    // Pictures kept as drawn (scaled, tinted, turned).
    std::unique_ptr<DrawnPictureCache> looks_;
    bool useLooks_ = true;
    // The clear waits for the first draw that is not an opaque upright copy; when those copies
    // cover the whole target it is skipped (they overwrite every pixel).
    bool clearPending_ = false;
    struct OpaqueCopy {
        SDL_Texture* texture;
        SDL_Surface* direct;   // blitted straight when set
        SDL_Rect src;
        SDL_FRect dst;
        Uint8 r, g, b;
    };
    std::vector<OpaqueCopy> opaqueCopies_;
    // Opaque copies of the frame so far, for the skipped clear (reused frame to frame).
    std::vector<SDL_Rect> coverScratch_;
    // Turned pictures not kept at their angle wait here while the next ones are drawn in the same
    // place at the same angle (a ball's layers), to be turned as one.
    struct TurnedLayer {
        RefPtr<Texture> texture;
        DrawnPictureCache::Look upright;
        SDL_Rect src;
        Uint8 rgba[4];
        int flip;
    };
    std::vector<TurnedLayer> turnedLayers_;
    SDL_FRect turnedDst_{};
    double turnedAngle_ = 0;
    SDL_FPoint turnedPivot_{};
    uint16_t turnedStep_ = 0;
    // Where kept pictures are drawn, and whether drawing goes there now.
    KeptCanvas keptCanvas_;
    bool composingKept_ = false;
};

} // namespace kite
