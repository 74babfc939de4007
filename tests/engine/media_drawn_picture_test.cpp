// Software drawing shortcuts: pictures kept as drawn (scaled, tinted, mirrored, turned) look
// like the direct draw, the cache stays within its bound, and the clear is skipped only when
// opaque pictures cover the whole target.
#include <SDL.h>
#include <algorithm>
#include <cstring>
#include <vector>
#include "engine/platform/sdl/DrawnPictureCache.h"
#include "engine/platform/sdl/SdlSoftwareDevice.h"
#include "engine/platform/sdl/SdlTexture.h"
#include "engine/media/Sprite.h"
#include "media_fixture.h"

namespace kite::test {
namespace {

// Every pixel of the last drawn frame.
std::vector<Color4B> frame(Renderer& r) {
    std::vector<Color4B> pixels;
    pixels.reserve(1024 * 576);
    for (int y = 0; y < 576; ++y)
        for (int x = 0; x < 1024; ++x) pixels.push_back(r.pixelAt(x, y));
    return pixels;
}

struct Difference {
    size_t beyondSmall = 0;   // pixels off by more than kSmall in some channel
    int largest = 0;
};
// SDL's blitters round blending differently (the run-length coded one by up to 3 levels).
constexpr int kSmall = 3;

Difference compare(const std::vector<Color4B>& a, const std::vector<Color4B>& b) {
    Difference d;
    for (size_t i = 0; i < a.size(); ++i) {
        const int worst = std::max({std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g), std::abs(a[i].b - b[i].b)});
        d.largest = std::max(d.largest, worst);
        if (worst > kSmall) ++d.beyondSmall;
    }
    return d;
}

class DrawnPictureTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        // A ball with a soft edge and a mark on one side, over a patterned opaque picture.
        writePicture("ball.png", 64, 64, [](int x, int y) {
            const float dx = static_cast<float>(x) - 31.5f, dy = static_cast<float>(y) - 31.5f;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d > 31.f) return Rgba{0, 0, 0, 0};
            const uint8_t edge = d > 28.f ? static_cast<uint8_t>(255.f * (31.f - d) / 3.f) : 255;
            return x > 44 ? Rgba{200, 30, 30, edge} : Rgba{240, 200, 60, edge};
        });
        writePicture("floor.png", 128, 128, [](int x, int y) {
            return ((x / 16 + y / 16) % 2) ? Rgba{30, 60, 90} : Rgba{90, 120, 60};
        });
    }

    // The patterned picture, scaled, under the balls.
    void addFloor() {
        Sprite* floor = Sprite::create("floor.png");
        floor->setPosition({300, 300});
        floor->setScale(2.f);
        scene->addChild(floor);
    }

    // Draws the scene twice (the second frame uses kept pictures), then directly.
    Difference keptAgainstDirect() {
        renderer().setPictureCaching(true);
        draw();
        draw();
        const std::vector<Color4B> kept = frame(renderer());
        renderer().setPictureCaching(false);
        draw();
        const std::vector<Color4B> direct = frame(renderer());
        renderer().setPictureCaching(true);
        return compare(kept, direct);
    }
};

