#pragma once
// Walks the running scene every drawn frame (z-order, full transform chain, colour and opacity
// multiplied down, hidden subtrees skipped, quads entirely off screen skipped) and draws with
// SDL_RenderGeometry onto its target: a window, or an offscreen surface (software renderer).
#include <memory>
#include <string>
#include <vector>
#include "engine/base/Math.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace kite {

class Node;
class Texture;

class Renderer {
public:
    // Offscreen target of the given pixel size (no display needed).
    static std::unique_ptr<Renderer> createOffscreen(int width, int height);
    // Window target: accelerated when available, software otherwise; vsync where offered.
    static std::unique_ptr<Renderer> createForWindow(SDL_Window* window);
    ~Renderer();

    SDL_Renderer* sdl() const { return renderer_; }
    int targetWidth() const;
    int targetHeight() const;
    bool isOffscreen() const { return surface_ != nullptr; }
    bool hasVsync() const { return vsync_; }

    // Clears, draws the tree rooted at `root`, and presents (window).
    void renderFrame(Node* root);
    // Quad of a texture rectangle (pixels, y down) placed by `world` over the box (0,0)-(w,h) in
    // node space; colour 0..1. Batches consecutive quads of the same texture.
    void drawQuad(Texture* texture, const Rect& texRect, const Affine& world, float w, float h,
                  float r, float g, float b, float a);
    // A filled rectangle (panels' background colour).
    void drawSolid(const Affine& world, float w, float h, float r, float g, float b, float a);
    // Clip to the node-space box (scroll views); nested clips intersect.
    void pushClip(const Affine& world, float w, float h);
    void popClip();
    void flush();

    // Saves the last drawn frame to a PNG file; false (and a log line) on failure.
    bool saveScreenshot(const std::string& path);
    // RGBA of one pixel of the last drawn frame, in target pixels (y downwards).
    Color4B pixelAt(int x, int y);

    uint64_t quadsDrawn() const { return quads_; }
    uint64_t batchesDrawn() const { return batches_; }

private:
    Renderer() = default;
    void visit(Node* node, const Affine& parent, float r, float g, float b, float a);
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Window* window_ = nullptr;
    bool vsync_ = false;
    uint64_t quads_ = 0, batches_ = 0;
    struct Batch;
    std::unique_ptr<Batch> batch_;
    std::vector<struct SDL_Rect*> clips_;
};

} // namespace kite
