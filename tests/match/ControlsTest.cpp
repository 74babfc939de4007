// The follow-touch joystick, the steering it gives the player's snakes, spitting and splitting.
#include "MatchFixture.h"

#include <cmath>
#include <numbers>

#include "engine/actions/ActionManager.h"
#include "world/FoodSprite.h"
#include "world/SnakeMap.h"
#include "support/CaseName.h"
#include "world/SnakeSprite.h"

using namespace matchtest;

namespace {

// Counts the foods in the list that foodCell gives for true. The cell is in grid units as cellOf
// returns it, not in points. Tests take this count before and after a spit, because only the
// difference tells them anything.
size_t bigFoodIn(const sim::World& w, kite::Vec2 cell) {
    return w.foodCell(static_cast<int>(cell.x), static_cast<int>(cell.y), true).size();
}

// The newest big food of a cell.
const sim::Food& newestBigFood(const sim::World& w, kite::Vec2 cell) {
    // The cell's list holds indexes into foodSlots, and its last entry is the latest added. The
    // cell must not be empty, so callers first assert that its count went up.
    return w.foodSlots()[w.foodCell(static_cast<int>(cell.x), static_cast<int>(cell.y), true).back()];
}

// Somewhere left of the centre, away from every HUD button and the ranking board.
const kite::Vec2 kDown{300.f, 300.f};

// Cells are 48 points wide. The cast drops the fraction, which rounds down for the positive
// positions used here: {60, 70} and {50, 50} both fall in cell {1, 1}, and {2800, 2800} in {58,
// 58}.
kite::Vec2 cellOf(kite::Vec2 p) { return {static_cast<float>(static_cast<int>(p.x / 48.f)), static_cast<float>(static_cast<int>(p.y / 48.f))}; }

} // namespace

// Sets two cases side by side: a finger held without a push overwrites the target heading, while
// no finger at all leaves it alone.
TEST_F(MatchTest, StickAppearsUnderTheFingerAndHeldStillStopsTurning) {
    JoyStick* stick = game->getJoyStick();
    ASSERT_NE(stick, nullptr);
    EXPECT_FALSE(stick->isShown());

    events().touchBegan(1, kDown);
    EXPECT_TRUE(stick->isShown());
    EXPECT_TRUE(stick->getChildByTag(JoyStick::kBackgroundTag)->isVisible());
    EXPECT_EQ(stick->getCenterPoint(), stick->convertToNodeSpace(kDown));
    // The centre is set where the finger lands, so until the finger moves there is no offset and
    // no direction.
    EXPECT_EQ(stick->getDirection(), kite::Vec2());

    // Asks for a turn that the step must cancel: with the stick held at its centre, the target
    // becomes the heading the ball already has.
    player->setTargetDirection(1.f);
    step();
    EXPECT_FLOAT_EQ(player->getTargetDirection(), player->getSnakeDirection());

    events().touchEnded(1, kDown);
    EXPECT_FALSE(stick->isShown());
    EXPECT_EQ(stick->getTouchId(), -1);
    EXPECT_EQ(stick->getCurrentPoint(), stick->getCenterPoint());
    // Released: the snakes keep their last target.
    player->setTargetDirection(2.f);
    // With no finger down the step writes no target, so the 2 set by hand survives.
    step();
    EXPECT_FLOAT_EQ(player->getTargetDirection(), 2.f);
}

struct PushCase {
    kite::Vec2 to;          // where the finger goes, relative to where it went down
    kite::Vec2 direction;   // the stick's direction
    float heading;          // the target heading given to the player's snakes
};

class StickPushTest : public MatchTest, public ::testing::WithParamInterface<PushCase> {};

// Runs with a split-off ball beside the player's own, since one push has to give both the same
// heading.
TEST_P(StickPushTest, DirectionStopsAtTheRimAndSteersEveryPlayerSnake) {
    const PushCase& c = GetParam();
    // The button's release only takes effect in the following step, so the split exists after
    // step() and not before.
    releaseButton("btn_spitbody");
    step();
    ASSERT_EQ(splits().size(), 1u);
    JoyStick* stick = game->getJoyStick();

    events().touchBegan(1, kDown);
    events().touchMoved(1, kDown + c.to);
    const kite::Vec2 centre = stick->getCenterPoint();
    // The small margin allows for float rounding when the point is pulled back to the rim.
    EXPECT_LE(stick->getCurrentPoint().distance(centre), stick->getRadius() + 1e-3f);
    // The direction has length 1 however far the finger went: the push of {-30, 0}, short of the
    // 50-point rim, still gives {-1, 0}.
    EXPECT_NEAR(stick->getDirection().x, c.direction.x, 1e-5f);
    EXPECT_NEAR(stick->getDirection().y, c.direction.y, 1e-5f);
    step();
    EXPECT_NEAR(player->getTargetDirection(), c.heading, 1e-5f);
    EXPECT_NEAR(splits()[0]->getTargetDirection(), c.heading, 1e-5f);
    events().touchEnded(1, kDown + c.to);
}

