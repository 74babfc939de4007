// A 16:9 picture on a frame of another shape: black bars that nothing of the scene draws on, and
// window input mapped through the bars (a press on a bar is not on the game).
#include <SDL.h>
#include <memory>
#include <vector>
#include "engine/app/View.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/platform/sdl/SdlInput.h"
#include "media_fixture.h"

namespace kite::test {
namespace {

class LetterboxTest : public MediaTest {
protected:
    // A 1280 x 800 frame (16:10): 40-pixel bars above and below a 1280 x 720 picture.
    void SetUp() override {
        MediaTest::SetUp();
        auto view = std::make_unique<View>("letterbox", Size(1280.f, 800.f));
        view->setDesignResolutionSize(1024.f, 576.f, ResolutionPolicy::ShowAll);
        director().setView(std::move(view));
        director().setRenderer(Renderer::createOffscreen(1280, 800));
        ASSERT_NE(director().getRenderer(), nullptr);
    }
    static Color4B pixel(int x, int y) { return renderer().pixelAt(x, y); }
};

TEST_F(LetterboxTest, ThePictureKeepsItsShapeBetweenBarsNothingDrawsOn) {
    writePicture("red.png", 100, 50, kRed);
    writePicture("white.png", 40, 40, kWhite);
    // Far larger than the screen: only the bars keep it off their rows.
    Sprite* big = Sprite::create("red.png");
    big->setPosition(512, 288);
    big->setScale(30.f);
    scene->addChild(big);
    // 40 x 40 points in the bottom-left corner: 50 x 50 pixels just above the lower bar.
    Sprite* corner = Sprite::create("white.png");
    corner->setAnchorPoint({0, 0});
    corner->setPosition(0, 0);
    scene->addChild(corner, 1);
    draw();
    for (int x : {0, 640, 1279}) {
        for (int y : {0, 39, 760, 799}) EXPECT_TRUE(near(pixel(x, y), kBlack)) << x << "," << y;
        for (int y : {40, 400, 700}) EXPECT_TRUE(near(pixel(x, y), kRed)) << x << "," << y;
    }
    EXPECT_TRUE(near(pixel(2, 758), kWhite)) << "corner";
    EXPECT_TRUE(near(pixel(48, 711), kWhite)) << "corner, its far end";
    EXPECT_TRUE(near(pixel(52, 705), kRed)) << "past the corner";
}

// Opaque tiles that meet in design points meet on screen too, at a scale that puts their edges
// between pixels (a window of another size than the design's).
TEST_F(LetterboxTest, ScaledTilesThatMeetLeaveNoGapBetweenThem) {
    auto view = std::make_unique<View>("scaled", Size(900.f, 700.f));
    view->setDesignResolutionSize(1024.f, 576.f, ResolutionPolicy::ShowAll);
    director().setView(std::move(view));
    director().setRenderer(Renderer::createOffscreen(900, 700));
    ASSERT_NE(director().getRenderer(), nullptr);
    writePicture("tile.png", 37, 37, kRed);
    for (int k = 0; k * 37 < 1024; ++k) {
        for (int row = 0; row < 2; ++row) {
            Sprite* tile = Sprite::create("tile.png");
            tile->setAnchorPoint({0, 0});
            tile->setPosition(k * 37.f + 0.3f, 250.f + row * 37.f + 0.3f);
            scene->addChild(tile);
        }
    }
    draw();
    // The two rows cover design y 250.3 to 324.3: pixel rows 383 up to 319 on this frame.
    for (int x = 1; x < 899; ++x) EXPECT_TRUE(near(pixel(x, 350), kRed)) << "column " << x;
    for (int y = 321; y < 382; ++y) EXPECT_TRUE(near(pixel(450, y), kRed)) << "row " << y;
}

struct Seen {
    TouchPhase phase;
    Vec2 at;
};

TEST_F(LetterboxTest, WindowInputMapsThroughTheBarsAndPressesOnABarAreIgnored) {
    std::vector<Seen> seen;
    auto* listener = TouchListener::create();
    listener->onBegan = [&](const Touch& t) {
        seen.push_back({TouchPhase::Began, t.location});
        return true;
    };
    listener->onMoved = [&](const Touch& t) { seen.push_back({TouchPhase::Moved, t.location}); };
    listener->onEnded = [&](const Touch& t) { seen.push_back({TouchPhase::Ended, t.location}); };
    director().getEventDispatcher().addEventListenerWithFixedPriority(listener, 1);

    SdlInput input;
    const View& view = *director().getView();
    auto mouse = [&](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        input.handle(e, view, director().getEventDispatcher());
    };
    // A press on the upper bar and its release: nothing.
    mouse(SDL_MOUSEBUTTONDOWN, 640, 20);
    mouse(SDL_MOUSEBUTTONUP, 640, 20);
    EXPECT_TRUE(seen.empty());
    // A press on the picture's centre, dragged onto the lower bar, released there.
    mouse(SDL_MOUSEBUTTONDOWN, 640, 400);
    mouse(SDL_MOUSEMOTION, 640, 790);
    mouse(SDL_MOUSEBUTTONUP, 640, 790);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].phase, TouchPhase::Began);
    EXPECT_NEAR(seen[0].at.x, 512.f, 0.01f);
    EXPECT_NEAR(seen[0].at.y, 288.f, 0.01f);
    EXPECT_EQ(seen[1].phase, TouchPhase::Moved);
    EXPECT_NEAR(seen[1].at.y, -(790.f - 760.f) * 0.8f, 0.01f);  // below the picture
    EXPECT_EQ(seen[2].phase, TouchPhase::Ended);

    // A finger on a bar is ignored too; one on the picture maps the same way.
    seen.clear();
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 5;
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.01f;
    input.handle(f, view, director().getEventDispatcher());
    EXPECT_TRUE(seen.empty());
    f.tfinger.fingerId = 6;
    f.tfinger.y = 0.5f;
    input.handle(f, view, director().getEventDispatcher());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0].at.x, 512.f, 0.01f);
    EXPECT_NEAR(seen[0].at.y, 288.f, 0.01f);
}

} // namespace
} // namespace kite::test