TEST_F(DrawnPictureTest, KeptPicturesDrawLikeTheDirectDraw) {
    struct Case {
        const char* what;
        float scale, rotation;
        Color3B tint;
        bool flipX;
        bool betweenSteps;   // the drawn angle is not one the cache keeps
    };
    const Case cases[] = {
        {"scaled down", 0.7f, 0.f, Color3B(255, 255, 255), false, false},
        {"scaled up and tinted", 1.6f, 0.f, Color3B(255, 127, 0), false, false},
        {"mirrored", 1.f, 0.f, Color3B(255, 255, 255), true, false},
        {"turned by a whole step", 1.f, 33.5f, Color3B(255, 255, 255), false, false},
        {"turned by whole steps, scaled, tinted and mirrored", 1.3f, 200.f, Color3B(0, 255, 0), true, false},
        // A quarter of a degree off the kept angle.
        {"turned between steps", 1.f, 33.25f, Color3B(255, 255, 255), false, true},
        {"turned between steps, scaled and tinted", 1.3f, 200.25f, Color3B(0, 255, 0), false, true},
    };
    addFloor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sprite* balls[3];
        for (int i = 0; i < 3; ++i) {
            balls[i] = Sprite::create("ball.png");
            balls[i]->setPosition({250.f + 60.f * static_cast<float>(i), 280.f + 10.f * static_cast<float>(i)});
            balls[i]->setScale(c.scale);
            balls[i]->setRotation(c.rotation);
            balls[i]->setColor(c.tint);
            balls[i]->setFlippedX(c.flipX);
            // The last one half faded: kept pictures keep the node's opacity.
            if (i == 2) balls[i]->setOpacity(128);
            scene->addChild(balls[i]);
        }
        const uint64_t madeBefore = renderer().cachedPicturesMade();
        const Difference d = keptAgainstDirect();
        EXPECT_GT(renderer().cachedPicturesMade(), madeBefore) << "the kept pictures were not used";
        // Identical but for rounding (kSmall levels); between rotation steps the step shows on
        // the rims and edges only: at most one pixel per rim pixel of the three balls.
        const double rimPixels = 3 * 2 * 3.14159 * 32 * c.scale;
        EXPECT_LE(static_cast<double>(d.beyondSmall), c.betweenSteps ? rimPixels : 0.0)
            << "largest difference " << d.largest;
        for (Sprite* b : balls) b->removeFromParent();
    }
}

TEST_F(DrawnPictureTest, APictureAskedForInOneFrameOnlyIsNotKept) {
    Sprite* ball = Sprite::create("ball.png");
    ball->setPosition({300, 300});
    scene->addChild(ball);
    // A ball that keeps turning: every frame a new angle.
    for (int i = 0; i < 20; ++i) {
        ball->setRotation(static_cast<float>(i) * 7.f + 1.f);
        draw();
    }
    EXPECT_EQ(renderer().cachedPicturesMade(), 0u);
    // Held still at an angle it is kept from the third frame on (an upright one, the second).
    draw();
    EXPECT_EQ(renderer().cachedPicturesMade(), 0u);
    draw();
    EXPECT_EQ(renderer().cachedPicturesMade(), 1u);
    draw();
    EXPECT_EQ(renderer().cachedPicturesMade(), 1u);
}

TEST_F(DrawnPictureTest, LayersTurningTogetherAreTurnedAsOneLikeTheDirectDraw) {
    // A face over the ball, in the same place: half see-through features, an opaque mark, and a
    // clear outside.
    writePicture("face.png", 64, 64, [](int x, int y) {
        if (x >= 40 && x < 48 && y >= 20 && y < 28) return Rgba{20, 20, 20, 255};
        if (y >= 36 && y < 44 && x >= 12 && x < 52) return Rgba{250, 250, 250, 110};
        if (x >= 14 && x < 20) return Rgba{40, 90, 220, static_cast<uint8_t>(4 * y)};
        return Rgba{0, 0, 0, 0};
    });
    struct Case {
        const char* what;
        float scale;
        Color3B tint;
        uint8_t opacity;
    };
    const Case cases[] = {
        {"at its size", 1.f, Color3B(255, 255, 255), 255},
        {"scaled, tinted and faded", 1.7f, Color3B(255, 160, 80), 150},
    };
    addFloor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The floor's look is kept before the count starts.
        renderer().setPictureCaching(true);
        draw();
        draw();
        Sprite* ball = Sprite::create("ball.png");
        Sprite* face = Sprite::create("face.png");
        ASSERT_TRUE(ball && face);
        ball->setPosition({300.3f, 280.6f});
        ball->setScale(c.scale);
        face->setPosition({32, 32});
        for (Sprite* layer : {ball, face}) {
            layer->setColor(c.tint);
            layer->setOpacity(c.opacity);
        }
        ball->addChild(face);
        scene->addChild(ball);
        // Turning every frame: no angle is asked for twice, yet the layers are composed once.
        const uint64_t madeBefore = renderer().cachedPicturesMade();
        float angle = 10.f;
        for (int i = 0; i < 4; ++i) {
            ball->setRotation(angle += 3.7f);
            draw();
        }
        const uint64_t madeWhileTurning = renderer().cachedPicturesMade();
        for (int i = 0; i < 5; ++i) {
            ball->setRotation(angle += 3.7f);
            draw();
        }
        // One picture kept for both layers, made once.
        EXPECT_EQ(madeWhileTurning, madeBefore + 1);
        EXPECT_EQ(renderer().cachedPicturesMade(), madeWhileTurning) << "made again while turning";
        const std::vector<Color4B> composed = frame(renderer());
        renderer().setPictureCaching(false);
        draw();
        const std::vector<Color4B> direct = frame(renderer());
        renderer().setPictureCaching(true);
        const Difference d = compare(composed, direct);
        EXPECT_EQ(d.beyondSmall, 0u) << "largest difference " << d.largest;
        ball->removeFromParent();
    }
}

