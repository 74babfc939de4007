// Turned pictures blended straight onto the software target: every pixel as SDL's own software
// renderer turns and blends them, over sizes, angles, pivots, places, clips, scale modes and
// target layouts.
#include <SDL.h>
#include <gtest/gtest.h>
#include <cmath>
#include <random>
#include <string>
#include <vector>
#include "engine/platform/sdl/TurnedBlit.h"

namespace kite::test {
namespace {

constexpr int kTarget = 96;

Uint32& at(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x];
}

struct Case {
    int w, h;
    double degrees;
    float x, y;
    SDL_FPoint pivot;
    SDL_Rect src;           // w = 0: the whole picture
    SDL_Rect clip;          // w = 0: none
    bool smooth;
    Uint32 targetFormat;
};

std::string describe(const Case& c) {
    return std::to_string(c.w) + "x" + std::to_string(c.h) + " at " + std::to_string(c.degrees) + " deg, (" +
           std::to_string(c.x) + ", " + std::to_string(c.y) + ") pivot (" + std::to_string(c.pivot.x) + ", " +
           std::to_string(c.pivot.y) + ")" + (c.smooth ? " smooth" : " nearest") + (c.clip.w ? " clipped" : "") +
           (c.src.w ? " part" : "") + (c.targetFormat == SDL_PIXELFORMAT_RGB888 ? " rgb888" : " argb8888");
}

// Noise with every opacity, fully clear and fully solid runs among it.
SDL_Surface* picture(int w, int h, std::mt19937& rng) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Uint32 a = rng() & 255;
            if ((x + y) % 7 == 0) a = 0;
            if ((x * y) % 5 == 1) a = 255;
            at(s, x, y) = a << 24 | (rng() & 0xffffff);
        }
    return s;
}

SDL_Surface* background(Uint32 format, std::mt19937& rng) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kTarget, kTarget, 32, format);
    for (int y = 0; y < kTarget; ++y)
        for (int x = 0; x < kTarget; ++x) at(s, x, y) = static_cast<Uint32>(rng());
    return s;
}

// What SDL's renderer draws for the case, and what the one-pass turn draws (false: left to SDL).
bool drawBoth(const Case& c, std::mt19937& rng, SDL_Surface*& bySdl, SDL_Surface*& byUs) {
    SDL_Surface* pic = picture(c.w, c.h, rng);
    bySdl = background(c.targetFormat, rng);
    byUs = SDL_DuplicateSurface(bySdl);
    const SDL_Rect whole{0, 0, c.w, c.h};
    const SDL_Rect src = c.src.w ? c.src : whole;

    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, c.smooth ? "1" : "0");
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(bySdl);
    SDL_Texture* tex = SDL_CreateTextureFromSurface(r, pic);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    if (c.clip.w) SDL_RenderSetClipRect(r, &c.clip);
    const SDL_FRect dst{c.x, c.y, static_cast<float>(src.w), static_cast<float>(src.h)};
    SDL_RenderCopyExF(r, tex, &src, &dst, c.degrees, &c.pivot, SDL_FLIP_NONE);
    SDL_RenderFlush(r);
    SDL_ScaleMode mode = SDL_ScaleModeLinear;
    SDL_GetTextureScaleMode(tex, &mode);
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(r);

    TurnedBlit turner;
    TurnedBlit::Turn turn;
    turn.picture = pic;
    turn.src = src;
    turn.x = c.x;
    turn.y = c.y;
    turn.degrees = c.degrees;
    turn.pivot = c.pivot;
    turn.smooth = mode != SDL_ScaleModeNearest;
    const bool drawn = turner.draw(turn, byUs, c.clip.w ? &c.clip : nullptr);
    SDL_FreeSurface(pic);
    return drawn;
}

// The first differing pixel, or -1.
int firstDifference(SDL_Surface* a, SDL_Surface* b) {
    for (int y = 0; y < kTarget; ++y)
        for (int x = 0; x < kTarget; ++x)
            if (at(a, x, y) != at(b, x, y)) return y * kTarget + x;
    return -1;
}

