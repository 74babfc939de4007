// The follow-touch joystick, the steering it gives the player's snakes, spitting and splitting.
#include "MatchFixture.h"

#include <cmath>
#include <numbers>

#include "engine/actions/ActionManager.h"
#include "world/FoodSprite.h"
#include "world/SnakeMap.h"
#include "support/CaseName.h"

using namespace matchtest;

namespace {

// Somewhere left of the centre, away from every HUD button and the ranking board.
const kite::Vec2 kDown{300.f, 300.f};

size_t bigFoodIn(kite::Vec2 cell) {
    return SpriteManager::getInstance()->getBigFoodCell(static_cast<int>(cell.x), static_cast<int>(cell.y)).size();
}

} // namespace

TEST_F(MatchTest, StickAppearsUnderTheFingerAndHeldStillStopsTurning) {
    JoyStick* stick = game->getJoyStick();
    ASSERT_NE(stick, nullptr);
    EXPECT_FALSE(stick->isShown());

    events().touchBegan(1, kDown);
    EXPECT_TRUE(stick->isShown());
    EXPECT_TRUE(stick->getChildByTag(JoyStick::kBackgroundTag)->isVisible());
    EXPECT_EQ(stick->getCenterPoint(), stick->convertToNodeSpace(kDown));
    EXPECT_EQ(stick->getDirection(), kite::Vec2());

    player->setTargetDirection(1.f);
    step();
    EXPECT_FLOAT_EQ(player->getTargetDirection(), player->getSnakeDirection());

    events().touchEnded(1, kDown);
    EXPECT_FALSE(stick->isShown());
    EXPECT_EQ(stick->getTouchId(), -1);
    EXPECT_EQ(stick->getCurrentPoint(), stick->getCenterPoint());
    // Released: the snakes keep their last target.
    player->setTargetDirection(2.f);
    step();
    EXPECT_FLOAT_EQ(player->getTargetDirection(), 2.f);
}

struct PushCase {
    kite::Vec2 to;          // where the finger goes, relative to where it went down
    kite::Vec2 direction;   // the stick's direction
    float heading;          // the target heading given to the player's snakes
};

class StickPushTest : public MatchTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(StickPushTest, DirectionStopsAtTheRimAndSteersEveryPlayerSnake) {
    const PushCase& c = GetParam();
    releaseButton("btn_spitbody");
    ASSERT_EQ(game->getSplitSnakes().size(), 1u);
    JoyStick* stick = game->getJoyStick();

    events().touchBegan(1, kDown);
    events().touchMoved(1, kDown + c.to);
    const kite::Vec2 centre = stick->getCenterPoint();
    EXPECT_LE(stick->getCurrentPoint().distance(centre), stick->getRadius() + 1e-3f);
    EXPECT_NEAR(stick->getDirection().x, c.direction.x, 1e-5f);
    EXPECT_NEAR(stick->getDirection().y, c.direction.y, 1e-5f);
    step();
    EXPECT_NEAR(player->getTargetDirection(), c.heading, 1e-5f);
    EXPECT_NEAR(game->getSplitSnakes()[0]->getTargetDirection(), c.heading, 1e-5f);
    events().touchEnded(1, kDown + c.to);
}

INSTANTIATE_TEST_SUITE_P(
    Pushes, StickPushTest,
    ::testing::Values(PushCase{{0.f, -200.f}, {0.f, -1.f}, 3.f * std::numbers::pi_v<float> / 2.f},
                      PushCase{{-30.f, 0.f}, {-1.f, 0.f}, std::numbers::pi_v<float>},
                      PushCase{{40.f, 40.f}, {std::sqrt(0.5f), std::sqrt(0.5f)}, std::numbers::pi_v<float> / 4.f},
                      PushCase{{120.f, 0.f}, {1.f, 0.f}, 0.f}),
    [](const auto& info) { return testnames::headingName(info.param.heading); });

TEST_F(MatchTest, StickRimPointAndThumbEasing) {
    JoyStick* stick = game->getJoyStick();
    events().touchBegan(1, kDown);
    const kite::Vec2 centre = stick->getCenterPoint();
    events().touchMoved(1, kDown + kite::Vec2(0.f, 200.f));
    EXPECT_NEAR(stick->getCurrentPoint().x, centre.x, 1e-4f);
    EXPECT_NEAR(stick->getCurrentPoint().y, centre.y + 50.f, 1e-4f);
    step();
    // The knob goes halfway each frame.
    EXPECT_NEAR(stick->getThumb()->getPositionY(), centre.y + 25.f, 1e-3f);
    step();
    EXPECT_NEAR(stick->getThumb()->getPositionY(), centre.y + 37.5f, 1e-3f);
    events().touchEnded(1, kDown);
}

