// A screen at rest is neither drawn nor presented again: the renderer keeps the last frame until
// an input or a change makes the next one differ. Driven through the real key path.
#include "engine/app/Director.h"
#include "engine/media/Renderer.h"
#include "host/DesktopHost.h"
#include "host/QuitPanel.h"
#include "match/GameLayer.h"
#include "menus/MenuFixture.h"
#include "support/SdlDevices.h"

using kite::KeyCode;

namespace {

class RestingScreenTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        DesktopHost::instance().clearExitAnswers();
        previousHost = Host::install(&DesktopHost::instance());
        kite::Director* director = kite::Director::getInstance();
        director->setRenderer(kite::Renderer::createOffscreen(1024, 576));
        // As a window draws: a frame that would come out as the last one is skipped.
        director->getRenderer()->setSkipUnchangedFrames(true);
        director->setDrawEveryFrame(true);
    }
    void TearDown() override {
        Host::install(previousHost);
        MenuFixture::TearDown();
    }
    kite::Renderer& renderer() { return *kite::Director::getInstance()->getRenderer(); }
    // Frames drawn (and presented) over the next `frames` frames.
    uint64_t drawnOver(int frames) {
        const uint64_t before = renderer().framesDrawn();
        step(frames);
        return renderer().framesDrawn() - before;
    }
    uint64_t drawnAfterKey(KeyCode key) {
        const uint64_t before = renderer().framesDrawn();
        sdl.tapKey(key);
        step(1);
        return renderer().framesDrawn() - before;
    }
    Host* previousHost = nullptr;
    kitetest::SdlDevices sdl;
};

TEST_F(RestingScreenTest, TheQuitPanelOverTheMenuRestsAndWakesOnAKey) {
    // The bare menu is animated (its shop button pulses): every frame is drawn.
    EXPECT_EQ(drawnOver(60), 60u);
    sdl.tapKey(KeyCode::Escape);
    step(30);
    ASSERT_NE(scene->getChildByName(QuitPanel::kName), nullptr);
    const uint64_t skipped = renderer().framesSkipped();
    EXPECT_EQ(drawnOver(120), 0u);
    EXPECT_EQ(renderer().framesSkipped() - skipped, 120u);
    // The focus moves: that one frame is drawn, then it rests again.
    EXPECT_EQ(drawnAfterKey(KeyCode::Tab), 1u);
    EXPECT_EQ(drawnOver(60), 0u);
    // The panel closes: the menu moves again.
    sdl.tapKey(KeyCode::Escape);
    step(5);
    ASSERT_EQ(scene->getChildByName(QuitPanel::kName), nullptr);
    EXPECT_EQ(drawnOver(60), 60u);
}

TEST_F(RestingScreenTest, APausedMatchRestsAndWakesOnAKey) {
    SceneManager::getInstance()->addLayer(GameLayer::createLayer());
    step(30);
    auto* game = dynamic_cast<GameLayer*>(scene->getChildByName("GameLayer"));
    ASSERT_NE(game, nullptr);
    // Running, the arena moves every frame.
    EXPECT_EQ(drawnOver(60), 60u);
    sdl.tapKey(KeyCode::P);
    step(60);
    ASSERT_TRUE(game->getIsPause());
    EXPECT_EQ(drawnOver(120), 0u);
    EXPECT_EQ(drawnAfterKey(KeyCode::Tab), 1u);
    EXPECT_EQ(drawnOver(60), 0u);
    sdl.tapKey(KeyCode::P);   // continue
    step(5);
    ASSERT_FALSE(game->getIsPause());
    EXPECT_EQ(drawnOver(60), 60u);
}

} // namespace
