// A match drawn from the kept pictures (scaled food, name strips, balls at their size and angle)
// looks like the same match drawn straight from the source pictures.
#include "MatchFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/media/Renderer.h"

using namespace matchtest;

namespace {

class MatchDrawingTest : public MatchTest {
protected:
    std::vector<kite::Color4B> drawn(kite::Renderer& renderer) {
        renderer.renderFrame(kite::Director::getInstance()->getRunningScene());
        std::vector<kite::Color4B> pixels;
        for (int y = 0; y < renderer.targetHeight(); ++y)
            for (int x = 0; x < renderer.targetWidth(); ++x) pixels.push_back(renderer.pixelAt(x, y));
        return pixels;
    }
};

TEST_F(MatchDrawingTest, KeptPicturesDrawTheMatchAsTheSourcePicturesDo) {
    kite::Director* director = kite::Director::getInstance();
    director->setRenderer(kite::Renderer::createOffscreen(1024, 576));
    kite::Renderer& renderer = *director->getRenderer();
    director->setDrawEveryFrame(true);
    // Turning, then straight on: balls at changing and at steady angles, food pulsing.
    for (int frame = 0; frame < 150; ++frame) {
        if (frame < 90) player->setTargetDirection(std::fmod(static_cast<float>(frame) * 0.05f, 6.2831853f));
        step();
    }
    ASSERT_TRUE(player->getIsAlive());
    EXPECT_GT(renderer.cachedPicturesMade(), 50u);
    const std::vector<kite::Color4B> kept = drawn(renderer);
    renderer.setPictureCaching(false);
    const std::vector<kite::Color4B> direct = drawn(renderer);
    ASSERT_EQ(kept.size(), direct.size());

    // Rounding differences of the blending (3 levels) anywhere; beyond that only where the
    // rotation step of a turned ball shows: at most 0.5% of the target.
    size_t beyond = 0;
    for (size_t i = 0; i < kept.size(); ++i) {
        const int worst = std::max({std::abs(kept[i].r - direct[i].r), std::abs(kept[i].g - direct[i].g),
                                    std::abs(kept[i].b - direct[i].b)});
        if (worst > 3) ++beyond;
    }
    EXPECT_LE(beyond, kept.size() / 200);
}

} // namespace

namespace {

// Once its panel has popped up, a paused match shows a still picture: nothing in it moves, so a
// window draws it once and keeps it. Running, every frame changes.
TEST_F(MatchDrawingTest, APausedMatchIsAStillPictureThatIsDrawnOnce) {
    kite::Director* director = kite::Director::getInstance();
    director->setRenderer(kite::Renderer::createOffscreen(1024, 576));
    kite::Renderer& renderer = *director->getRenderer();
    kite::Scene* scene = director->getRunningScene();
    step();
    const uint64_t running = renderer.frameSignature(scene);
    step();
    EXPECT_NE(renderer.frameSignature(scene), running);

    game->togglePause();
    step(kFrame, 30);
    ASSERT_TRUE(game->getIsPause());
    renderer.setSkipUnchangedFrames(true);
    director->setDrawEveryFrame(true);
    const uint64_t drawn = renderer.framesDrawn();
    step(kFrame, 120);
    EXPECT_EQ(renderer.framesDrawn() - drawn, 1u);
    EXPECT_EQ(renderer.framesSkipped(), 119u);

    game->togglePause();   // continue: the match moves again
    step(kFrame, 30);
    EXPECT_GE(renderer.framesDrawn() - drawn, 29u);
}

} // namespace

namespace {

// The HUD over a running match is kept drawn: drawn anew only when a part of it changes (the
// clock each second, the board when it moves, a button pressed), and it looks as the HUD drawn
// part by part does: covered pixels exactly, see-through ones within two levels.
TEST_F(MatchDrawingTest, TheHudIsKeptDrawnAndLooksAsTheHudDrawnPartByPart) {
    kite::Director* director = kite::Director::getInstance();
    director->setRenderer(kite::Renderer::createOffscreen(1024, 576));
    kite::Renderer& renderer = *director->getRenderer();
    director->setDrawEveryFrame(true);
    step(kFrame, 10);
    const uint64_t composed = renderer.keptPicturesComposed();
    const uint64_t shown = renderer.keptPicturesShown();
    step(kFrame, 300);
    ASSERT_TRUE(player->getIsAlive());
    // Five seconds: five clock ticks, the board's refreshes, a few spare.
    EXPECT_LE(renderer.keptPicturesComposed() - composed, 20u);
    EXPECT_GE(renderer.keptPicturesShown() - shown, 300u);

    auto* speed = find<kite::ui::Button>("btn_addSpeed");
    ASSERT_NE(speed, nullptr);
    const kite::Vec2 centre = speed->getParent()->convertToWorldSpace(speed->getPosition());
    size_t compared = 0, differing = 0;
    // Drawn kept, then part by part, from the same state.
    int worst = 0;
    auto compare = [&] {
        const std::vector<kite::Color4B> kept = drawn(renderer);
        renderer.setKeepingComposedChildren(false);
        const std::vector<kite::Color4B> direct = drawn(renderer);
        renderer.setKeepingComposedChildren(true);
        ASSERT_EQ(kept.size(), direct.size());
        for (size_t i = 0; i < kept.size(); ++i) {
            const int d = std::max({std::abs(kept[i].r - direct[i].r), std::abs(kept[i].g - direct[i].g),
                                    std::abs(kept[i].b - direct[i].b), std::abs(kept[i].a - direct[i].a)});
            differing += d != 0;
            worst = std::max(worst, d);
        }
        compared += kept.size();
    };
    compare();
    events().touchBegan(4, centre);   // the speed button held down
    step(kFrame, 3);
    compare();
    events().touchEnded(4, centre);
    step(kFrame, 70);
    compare();
    // Blending floors at each layer: a see-through pixel of two layers may land two levels off.
    EXPECT_LE(worst, 2);
    // Only see-through pixels may differ (the board, the panels' shadows and edges).
    EXPECT_LT(differing, compared / 8);
}

} // namespace