TEST_F(MatchTest, ScreenTracksOneTouchAndRaisesTheStickWhileItLasts) {
    kite::Node* panel = find("panel_joystick");
    kite::Node* spit = find("btn_addSpeed");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(spit, nullptr);
    events().touchBegan(1, kDown);
    EXPECT_EQ(panel->getLocalZOrder(), 100);
    EXPECT_EQ(spit->getLocalZOrder(), 101);

    // A second finger: the screen refuses it, so its end does not lower the panel; the stick
    // itself re-centres at it.
    const kite::Vec2 second{200.f, 400.f};
    events().touchBegan(2, second);
    EXPECT_EQ(game->getJoyStick()->getCenterPoint(), game->getJoyStick()->convertToNodeSpace(second));
    events().touchEnded(2, second);
    EXPECT_EQ(panel->getLocalZOrder(), 100);

    events().touchEnded(1, kDown);
    EXPECT_EQ(panel->getLocalZOrder(), -1);
    EXPECT_EQ(spit->getLocalZOrder(), 101);
}

TEST_F(MatchTest, ACancelledTouchEndsTheScreensTrackingLikeALiftedOne) {
    kite::Node* panel = find("panel_joystick");
    ASSERT_NE(panel, nullptr);
    events().touchBegan(1, kDown);
    ASSERT_EQ(panel->getLocalZOrder(), 100);
    events().touchCancelled(1, kDown);
    EXPECT_EQ(panel->getLocalZOrder(), -1);
    EXPECT_FALSE(game->getJoyStick()->isShown());

    // The next finger is the screen's again.
    events().touchBegan(2, kDown);
    EXPECT_EQ(panel->getLocalZOrder(), 100);
    events().touchEnded(2, kDown);
    EXPECT_EQ(panel->getLocalZOrder(), -1);
}

struct SpitCase {
    int length;
    int score;
    bool grow;
    int lengthAfter;
    int scoreAfter;
    bool spits;
};

class SpitTest : public MatchTest, public ::testing::WithParamInterface<SpitCase> {};

