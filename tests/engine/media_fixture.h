#pragma once
// Media tests: the core fixture (a clean Director with a running scene, captured log lines) plus
// an offscreen renderer of 1024 x 576 (one pixel per design point) and a temporary resource
// folder "img" for pictures made by the test.
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_image.h>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include "core_fixture.h"
#include "engine/io/Resources.h"
#include "engine/media/Renderer.h"
#include "engine/media/Sprite.h"
#include "support/ScratchDir.h"

namespace kite::test {

struct Rgba {
    uint8_t r, g, b, a = 255;
};

class MediaTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        dir = testsupport::makeScratchDir("media");
        ASSERT_FALSE(dir.empty());
        std::filesystem::create_directories(dir + "/img");
        Resources::instance().setRoot(dir);
        Resources::instance().setSearchPaths({"img"});
        director().setRenderer(Renderer::createOffscreen(1024, 576));
        ASSERT_NE(director().getRenderer(), nullptr);
    }

    void TearDown() override {
        CoreTest::TearDown();
        testsupport::removeScratchDir(dir);
    }

    static Renderer& renderer() { return *director().getRenderer(); }

    void draw() { renderer().renderFrame(scene.get()); }

    // The pixel under a design point (y up).
    Color4B at(float x, float y) {
        return renderer().pixelAt(static_cast<int>(x), static_cast<int>(576.f - y - 0.5f));
    }

    // A picture of one colour in the resource folder.
    void writePicture(const std::string& name, int w, int h, Rgba c) {
        writePicture(name, w, h, [c](int, int) { return c; });
    }

    template <class Fn>
    void writePicture(const std::string& name, int w, int h, Fn colourAt) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < w; ++x) {
                const Rgba c = colourAt(x, y);
                row[x] = SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a);
            }
        }
        ASSERT_EQ(IMG_SavePNG(s, (dir + "/img/" + name).c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
    }

    void writeText(const std::string& name, const std::string& text) {
        std::ofstream(dir + "/img/" + name, std::ios::binary) << text;
    }

    // The pictures the demo layout (tests/engine/data/demo_layout.json) names, but
    // "demo_missing.png".
    void writeDemoPictures() {
        writePicture("demo_ball.png", 96, 96, [](int x, int y) {
            const float dx = static_cast<float>(x) - 47.5f, dy = static_cast<float>(y) - 47.5f;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d > 47.f) return Rgba{0, 0, 0, 0};
            return d > 40.f ? Rgba{250, 250, 250} : Rgba{240, 180, 40};
        });
        // Ten glyphs '0'..'9': bars of rising height, hue by glyph.
        writePicture("demo_digits.png", 200, 28, [](int x, int y) {
            const int glyph = x / 20, col = x % 20;
            if (col < 3 || col > 16 || 27 - y > 6 + glyph * 2) return Rgba{0, 0, 0, 0};
            return Rgba{static_cast<uint8_t>(80 + glyph * 17), 220, static_cast<uint8_t>(255 - glyph * 20)};
        });
        writePicture("demo_btn.png", 200, 60, [](int x, int y) {
            const bool edge = x < 4 || y < 4 || x >= 196 || y >= 56;
            return edge ? Rgba{255, 255, 255} : Rgba{40, 160, 60};
        });
        writePicture("demo_btn_down.png", 200, 60, Rgba{20, 90, 30});
    }

    // Makes two sprites for one missing picture or frame: both must be placeholders (drawable,
    // not null) and the miss reported once. The first is handed back. Call with
    // ASSERT_NO_FATAL_FAILURE.
    template <class Make>
    void makeMissingTwice(const std::string& name, Make make, Sprite*& first) {
        Sprite* a = make(name);
        Sprite* b = make(name);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(a->isPlaceholder());
        EXPECT_EQ(logCount(name), 1u);
        first = a;
    }

    size_t logCount(const std::string& part) const {
        size_t n = 0;
        for (const std::string& line : logged) n += line.find(part) != std::string::npos;
        return n;
    }

    std::string dir;
};

inline bool near(const Color4B& c, Rgba want, int tolerance = 3) {
    return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
           std::abs(c.b - want.b) <= tolerance;
}

inline std::string show(const Color4B& c) {
    // snprintf rather than string concatenation: GCC 12 warns falsely (-Wrestrict) on the latter.
    char text[32];
    std::snprintf(text, sizeof text, "(%d,%d,%d,%d)", c.r, c.g, c.b, c.a);
    return text;
}

#define EXPECT_PIXEL(x, y, colour) EXPECT_TRUE(near(at(x, y), colour)) << "at (" << (x) << ", " << (y) << ") " << show(at(x, y))

constexpr Rgba kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255}, kBlack{0, 0, 0};

} // namespace kite::test