TEST_F(DrawnPictureTest, TheCacheStaysWithinItsBound) {
    // Balls of ever new sizes, each held for two frames: every one is kept until the bound.
    Sprite* ball = Sprite::create("ball.png");
    ball->setPosition({512, 288});
    scene->addChild(ball);
    size_t largest = 0;
    for (int size = 100; size < 1100; size += 4) {
        ball->setScale(static_cast<float>(size) / 64.f);
        draw();
        draw();
        largest = std::max(largest, renderer().cachedPictureBytes());
    }
    EXPECT_GT(renderer().cachedPicturesMade(), 100u);
    EXPECT_LE(largest, DrawnPictureCache::kMaxBytes);
    EXPECT_GT(largest, DrawnPictureCache::kMaxBytes / 2);
}

TEST_F(DrawnPictureTest, OpaquePicturesCoveringTheTargetSkipTheClear) {
    // Four opaque tiles at fractional positions cover the target; a ball is drawn over them.
    writePicture("tile.png", 620, 400, Rgba{20, 140, 70});
    Node* tiles = Node::create();
    scene->addChild(tiles);
    for (int i = 0; i < 4; ++i) {
        Sprite* t = Sprite::create("tile.png");
        t->setAnchorPoint({0, 0});
        t->setPosition({-100.3f + 520.4f * static_cast<float>(i % 2), -50.6f + 320.7f * static_cast<float>(i / 2)});
        tiles->addChild(t);
    }
    Sprite* ball = Sprite::create("ball.png");
    ball->setPosition({512, 288});
    scene->addChild(ball);
    const uint64_t clears = renderer().clearsDone();
    draw();
    EXPECT_EQ(renderer().clearsDone(), clears);
    EXPECT_PIXEL(0, 0, (Rgba{20, 140, 70}));
    EXPECT_PIXEL(1023, 575, (Rgba{20, 140, 70}));
    EXPECT_PIXEL(512, 288, (Rgba{240, 200, 60}));
    // A tile moved aside leaves a strip uncovered: cleared, and the strip is black, not the
    // previous frame.
    tiles->getChildren()[1]->setPositionX(620.f);
    draw();
    EXPECT_EQ(renderer().clearsDone(), clears + 1);
    EXPECT_PIXEL(560, 100, kBlack);
    // Faded tiles show what is under them: the target is cleared.
    tiles->getChildren()[1]->setPositionX(420.1f);
    tiles->setOpacity(200);
    draw();
    EXPECT_EQ(renderer().clearsDone(), clears + 2);
    EXPECT_PIXEL(10, 10, (Rgba{16, 110, 55}));
}

TEST(DrawnPictureCacheTest, RunLengthCodingIsLeftOutForPicturesNearlyAllSeeThrough) {
    struct Case {
        const char* what;
        int partlyRows;   // of 10 rows, the ones half see-through; the rest clear or solid
        Uint32 rest;
        bool coded;
    };
    const Case cases[] = {
        {"a board all half see-through", 10, 0, false},
        {"a board with one solid row in ten", 9, 0xff102030u, false},
        {"a board with two solid rows in ten", 8, 0xff102030u, true},
        {"a ball: clear corners, soft rim", 3, 0x00000000u, true},
        {"solid throughout", 0, 0xff405060u, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 10, 32, SdlPicture::kPixelFormat);
        ASSERT_NE(s, nullptr);
        for (int y = 0; y < 10; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < 40; ++x) row[x] = y < c.partlyRows ? 0x80a0b0c0u : c.rest;
        }
        EXPECT_EQ(DrawnPictureCache::worthCoding(s), c.coded);
        SDL_FreeSurface(s);
    }
}