TEST_P(SpitTest, SpitCostsLengthAndScoreNeverBelowZero) {
    const SpitCase& c = GetParam();
    player->setLength(c.length);
    player->setScore(c.score);
    if (c.grow) player->setGrowUp(true);
    const kite::Vec2 head = player->getSnakeHeadPoint();
    const kite::Vec2 cell = SnakeMap::mapIdOf(head);
    const size_t before = bigFoodIn(cell);
    audio->clear();

    releaseButton("btn_addSpeed");
    EXPECT_NE(std::find(audio->calls().begin(), audio->calls().end(), "effects stop"), audio->calls().end())
        << "effects are stopped on every spit release";
    EXPECT_EQ(player->getLength(), c.lengthAfter);
    EXPECT_EQ(player->getScore(), c.scoreAfter);
    // No stick direction yet: the food lands on the player's own ball.
    ASSERT_EQ(bigFoodIn(cell), before + (c.spits ? 1 : 0));
    if (c.spits) {
        const auto& list = SpriteManager::getInstance()->getBigFoodCell(static_cast<int>(cell.x), static_cast<int>(cell.y));
        FoodSprite* food = list.back().get();
        EXPECT_EQ(food->getFoodScore(), 5.f);
        EXPECT_TRUE(food->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Costs, SpitTest,
                         ::testing::Values(SpitCase{12, 100, false, 12, 100, false},
                                           SpitCase{13, 100, false, 8, 85, true},
                                           SpitCase{13, 100, true, 8, 25, true},
                                           SpitCase{13, 10, false, 8, 0, true},     // mended: no negative score
                                           SpitCase{20, 30, true, 15, 0, true}),
                         [](const auto& info) {
                             const SpitCase& c = info.param;
                             std::string name = "Length";
                             name += std::to_string(c.length);
                             name += "Score";
                             name += std::to_string(c.score);
                             if (c.grow) name += "Growing";
                             return name;
                         });

TEST_F(MatchTest, SpatFoodEatenInFlightLeavesTheFoodLayer) {
    player->setLength(20);
    const kite::Vec2 cell = SnakeMap::mapIdOf(player->getSnakeHeadPoint());
    const auto& list = SpriteManager::getInstance()->getBigFoodCell(static_cast<int>(cell.x), static_cast<int>(cell.y));
    const size_t before = list.size();
    // No stick direction: the food drops on the player's own ball, which eats it mid-flight.
    releaseButton("btn_addSpeed");
    ASSERT_EQ(list.size(), before + 1);
    kite::RefPtr<FoodSprite> food(list.back().get());
    ASSERT_GT(food->getNumberOfRunningActions(), 0u);
    step();
    ASSERT_EQ(std::find(list.begin(), list.end(), food.get()), list.end()) << "eaten at once";
    step(kFrame, 10);
    EXPECT_EQ(food->getParent(), nullptr);
}

TEST_F(MatchTest, SpitTargetIsClampedInsideTheArenaAndTheFoodFliesThere) {
    events().touchBegan(1, kDown);
    events().touchMoved(1, kDown + kite::Vec2(100.f, 100.f));
    step();
    events().touchEnded(1, kDown);
    player->setLength(20);
    // Near the top-right corner: 340 points along (1, 1)/sqrt 2 would leave the arena.
    const kite::Vec2 head{2700.f, 2750.f};
    player->getSnakeHead()->setPosition(head);
    const kite::Vec2 target{2800.f, 2800.f};
    const size_t before = bigFoodIn(SnakeMap::mapIdOf(target));
    releaseButton("btn_addSpeed");
    ASSERT_EQ(bigFoodIn(SnakeMap::mapIdOf(target)), before + 1);
    FoodSprite* food = SpriteManager::getInstance()->getBigFoodCell(58, 58).back().get();
    const kite::Vec2 start = food->getPosition();
    EXPECT_NEAR(start.x, head.x + 40.f * std::sqrt(0.5f), 1e-2f);
    EXPECT_NEAR(start.y, head.y + 40.f * std::sqrt(0.5f), 1e-2f);
    // Only the flight, not the snakes: the player sits at the edge.
    kite::Director::getInstance()->getActionManager().update(0.3f);
    EXPECT_GT(food->getPositionX(), start.x);
    kite::Director::getInstance()->getActionManager().update(0.3f);
    EXPECT_NEAR(food->getPositionX(), target.x, 1e-2f);
    EXPECT_NEAR(food->getPositionY(), target.y, 1e-2f);
}

TEST_F(MatchTest, SpitNearTheLowerLeftEdgeLandsFiftyPointsIn) {
    events().touchBegan(1, kDown);
    events().touchMoved(1, kDown + kite::Vec2(-100.f, -100.f));
    step();
    events().touchEnded(1, kDown);
    player->setLength(20);
    player->getSnakeHead()->setPosition({60.f, 70.f});
    const kite::Vec2 target{50.f, 50.f};
    const size_t before = bigFoodIn(SnakeMap::mapIdOf(target));
    releaseButton("btn_addSpeed");
    EXPECT_EQ(bigFoodIn(SnakeMap::mapIdOf(target)), before + 1);
}

TEST_F(MatchTest, SplitOffSnakeSharesTheNameAndIsSteered) {
    const int before = SpriteManager::getInstance()->getSnakeNum();
    const int length = player->getLength();
    const int score = player->getScore();
    releaseButton("btn_spitbody");
    ASSERT_EQ(game->getSplitSnakes().size(), 1u);
    SnakeSprite* split = game->getSplitSnakes()[0];
    EXPECT_EQ(SpriteManager::getInstance()->getSnakeNum(), before + 1);
    EXPECT_EQ(split->getNameIndex(), player->getNameIndex());
    EXPECT_FALSE(split->getIsAI());
    // A split costs nothing.
    EXPECT_EQ(player->getLength(), length);
    EXPECT_EQ(player->getScore(), score);

    // Made while invincibility runs, it is not invincible.
    game->setWudi(60.f);
    releaseButton("btn_spitbody");
    ASSERT_EQ(game->getSplitSnakes().size(), 2u);
    EXPECT_TRUE(split->getIsWuDi());
    EXPECT_FALSE(game->getSplitSnakes()[1]->getIsWuDi());
}
