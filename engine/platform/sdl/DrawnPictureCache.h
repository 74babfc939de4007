#pragma once
// Pictures as the software renderer draws them: a rectangle of a picture already scaled to its
// drawn pixel size, tinted, faded, mirrored and turned to one of kAngleSteps angles. Drawing one is a
// plain one-to-one blit instead of SDL's slow scaling, colouring and rotating paths.
// NOTE: a look is made only when it is asked for in two frames running (a turned one, three), so the passing sizes of
// a scaling animation and the angles of a ball that keeps turning cost nothing extra (they are
// drawn straight from the picture); the cache holds at most kMaxBytes of pixels, least recently
// drawn dropped first.
#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace kite {

class Texture;

class DrawnPictureCache {
public:
    static constexpr int kAngleSteps = 720;   // half a degree: a ball's rim moves under a pixel a step
    static constexpr size_t kMaxBytes = 16u << 20;

    // One way of drawing a picture. Angles are whole steps, clockwise on the target.
    struct Look {
        uint64_t picture = 0;   // Texture::serial
        int16_t srcX = 0, srcY = 0, srcW = 0, srcH = 0;
        int16_t w = 0, h = 0;   // drawn size in target pixels
        uint8_t r = 255, g = 255, b = 255, a = 255;   // tint and opacity
        uint8_t flip = 0;        // SDL_RendererFlip bits
        uint16_t angleStep = 0;
        bool operator==(const Look&) const = default;
    };
    struct Drawn {
        // Blitted straight onto the target (run-length coded when it has see-through parts);
        // the texture is made only when the picture is turned further by SDL.
        SDL_Surface* surface = nullptr;
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        // Where the box starts, left of and above the drawn rectangle's whole-pixel corner
        // (a turned picture's box is larger than the rectangle).
        int offsetX = 0, offsetY = 0;
        bool opaque = false;
    };

    explicit DrawnPictureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~DrawnPictureCache();
    DrawnPictureCache(const DrawnPictureCache&) = delete;
    DrawnPictureCache& operator=(const DrawnPictureCache&) = delete;

    // The drawn look, made from `source` on its second request; null when it is not (yet) kept
    // or the source rectangle leaves the picture (the caller then draws directly).
    Drawn* find(const Texture& source, const Look& look);
    // Pictures drawn one over another in the same place (a ball's layers), all of one size,
    // composed into one picture, upright or turned to `angleStep`: turned by SDL, they cost one
    // rotation instead of one each. Kept like a look (on the second request, within the same
    // bound); null when not kept.
    struct Layer {
        const Texture* source;
        Look look;   // upright (angleStep 0), every layer of one w and h
    };
    Drawn* findLayers(const std::vector<Layer>& layers, uint16_t angleStep);
    // The look as a texture of the renderer (made on first use); null on failure.
    SDL_Texture* textureOf(Drawn& drawn);
    void clear();
    // Called at the start of every drawn frame.
    void newFrame();

    // Whether run-length coding speeds up blending a picture (not nearly all partly see-through).
    static bool worthCoding(const SDL_Surface* s);

    size_t bytes() const { return bytes_; }
    size_t size() const { return entries_.size(); }
    uint64_t made() const { return made_; }
    // Looks asked for that will be kept if asked for again next frame.
    uint64_t firstSightings() const { return firstSightings_; }

private:
    struct LookHash {
        size_t operator()(const Look& k) const;
    };
    struct Entry {
        Drawn drawn;
        size_t bytes = 0;
        std::list<Look>::iterator age;
        std::vector<Look> layers;   // of a composed picture, to tell two apart that share a hash
    };
    // The entry of `key`, or null after noting the request; `make` builds a new one.
    template <class Make>
    Drawn* keep(const Look& key, const std::vector<Look>* layers, Make make);
    bool make(const Texture& source, const Look& look, Drawn& out);
    bool makeLayers(const std::vector<Layer>& layers, uint16_t angleStep, Drawn& out);
    // Turns the upright picture to the step (taking it), and codes it for blitting when `code`.
    static bool finish(SDL_Surface* upright, uint16_t angleStep, Drawn& out, bool code);
    void dropOldest();
    // The bytes of pixels the look will take once made.
    static size_t bytesOf(const Look& look);
    static void release(Drawn& drawn);

    SDL_Renderer* renderer_;
    std::unordered_map<Look, Entry, LookHash> entries_;
    std::list<Look> ages_;   // most recently drawn first
    // Looks asked for but not kept, in this frame and in the one before, with the frames in a
    // row each was asked for.
    std::unordered_map<Look, uint8_t, LookHash> seenNow_, seenBefore_;
    size_t bytes_ = 0;
    uint64_t made_ = 0;
    uint64_t firstSightings_ = 0;
};

} // namespace kite