// Headings grow anticlockwise from the positive x axis and stay positive, so a push straight down
// is 3 pi / 2 and not -pi / 2. The pushes cover both sides of the rim: 30 points is inside it,
// while 200, 120 and {40, 40}, about 56.6 long, are beyond it.
INSTANTIATE_TEST_SUITE_P(
    Pushes, StickPushTest,
    ::testing::Values(PushCase{{0.f, -200.f}, {0.f, -1.f}, 3.f * std::numbers::pi_v<float> / 2.f},
                      PushCase{{-30.f, 0.f}, {-1.f, 0.f}, std::numbers::pi_v<float>},
                      PushCase{{40.f, 40.f}, {std::sqrt(0.5f), std::sqrt(0.5f)}, std::numbers::pi_v<float> / 4.f},
                      PushCase{{120.f, 0.f}, {1.f, 0.f}, 0.f}),
    [](const auto& info) { return testnames::headingName(info.param.heading); });

// Separates the stick's logical point, which jumps to the rim as soon as the finger moves, from
// the drawn knob, which only catches up in later steps.
TEST_F(MatchTest, StickRimPointAndThumbEasing) {
    JoyStick* stick = game->getJoyStick();
    events().touchBegan(1, kDown);
    const kite::Vec2 centre = stick->getCenterPoint();
    // A move of 200 points is cut to the radius of 50.
    events().touchMoved(1, kDown + kite::Vec2(0.f, 200.f));
    EXPECT_NEAR(stick->getCurrentPoint().x, centre.x, 1e-4f);
    EXPECT_NEAR(stick->getCurrentPoint().y, centre.y + 50.f, 1e-4f);
    step();
    // The knob goes halfway each frame.
    EXPECT_NEAR(stick->getThumb()->getPositionY(), centre.y + 25.f, 1e-3f);
    step();
    // Half of the remaining 25 points is added: 25 + 12.5 = 37.5.
    EXPECT_NEAR(stick->getThumb()->getPositionY(), centre.y + 37.5f, 1e-3f);
    events().touchEnded(1, kDown);
}

TEST_F(MatchTest, ScreenTracksTheSticksFingerAndRaisesTheStickWhileItLasts) {
    kite::Node* panel = find("panel_joystick");
    kite::Node* spit = find("btn_addSpeed");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(spit, nullptr);
    JoyStick* stick = game->getJoyStick();
    events().touchBegan(1, kDown);
    EXPECT_EQ(stick->getTouchId(), 1);
    EXPECT_TRUE(game->getIsTouching());
    EXPECT_EQ(panel->getLocalZOrder(), 100);
    // The button sits one above the raised panel, so the panel does not cover it while the stick
    // is in use.
    EXPECT_EQ(spit->getLocalZOrder(), 101);

    // A second finger on empty ground: the stick stays where the first one put it, and neither
    // the second finger's moves nor its lift reach it.
    const kite::Vec2 centre = stick->getCenterPoint();
    const kite::Vec2 second{200.f, 400.f};
    events().touchBegan(2, second);
    EXPECT_EQ(stick->getCenterPoint(), centre);
    EXPECT_EQ(stick->getTouchId(), 1);
    events().touchMoved(2, second + kite::Vec2(0.f, 80.f));
    // The first finger has not moved yet, so any direction here could only have come from the
    // second one.
    EXPECT_EQ(stick->getDirection(), kite::Vec2());
    // Lifting a finger that does not own the stick must not end the tracking or lower the panel.
    events().touchEnded(2, second);
    EXPECT_TRUE(stick->isShown());
    EXPECT_TRUE(game->getIsTouching());
    EXPECT_EQ(panel->getLocalZOrder(), 100);

    // The first finger still steers from its own centre.
    events().touchMoved(1, kDown + kite::Vec2(-80.f, 0.f));
    EXPECT_NEAR(stick->getDirection().x, -1.f, 1e-5f);
    step();
    EXPECT_NEAR(player->getTargetDirection(), std::numbers::pi_v<float>, 1e-5f);

    events().touchEnded(1, kDown);
    EXPECT_FALSE(stick->isShown());
    EXPECT_FALSE(game->getIsTouching());
    // Only the panel changes its order when the stick is let go; the button keeps 101.
    EXPECT_EQ(panel->getLocalZOrder(), -1);
    EXPECT_EQ(spit->getLocalZOrder(), 101);
}