TEST(CopyRowsTest, OpaqueCopiesLandAsSdlsBlitPutsThem) {
    struct Case {
        const char* what;
        SDL_Rect from;
        int toX, toY;
        SDL_Rect clip;   // of the target; w 0: none
    };
    const Case cases[] = {
        {"inside", {3, 5, 20, 10}, 7, 9, {0, 0, 0, 0}},
        {"off the target's left and top", {0, 0, 30, 30}, -11, -4, {0, 0, 0, 0}},
        {"off the target's right and bottom", {2, 2, 30, 30}, 50, 30, {0, 0, 0, 0}},
        {"a rectangle past the picture", {-3, 20, 40, 40}, 10, 10, {0, 0, 0, 0}},
        {"clipped on every side", {0, 0, 32, 32}, 5, 5, {9, 12, 17, 9}},
        {"clipped away", {0, 0, 10, 10}, 0, 0, {40, 40, 5, 5}},
        {"nothing of the picture", {32, 0, 5, 5}, 0, 0, {0, 0, 0, 0}},
    };
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SdlPicture::kPixelFormat);
    ASSERT_TRUE(picture);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            static_cast<Uint32*>(picture->pixels)[y * picture->pitch / 4 + x] =
                SDL_MapRGBA(picture->format, static_cast<Uint8>(8 * x), static_cast<Uint8>(8 * y), 77, 255);
    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SdlPicture::kPixelFormat);
        SDL_Surface* sdls = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SdlPicture::kPixelFormat);
        ASSERT_TRUE(ours && sdls);
        SDL_FillRect(ours, nullptr, 0xff102030u);
        SDL_FillRect(sdls, nullptr, 0xff102030u);
        for (SDL_Surface* s : {ours, sdls}) SDL_SetClipRect(s, c.clip.w ? &c.clip : nullptr);
        SdlSoftwareDevice::copyRows(picture, c.from, ours, c.toX, c.toY);
        SDL_Rect from = c.from, to{c.toX, c.toY, 0, 0};
        SDL_BlitSurface(picture, &from, sdls, &to);
        size_t differing = 0;
        for (int y = 0; y < 48; ++y)
            differing += std::memcmp(static_cast<Uint8*>(ours->pixels) + y * ours->pitch,
                                     static_cast<Uint8*>(sdls->pixels) + y * sdls->pitch, 64 * 4) != 0;
        EXPECT_EQ(differing, 0u) << "rows differing";
        SDL_FreeSurface(ours);
        SDL_FreeSurface(sdls);
    }
    SDL_FreeSurface(picture);
}

TEST(CoverTest, RectanglesCoverTheTargetOnlyWithoutGaps) {
    struct Case {
        const char* what;
        std::vector<SDL_Rect> rects;
        bool covers;
    };
    const Case cases[] = {
        {"nothing", {}, false},
        {"one bigger than the target", {{-5, -5, 200, 100}}, true},
        {"one a pixel short", {{0, 0, 100, 49}}, false},
        {"two halves", {{0, 0, 50, 50}, {50, 0, 50, 50}}, true},
        {"two halves a pixel apart", {{0, 0, 50, 50}, {51, 0, 50, 50}}, false},
        {"overlapping tiles of a grid", {{-10, -10, 60, 40}, {49, -10, 60, 40}, {-10, 29, 60, 40}, {49, 29, 60, 40}}, true},
        {"a grid missing its corner", {{-10, -10, 60, 40}, {49, -10, 60, 40}, {-10, 29, 60, 40}}, false},
        {"empty rectangles only", {{0, 0, 0, 50}, {0, 0, 100, 0}}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(SdlSoftwareDevice::covers(c.rects, 100, 50), c.covers) << c.what;
}

} // namespace
} // namespace kite::test