TEST(TurnedBlit, MatchesSdlPixelForPixel) {
    std::mt19937 rng(20261226);
    std::vector<Case> cases = {
        // Small and odd and even sizes, pivots at the middle as the device turns them.
        {2, 2, 45, 40, 40, {1, 1}, {}, {}, true, SDL_PIXELFORMAT_ARGB8888},
        {1, 9, 30, 40, 40, {0, 4}, {}, {}, false, SDL_PIXELFORMAT_ARGB8888},
        {64, 64, 0.5, 16, 16, {32, 32}, {}, {}, true, SDL_PIXELFORMAT_ARGB8888},
        {63, 41, 359.5, 16.7f, 20.2f, {31, 20}, {}, {}, true, SDL_PIXELFORMAT_ARGB8888},
        {63, 41, -0.01, 16.7f, 20.2f, {31, 20}, {}, {}, false, SDL_PIXELFORMAT_ARGB8888},
        {40, 30, 1e-7, 20, 20, {20, 15}, {}, {}, true, SDL_PIXELFORMAT_ARGB8888},
        {40, 30, -725.25, 20, 20, {20, 15}, {}, {}, true, SDL_PIXELFORMAT_RGB888},
        // Quarter turns are left to SDL, and must come out the same either way.
        {20, 12, 90, 30, 30, {10, 6}, {}, {}, true, SDL_PIXELFORMAT_ARGB8888},
        {20, 12, 180, 30, 30, {10, 6}, {}, {}, false, SDL_PIXELFORMAT_ARGB8888},
        {21, 13, -270, 30, 30, {10.5f, 6.5f}, {}, {}, true, SDL_PIXELFORMAT_ARGB8888},
        {21, 13, 0, 30, 30, {10.5f, 6.5f}, {}, {}, true, SDL_PIXELFORMAT_ARGB8888},
        // Off the edges, clipped, and a part of a sheet.
        {48, 48, 33, -20.4f, -9.8f, {24, 24}, {}, {}, true, SDL_PIXELFORMAT_ARGB8888},
        {48, 48, 147, 70.5f, 75.9f, {24, 24}, {}, {}, false, SDL_PIXELFORMAT_ARGB8888},
        {48, 48, 212, 24, 24, {24, 24}, {}, {30, 28, 25, 19}, true, SDL_PIXELFORMAT_ARGB8888},
        {48, 48, -61, 24, 24, {24, 24}, {}, {0, 0, 40, 96}, false, SDL_PIXELFORMAT_RGB888},
        {50, 40, 17.5, 30, 30, {9, 8}, {12, 7, 19, 17}, {}, true, SDL_PIXELFORMAT_ARGB8888},
        {50, 40, 250.1, 30, 30, {9.5f, 8.5f}, {13, 9, 20, 18}, {}, false, SDL_PIXELFORMAT_ARGB8888},
        // Pivots away from the middle.
        {30, 20, 71, 40, 40, {0, 0}, {}, {}, true, SDL_PIXELFORMAT_ARGB8888},
        {30, 20, -128, 40, 40, {29.25f, -3.5f}, {}, {}, true, SDL_PIXELFORMAT_ARGB8888},
    };
    // And a spread of random ones: every size from 2 to 40, angles to the hundredth of a degree.
    for (int n = 0; n < 400; ++n) {
        const int w = 2 + static_cast<int>(rng() % 39), h = 2 + static_cast<int>(rng() % 39);
        const double degrees = static_cast<double>(rng() % 144000) / 100.0 - 720.0;
        const float x = 20.f + static_cast<float>(rng() % 4000) / 100.f, y = 20.f + static_cast<float>(rng() % 4000) / 100.f;
        const SDL_FPoint pivot{std::floor(static_cast<float>(w)) * 0.5f, std::floor(static_cast<float>(h)) * 0.5f};
        cases.push_back({w, h, degrees, x, y, pivot, {}, {}, n % 2 == 0,
                         n % 3 == 0 ? Uint32{SDL_PIXELFORMAT_RGB888} : Uint32{SDL_PIXELFORMAT_ARGB8888}});
    }
    int drawnByUs = 0;
    for (const Case& c : cases) {
        SDL_Surface *bySdl = nullptr, *byUs = nullptr;
        const bool drawn = drawBoth(c, rng, bySdl, byUs);
        const bool quarter = std::fmod(c.degrees, 90.0) == 0.0;
        if (drawn) ++drawnByUs;
        // Nothing drawn means SDL draws it: the case is then the same by construction, but only
        // quarter turns may be refused here.
        EXPECT_EQ(drawn, !quarter) << describe(c);
        if (drawn) {
            const int first = firstDifference(bySdl, byUs);
            EXPECT_EQ(first, -1) << describe(c) << ": first difference at (" << first % kTarget << ", "
                                 << first / kTarget << ")";
        }
        SDL_FreeSurface(bySdl);
        SDL_FreeSurface(byUs);
    }
    EXPECT_GT(drawnByUs, 400);
}

TEST(TurnedBlit, BlendsLikeSdlsBlitterAtEveryOpacity) {
    // The target layouts the device draws on; another layout is left to SDL.
    TurnedBlit turner;
    EXPECT_TRUE(turner.blendsAsSdl(SDL_PIXELFORMAT_ARGB8888));
    EXPECT_TRUE(turner.blendsAsSdl(SDL_PIXELFORMAT_RGB888));
    EXPECT_FALSE(turner.blendsAsSdl(SDL_PIXELFORMAT_RGB565));
    // Clear leaves the target, solid replaces it.
    EXPECT_EQ(TurnedBlit::blend(0x00ffffffu, 0x12345678u), 0x12345678u);
    EXPECT_EQ(TurnedBlit::blend(0xff102030u, 0x12345678u), 0xff102030u);
}

} // namespace
} // namespace kite::test