TEST_F(MatchTest, AFingerOnAButtonBelongsToTheButtonAndTheNextOneTakesTheStick) {
    auto* release = find<kite::ui::Button>("btn_release");
    ASSERT_NE(release, nullptr);
    const kite::Size size = release->getContentSize();
    // Touches are given in screen points, so the button's middle is converted from its own space.
    const kite::Vec2 onButton = release->convertToWorldSpace({size.width / 2, size.height / 2});
    JoyStick* stick = game->getJoyStick();
    events().touchBegan(1, onButton);
    EXPECT_FALSE(stick->isShown());
    EXPECT_FALSE(game->getIsTouching());
    // The pressed scale shows that the button took this touch, not just that the stick ignored it.
    EXPECT_FLOAT_EQ(release->getScale(), 0.9f);

    // The button's finger still held: a finger on the ground takes the stick.
    events().touchBegan(2, kDown);
    EXPECT_EQ(stick->getTouchId(), 2);
    EXPECT_TRUE(game->getIsTouching());
    // The button's lift fires the button and leaves the stick alone.
    events().touchEnded(1, onButton);
    step();   // a press acts in the next step
    EXPECT_GT(game->getSpeedUpTime(), 0.f);
    EXPECT_TRUE(stick->isShown());
    EXPECT_TRUE(game->getIsTouching());
    events().touchEnded(2, kDown);
    EXPECT_FALSE(game->getIsTouching());
}

// One finger steers while another taps each of the five buttons in turn.
class SecondFingerTest : public MatchTest, public ::testing::WithParamInterface<const char*> {
protected:
    // An item with no stock does nothing when tapped, so both items are topped up to keep the item
    // buttons from failing for that reason.
    void prepareProfile(DataManager& data) override {
        data.addItemStock(1, 3);
        data.addItemStock(2, 3);
    }
};

TEST_P(SecondFingerTest, TapsItsButtonWhileTheFirstKeepsSteering) {
    const std::string name = GetParam();
    player->setLength(30);   // long enough to spit
    JoyStick* stick = game->getJoyStick();
    events().touchBegan(1, kDown);
    // A push straight up gives a heading of pi / 2, which the later push to the left can be told
    // apart from.
    events().touchMoved(1, kDown + kite::Vec2(0.f, 80.f));
    const kite::Vec2 centre = stick->getCenterPoint();
    step();
    ASSERT_NEAR(player->getTargetDirection(), std::numbers::pi_v<float> / 2.f, 1e-5f);

    // Taken before the tap, because the spit and split checks compare against them.
    const int splits = game->getSplitCount();
    const int length = player->getLength();
    // Finger 2 does the tapping, as finger 1 is still down on the stick.
    tapButton(name, 2);
    step();
    // Just the branch for this case's button applies. The length is only checked to have dropped,
    // since the balls are not held here and may eat in the same step.
    if (name == "btn_addSpeed") { EXPECT_LT(player->getLength(), length); }
    if (name == "btn_spitbody") { EXPECT_EQ(game->getSplitCount(), splits + 1); }
    if (name == "btn_wudi") { EXPECT_GT(game->getShieldTime(), 0.f); }
    if (name == "btn_release") { EXPECT_GT(game->getSpeedUpTime(), 0.f); }
    if (name == "btn_chengzhang") { EXPECT_EQ(player->getGrowSpeed(), 5); }
    EXPECT_FLOAT_EQ(find(name)->getScale(), 1.f);

    // The stick is the first finger's throughout.
    EXPECT_EQ(stick->getCenterPoint(), centre);
    EXPECT_EQ(stick->getTouchId(), 1);
    EXPECT_TRUE(game->getIsTouching());
    events().touchMoved(1, kDown + kite::Vec2(-80.f, 0.f));
    step();
    EXPECT_NEAR(player->getTargetDirection(), std::numbers::pi_v<float>, 1e-5f);
    events().touchEnded(1, kDown);
    EXPECT_FALSE(stick->isShown());
}

// Each string is both the node's name and the key to its branch in the test. A button added here
// without a branch would only have its scale and the stick checked.
INSTANTIATE_TEST_SUITE_P(Buttons, SecondFingerTest,
                         ::testing::Values("btn_addSpeed", "btn_spitbody", "btn_wudi", "btn_release",
                                           "btn_chengzhang"));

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
    // This works only if the cancel gave up finger 1; a touch id left behind would keep the stick
    // from finger 2.
    EXPECT_EQ(panel->getLocalZOrder(), 100);
    events().touchEnded(2, kDown);
    EXPECT_EQ(panel->getLocalZOrder(), -1);
}

