#pragma once
// The desktop backend's drawing state behind a Renderer: the SDL renderer and its target (a
// window, or an offscreen surface drawn by SDL's software renderer), the batch of quads waiting
// for SDL_RenderGeometry, the clips, and on software targets the pictures kept as drawn and the
// clear held back while opaque copies may cover the target.
// NOTE: on SDL's software renderer (offscreen, or a window without a GPU) pictures are blitted
// (SDL_RenderCopyF / SDL_RenderCopyExF) instead of SDL_RenderGeometry: its triangle filler reads
// outside textures on quads that cross the target's edge, and is about ten times slower.
#include <SDL.h>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>
#include "engine/base/Math.h"
#include "engine/base/RefPtr.h"
#include "engine/media/Renderer.h"
#include "engine/media/Texture.h"
#include "engine/platform/sdl/DrawnPictureCache.h"

namespace kite {

struct Renderer::Device {
    explicit Device(Renderer& renderer) : owner(renderer) {}
    // A window's renderer as chosen (accelerated falls back to software when it cannot be made);
    // vsync where offered. Null (and a log line) when no renderer at all can be made.
    static std::unique_ptr<Renderer> forWindow(SDL_Window* window, RendererChoice choice = RendererChoice::Automatic);
    // True when the rectangles together cover (0,0)-(width,height).
    static bool covers(const std::vector<SDL_Rect>& rects, int width, int height);

    // The target pixels the design area covers (the view's viewport; the whole target without one).
    SDL_Rect pictureRect() const;
    void pushVertices(SDL_Texture* tex, const Vec2* corners, const float* uv, float r, float g, float b, float a,
                      bool fan);
    // One upright copy, without blending when nothing shows through.
    // rgba: the colour and alpha modulation.
    // `direct` (unscaled, unmodulated): blitted straight onto the target surface instead.
    void copy(SDL_Texture* tex, SDL_Surface* direct, const SDL_Rect* src, const SDL_FRect& dst, bool opaque,
              const uint8_t* rgba);
    void blitDirect(SDL_Surface* picture, const SDL_Rect* src, const SDL_FRect& dst);
    void clearTarget();
    // Runs the clear held back at the frame's start (unless opaque copies cover the target) and
    // the copies held with it.
    void settleClear();
    SDL_Surface* lastFrame();

    // Back-reference to the renderer this draws for.
    Renderer& owner;
    SDL_Renderer* sdl = nullptr;
    // The offscreen target (null on a window).
    SDL_Surface* surface = nullptr;
    SDL_Window* window = nullptr;
    // Opaque copies of the frame so far, for the skipped clear (reused frame to frame).
    std::vector<SDL_Rect> coverScratch;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    SDL_Texture* texture = nullptr;
    std::vector<SDL_Rect> clips;
    // Design points (y up) to target pixels (y down), set at the start of each frame.
    Affine designToTarget;
    float targetW = 0, targetH = 0;
    std::unordered_set<Texture*> textures;
    // SDL's software renderer: quads are blitted (see drawQuad).
    bool software = false;
    // The picture of the current run of quads (batchesDrawn counts runs).
    const void* runTexture = nullptr;
    bool runStarted = false;
    // Window targets: a copy of the last frame, read before present once anyone asked for it.
    SDL_Surface* kept = nullptr;
    bool keepFrames = false;
    // Software targets: pictures kept as drawn (scaled, tinted, turned).
    std::unique_ptr<DrawnPictureCache> looks;
    bool useLooks = true;
    // Software targets: the clear waits for the first draw that is not an opaque upright copy;
    // when those copies cover the whole target it is skipped (they overwrite every pixel).
    bool clearPending = false;
    struct OpaqueCopy {
        SDL_Texture* texture;
        SDL_Surface* direct;   // blitted straight when set
        SDL_Rect src;
        SDL_FRect dst;
        Uint8 r, g, b;
    };
    std::vector<OpaqueCopy> opaqueCopies;
    // Software targets: turned pictures not kept at their angle wait here while the next ones
    // are drawn in the same place at the same angle (a ball's layers), to be turned as one.
    struct TurnedLayer {
        RefPtr<Texture> texture;
        DrawnPictureCache::Look upright;
        SDL_Rect src;
        Uint8 rgba[4];
        int flip;
    };
    std::vector<TurnedLayer> turnedLayers;
    SDL_FRect turnedDst{};
    double turnedAngle = 0;
    SDL_FPoint turnedPivot{};
    uint16_t turnedStep = 0;
};

} // namespace kite
