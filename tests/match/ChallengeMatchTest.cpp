// The match screen in Challenge: the world it builds, its views at contact size and zoomed out,
// the minimap, the board's scores and the kill feed; and in both modes the end panel's place
// and coins and the reason an item at zero stock does nothing.
#include "match/ChallengeHud.h"
#include "MatchFixture.h"
#include "sim/Camera.h"
#include "sim/ChallengeFormulas.h"
#include "world/SnakeMap.h"
#include "world/SnakeSprite.h"

using namespace matchtest;

namespace {

class ChallengeMatchTest : public MatchTest {
protected:
    void prepareProfile(DataManager& profile) override { profile.setGameMode(1); }
};

TEST_F(ChallengeMatchTest, TheProfilesModeBuildsAChallengeMatchWithItsHud) {
    ASSERT_TRUE(world().isChallenge());
    EXPECT_EQ(world().balls().size(), 1u + static_cast<size_t>(world().rules().aiBalls));
    ChallengeHud* hud = game->getChallengeHud();
    ASSERT_NE(hud, nullptr);
    step(kFrame, 10);
    EXPECT_EQ(hud->minimapDotsShown(), 6);   // the player and the five biggest

    // Every ball is drawn at its contact size: the picture's radius is 128 at scale 1.
    for (const sim::Ball& b : world().balls()) {
        SnakeSprite* s = game->getSnakeMap()->findBall(b.key);
        ASSERT_NE(s, nullptr);
        EXPECT_NEAR(s->getSnakeHead()->getScaleX() * 128.f, b.radius(), 1e-3f);
    }
    // The view keeps the player's ball in the middle of the screen.
    const SnakeMap* map = game->getSnakeMap();
    const kite::Vec2 onScreen = map->getPosition() + player->getSnakeHeadPoint() * map->getZoom();
    EXPECT_NEAR(onScreen.x, 512.f, 0.5f);
    EXPECT_NEAR(onScreen.y, 288.f, 0.5f);
}

TEST_F(ChallengeMatchTest, TheViewZoomsOutSmoothlyAsTheBallGrows) {
    step();
    const float before = game->getSnakeMap()->getZoom();
    EXPECT_FLOAT_EQ(before, 1.f);
    player->setScore(6000);
    player->ball().scale = sim::challengeScale(6000, world().rules().challenge);
    sim::WorldAccess::refresh(world());
    step();
    const float next = game->getSnakeMap()->getZoom();
    const float wanted = sim::Camera::zoomFor(player->ball().radius(), world().rules());
    EXPECT_LT(next, before);
    EXPECT_GT(next, wanted) << "one frame goes only part of the way";
    step(kFrame, 180);
    // Settled on what the ball's size now asks (its score slowly decays meanwhile).
    const float settled = sim::Camera::zoomFor(player->ball().radius(), world().rules());
    EXPECT_NEAR(game->getSnakeMap()->getZoom(), settled, 0.01f * settled);
}

TEST_F(ChallengeMatchTest, AKillShowsInTheFeedAndTheBoardShowsScores) {
    // The bots hunt each other from the start: they stand still here, so that the only kill is
    // this test's own.
    world().stopBalls(true);
    player->ball().canMove = true;
    step(kFrame, 300);   // the board's first refresh has passed, any early kill forgotten
    ChallengeHud* hud = game->getChallengeHud();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->feedRows(), 0u);
    // A big player ball on top of a small bot eats it.
    std::vector<worldtest::BallHandle> bots = worldtest::aiBalls(world());
    worldtest::BallHandle bot = bots.front();
    player->setScore(3000);
    player->ball().scale = sim::challengeScale(3000, world().rules().challenge);
    bot->setScore(10);
    bot->ball().scale = sim::challengeScale(10, world().rules().challenge);
    bot->ball().guard = 0.f;
    bot->place(player->getSnakeHeadPoint());
    sim::WorldAccess::refresh(world());
    step();
    EXPECT_EQ(player->getKillNum(), 1);
    EXPECT_EQ(hud->feedRows(), 1u);
    step(kFrame, 250);
    EXPECT_EQ(hud->feedRows(), 0u) << "the feed forgets a kill after a few seconds";
}

class ClassicMatchTest : public MatchTest {};

TEST_F(ClassicMatchTest, AClassicMatchHasNoChallengeHud) {
    EXPECT_FALSE(world().isChallenge());
    EXPECT_EQ(game->getChallengeHud(), nullptr);
    EXPECT_FLOAT_EQ(game->getSnakeMap()->getScale(), 1.f);
}

TEST_F(ClassicMatchTest, TheEndPanelShowsPlaceAndCoinsEarned) {
    finishMatch(true, 2500, 2);
    ASSERT_NE(game->getEndPlaceLabel(), nullptr);
    ASSERT_NE(game->getEndCoinLabel(), nullptr);
    EXPECT_EQ(game->getEndPlaceLabel()->getString(), std::to_string(world().results().place));
    // 1 + 5 per kill + a coin per thousand points.
    EXPECT_EQ(game->getEndCoinLabel()->getString(), "13");
}

class NoShieldMatchTest : public MatchTest {
protected:
    void prepareProfile(DataManager& profile) override { profile.addItemStock(1, -1); }
};

TEST_F(NoShieldMatchTest, AnItemAtZeroStockSaysWhyNothingHappens) {
    EXPECT_EQ(game->getNoStockTip(), nullptr);
    releaseButton("btn_wudi");
    step();
    EXPECT_FALSE(world().player()->shielded);
    ASSERT_NE(game->getNoStockTip(), nullptr);
    EXPECT_TRUE(game->getNoStockTip()->isVisible());
    step(kFrame, 150);
    EXPECT_FALSE(game->getNoStockTip()->isVisible());
    // The grow item still has its one: no tip for it, it just works.
    releaseButton("btn_chengzhang");
    step();
    EXPECT_FALSE(game->getNoStockTip()->isVisible());
    EXPECT_TRUE(world().growUsed());
}

} // namespace