// A spit needs a length of at least 13 and costs 5 of it. It also costs 15 points, or 75 while
// growing, and the score stops at 0: 100 becomes 85 or 25, and 30 while growing becomes 0.
struct SpitCase {
    int length;
    int score;
    bool grow;
    int lengthAfter;
    int scoreAfter;
    // When false nothing may change: length and score stay as set and no food appears.
    bool spits;
};

class SpitTest : public MatchTest, public ::testing::WithParamInterface<SpitCase> {};

TEST_P(SpitTest, SpitCostsLengthAndScoreNeverBelowZero) {
    const SpitCase& c = GetParam();
    player->setLength(c.length);
    player->setScore(c.score);
    if (c.grow) player->setGrowUp(true);
    // Held, so that the ball does not eat what it spits.
    world().stopBalls(true);
    // The balls are held, so the cell worked out here is still the right one after the step.
    const kite::Vec2 head = player->getSnakeHeadPoint();
    const kite::Vec2 cell = cellOf(head);
    const size_t before = bigFoodIn(world(), cell);
    // Clears earlier sounds, so that a stop found below comes from this release.
    audio->clear();

    releaseButton("btn_addSpeed");
    step();
    EXPECT_NE(std::find(audio->calls().begin(), audio->calls().end(), "effects stop"), audio->calls().end())
        << "effects are stopped on every spit release";
    EXPECT_EQ(player->getLength(), c.lengthAfter);
    EXPECT_EQ(player->getScore(), c.scoreAfter);
    // No stick direction yet: the food lands on the player's own ball.
    ASSERT_EQ(bigFoodIn(world(), cell), before + (c.spits ? 1 : 0));
    if (c.spits) {
        const sim::Food& food = newestBigFood(world(), cell);
        // The food is worth 5 whatever the spit cost, so the growing case does not make a richer
        // one.
        EXPECT_EQ(food.score, 5.f);
        FoodSprite* sprite = game->getSnakeMap()->findFood(food.key);
        ASSERT_NE(sprite, nullptr);
        EXPECT_TRUE(sprite->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Costs, SpitTest,
                         ::testing::Values(SpitCase{12, 100, false, 12, 100, false},
                                           SpitCase{13, 100, false, 8, 85, true},
                                           SpitCase{13, 100, true, 8, 25, true},
                                           SpitCase{13, 10, false, 8, 0, true},     // mended: no negative score
                                           SpitCase{20, 30, true, 15, 0, true}),
                         [](const auto& info) {
                             // Test names must be unique within a suite. Two cases share length 13
                             // and score 100, and only the Growing ending tells them apart.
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
    const kite::Vec2 cell = cellOf(player->getSnakeHeadPoint());
    const size_t before = bigFoodIn(world(), cell);
    // No stick direction: the food drops on the player's own ball, which eats it mid-flight,
    // in the step that throws it.
    releaseButton("btn_addSpeed");
    step();
    // Thrown and eaten within one step, the food leaves the cell's count unchanged, so the count
    // alone cannot show that it ever existed.
    EXPECT_EQ(bigFoodIn(world(), cell), before);
    sim::FoodKey eaten = sim::kNoKey;
    // The food is already out of its cell, so its key has to come from the step's events.
    for (const sim::Event& e : world().events())
        if (e.kind == sim::EventKind::FoodEaten) eaten = e.food;
    ASSERT_NE(eaten, sim::kNoKey);
    // Its picture slides to the ball and goes.
    kite::SpriteBatchNode* layer = game->getSnakeMap()->getFoodBatchNode();
    // The picture outlives the food for a short slide, so it is looked for among the layer's
    // children by key. The cast passes over children of other kinds.
    FoodSprite* sliding = nullptr;
    for (kite::Node* child : layer->getChildren())
        if (auto* f = dynamic_cast<FoodSprite*>(child); f && f->getKey() == eaten) sliding = f;
    ASSERT_NE(sliding, nullptr);
    // Holds a reference of its own, so the sprite can still be asked for its parent after the
    // layer drops it.
    kite::RefPtr<FoodSprite> food(sliding);
    EXPECT_TRUE(food->isEaten());
    step(kFrame, 10);
    EXPECT_EQ(food->getParent(), nullptr);
}

TEST_F(MatchTest, SpitTargetIsClampedInsideTheArenaAndTheFoodFliesThere) {
    events().touchBegan(1, kDown);
    events().touchMoved(1, kDown + kite::Vec2(100.f, 100.f));
    step();
    // The step above ran with the finger still down, so the diagonal push was taken in. The spit
    // below still follows it after the lift.
    events().touchEnded(1, kDown);
    player->setLength(20);
    world().stopBalls(true);
    // Near the top-right corner: 340 points along (1, 1)/sqrt 2 would leave the arena.
    const kite::Vec2 head{2700.f, 2750.f};
    player->place(head);
    // Unclamped, 340 points along the diagonal add about 240.4 to each coordinate and reach
    // {2940.4, 2990.4}; both are cut back to 2800.
    const kite::Vec2 target{2800.f, 2800.f};
    const size_t before = bigFoodIn(world(), cellOf(target));
    releaseButton("btn_addSpeed");
    step();
    // The food is listed in the cell where it will land from the moment it is thrown, although it
    // is still in flight near the ball.
    ASSERT_EQ(bigFoodIn(world(), cellOf(target)), before + 1);
    const sim::Food& food = newestBigFood(world(), cellOf(target));
    // The flight starts 40 points out from the head along the push, about 28.3 on each axis:
    // {2728.3, 2778.3}.
    EXPECT_NEAR(food.from.x, head.x + 40.f * std::sqrt(0.5f), 1e-2f);
    EXPECT_NEAR(food.from.y, head.y + 40.f * std::sqrt(0.5f), 1e-2f);
    EXPECT_GT(food.position.x, food.from.x);
    // The key is kept to look the food up again after more steps, instead of relying on a
    // reference into the world's slots.
    const sim::FoodKey key = food.key;
    // 0.6 s of flight in all.
    step(kFrame, 35);
    const sim::Food* landed = world().findFood(key);
    ASSERT_NE(landed, nullptr);
    EXPECT_FALSE(landed->flying);
    EXPECT_NEAR(landed->position.x, target.x, 1e-2f);
    EXPECT_NEAR(landed->position.y, target.y, 1e-2f);
    FoodSprite* sprite = game->getSnakeMap()->findFood(key);
    ASSERT_NE(sprite, nullptr);
    // The sprite has to match the landed position exactly, not just closely.
    EXPECT_EQ(sprite->getPosition(), landed->position);
}

// From {60, 70} the throw would reach about {-180.4, -170.4}, so both coordinates are raised to
// 50.
TEST_F(MatchTest, SpitNearTheLowerLeftEdgeLandsFiftyPointsIn) {
    events().touchBegan(1, kDown);
    events().touchMoved(1, kDown + kite::Vec2(-100.f, -100.f));
    step();
    events().touchEnded(1, kDown);
    player->setLength(20);
    // Held, so the ball stays where it is placed and does not eat the food landing beside it.
    world().stopBalls(true);
    player->place({60.f, 70.f});
    const kite::Vec2 target{50.f, 50.f};
    const size_t before = bigFoodIn(world(), cellOf(target));
    releaseButton("btn_addSpeed");
    step();
    EXPECT_EQ(bigFoodIn(world(), cellOf(target)), before + 1);
}

TEST_F(MatchTest, SplitOffSnakeSharesTheNameAndIsSteered) {
    const size_t before = world().balls().size();
    const int length = player->getLength();
    const int score = player->getScore();
    world().stopBalls(true);
    releaseButton("btn_spitbody");
    step();
    ASSERT_EQ(splits().size(), 1u);
    worldtest::BallHandle split = splits()[0];
    EXPECT_EQ(world().balls().size(), before + 1);
    EXPECT_EQ(split->getNameIndex(), player->getNameIndex());
    EXPECT_FALSE(split->getIsAI());
    // A split costs nothing.
    EXPECT_EQ(player->getLength(), length);
    EXPECT_EQ(player->getScore(), score);

    // Made while the shield runs, it is shielded too, and shows it.
    releaseButton("btn_wudi");
    // The shield must already be running when the next split is made, so each button gets a step
    // of its own.
    step();
    releaseButton("btn_spitbody");
    step();
    ASSERT_EQ(splits().size(), 2u);
    // The first split-off ball was made before the shield and is covered as well, so the shield
    // reaches balls already in play.
    EXPECT_TRUE(split->getIsShielded());
    EXPECT_TRUE(splits()[1]->getIsShielded());
    // The shield's picture is a child of the head sprite, found through the ball's key; this
    // checks what is drawn as well as the ball's own state.
    kite::Node* decoration = game->getSnakeMap()->findBall(splits()[1].getKey())->getSnakeHead()->getChildByName("invi");
    ASSERT_NE(decoration, nullptr);
    EXPECT_TRUE(decoration->isVisible());
}
