// The snake's ball and its skin frames, and the snake itself: spawning, turning, boosting,
// growth, the arena margin, visited bounds and the invincibility decoration.
#include "WorldFixture.h"

#include <cmath>
#include <filesystem>
#include <numbers>

#include "engine/scene/Scheduler.h"
#include "engine/ui/ImageView.h"
#include "world/BallSkinSprite.h"
#include "world/SnakeBody.h"

using namespace worldtest;

namespace {

// Expected angles are worked out in double, which keeps the table's own rounding far below the
// 1e-5 tolerance of the turning test.
constexpr double kPiD = std::numbers::pi;

// A resource root with the real folders plus "extra", which holds made-up skins:
// 90 has frames 1, 2 and 4 (a gap), 91 has ten frames, 92 only frame 1.
class SkinTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Without this check the body would go on after a fatal failure in the base, since ASSERT
        // leaves only the function it stands in.
        if (HasFatalFailure()) return;
        namespace fs = std::filesystem;
        root = testsupport::makeScratchDir("skins");
        ASSERT_FALSE(root.empty());
        // The real folders are linked, not copied, so the scratch root is cheap to make and
        // "extra" can be added beside them without touching them.
        for (const std::string& dir : gametest::resourceFolders())
            fs::create_directory_symlink(fs::path(BREVON_RESOURCE_DIR) / dir, root / dir);
        fs::create_directory(root / "extra");
        const fs::path frame = fs::path(BREVON_RESOURCE_DIR) / "skin" / "ball_skin_1_1.png";
        auto add = [&](int skin, int n) {
            fs::copy_file(frame, root / "extra" / ("ball_skin_" + std::to_string(skin) + "_" + std::to_string(n) + ".png"));
        };
        for (int n : {1, 2, 4}) add(90, n);
        for (int n = 1; n <= 10; ++n) add(91, n);
        add(92, 1);
        // The root has to be replaced after EngineTest::SetUp has chosen the generated resources;
        // in the other order the made-up skins would not be the ones searched.
        kite::Resources::instance().setRoot(root.string());
        kite::Resources::instance().setSearchPaths({"audio", "image", "ui", "skin", "extra"});
    }
    void TearDown() override {
        EngineTest::TearDown();
        std::error_code ec;
        // Only the links go, not what they point to. The copies in "extra" are real files and are
        // deleted with the folder.
        std::filesystem::remove_all(root, ec);
    }
    std::filesystem::path root;
};

std::string pictureOf(kite::Sprite* s) { return s->getTexture() ? s->getTexture()->getName() : "<none>"; }

} // namespace

TEST_F(SkinTest, FrameSearchStopsAtTheFirstMissingPictureOrAfterNine) {
    struct Case { int skin; size_t frames; };
    // The table covers both ways the search ends: a missing number (90 stops at 3, 99 at 1) and
    // the limit of nine (91).
    const Case cases[] = {{4, 4}, {8, 9}, {3, 1}, {90, 2}, {91, 9}, {92, 1}, {99, 0}};
    for (const Case& c : cases) {
        const std::vector<std::string> names = SnakeBody::findSkinFrames(c.skin);
        ASSERT_EQ(names.size(), c.frames) << c.skin;
        for (size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(names[i], "ball_skin_" + std::to_string(c.skin) + "_" + std::to_string(i + 1) + ".png");
    }
    // A two-digit skin number; index 2 is the third frame because the list starts with frame 1 at
    // index 0.
    EXPECT_EQ(SnakeBody::findSkinFrames(12)[2], "ball_skin_12_3.png");
}

TEST_F(SkinTest, BallShowsFrameOneTwiceThenCyclesAndHoldsTheLastFrameOneStep) {
    SnakeBody* ball = SnakeBody::createSnakeBody({10, 20}, -1, 4, 1);
    ASSERT_NE(ball, nullptr);
    scene->addChild(ball);
    EXPECT_EQ(ball->getSkinIndex(), 1);
    EXPECT_EQ(ball->getLocalZOrder(), -1);
    EXPECT_EQ(ball->getPosition(), kite::Vec2(10, 20));
    ASSERT_EQ(ball->getChildrenCount(), 1u);
    auto* face = dynamic_cast<kite::Sprite*>(ball->getChildren()[0]);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(pictureOf(face), "skin_faceto.png");
    EXPECT_EQ(face->getPosition(), kite::Vec2(128, 128));
    EXPECT_EQ(pictureOf(ball), "ball_skin_4_1.png");

    // Four frames: 1, 1, 2, 3, 4, 4, 1, 2 ... on the 0.2 s timer.
    // Sampled half-way between ticks, so that timer rounding cannot shift the count.
    const char* expected[] = {"1", "2", "3", "4", "4", "1", "2", "3", "4", "4", "1"};
    // Sampling starts 6 frames in and goes on every 12, so sample n sees exactly n ticks. Five
    // ticks make a full round: 1, 2, 3, 4 and 4 again.
    step(6);
    for (const char* n : expected) {
        step(12);
        EXPECT_EQ(pictureOf(ball), std::string("ball_skin_4_") + n + ".png");
    }

    ball->setSnakeScale(0.5f);
    EXPECT_EQ(ball->getScale(), 0.5f);
}

TEST_F(SkinTest, SingleFrameBallDoesNotAnimateAndMissingSkinKeepsThePlaceholder) {
    SnakeBody* still = SnakeBody::createSnakeBody({0, 0}, -1, 92, 1);
    ASSERT_NE(still, nullptr);
    scene->addChild(still);
    step(30);
    EXPECT_EQ(pictureOf(still), "ball_skin_92_1.png");
    // The counter staying at 0 shows that no tick was counted, which the picture alone could not
    // show for a skin with one frame.
    EXPECT_EQ(still->getFrameCounter(), 0);

    SnakeBody* missing = SnakeBody::createSnakeBody({0, 0}, -1, 99, 1);
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->isPlaceholder());
    EXPECT_TRUE(missing->getFrameNames().empty());
}

TEST_F(SkinTest, ShopPreviewAnimatesOnlyWhileSelectedAndReturnsToFrameOne) {
    kite::ui::ImageView* view = kite::ui::ImageView::create();
    scene->addChild(view);
    BallSkinSprite* preview = BallSkinSprite::create(90, view);
    ASSERT_NE(preview, nullptr);
    view->addChild(preview);
    EXPECT_EQ(view->getTextureFile(), "ball_skin_90_1.png");
    step(30);
    EXPECT_EQ(view->getTextureFile(), "ball_skin_90_1.png") << "not selected: no animation";

    preview->setSelect(true);
    const char* expected[] = {"1", "2", "2", "1", "2"};
    // Two frames make a round of three ticks: 1, 2, 2. The samples sit half-way between the ticks,
    // which come every 6 frames.
    step(3);
    for (const char* n : expected) {
        step(6);
        EXPECT_EQ(view->getTextureFile(), std::string("ball_skin_90_") + n + ".png");
    }
    step(6);
    ASSERT_EQ(view->getTextureFile(), "ball_skin_90_2.png");
    // Deselecting puts frame 1 back at once, without a frame being stepped; the 30 frames after it
    // show that the timer has stopped too.
    preview->setSelect(false);
    EXPECT_EQ(view->getTextureFile(), "ball_skin_90_1.png");
    step(30);
    EXPECT_EQ(view->getTextureFile(), "ball_skin_90_1.png");

    // A single-frame skin starts no timer even when selected.
    preview->initSprite(92);
    EXPECT_EQ(view->getTextureFile(), "ball_skin_92_1.png");
    preview->setSelect(true);
    EXPECT_FALSE(preview->isScheduled("BallSkinSprite.updateImg"));
}

TEST_F(EngineTest, SpawnedSnakeHasItsCreationValuesAndStepsStraightDown) {
    SnakeSprite* s = SnakeSprite::createSnakeSprite({1000, 1000}, 2);
    ASSERT_NE(s, nullptr);
    scene->addChild(s);
    EXPECT_EQ(s->getLength(), 9);
    // Scale is 0.3 + 0.02 x (length - 8), so the starting length of 9 gives 0.32.
    EXPECT_FLOAT_EQ(s->getSnakeScale(), 0.32f);
    EXPECT_EQ(s->getSnakeHead()->getScale(), s->getSnakeScale());
    // 4.712389 is 3pi/2. With y pointing up, that is straight down, and the target is the same, so
    // a new snake does not turn at first.
    EXPECT_EQ(s->getSnakeDirection(), 4.712389f);
    EXPECT_EQ(s->getTargetDirection(), 4.712389f);
    EXPECT_EQ(s->getSkinType(), 2);
    EXPECT_TRUE(s->getIsAI());
    EXPECT_TRUE(s->getIsCanMove());
    EXPECT_TRUE(s->getIsAlive());
    EXPECT_EQ(s->getRandomCount(), 100);
    EXPECT_EQ(s->getNameIndex(), 1);
    EXPECT_EQ(s->getGrowSpeed(), 1);
    EXPECT_EQ(s->getSnakeBodies().size(), 1u);
    EXPECT_EQ(s->getSnakeHead()->getLocalZOrder(), -1);
    // The face points down the screen: -(3pi/2) in degrees - 90 = -360.
    EXPECT_NEAR(s->getSnakeHead()->getRotation(), -360.f, 1e-3f);
    // One frame at normal speed moves the head 3.5 points: y goes from 1000 to 996.5, while x
    // stays put but for float rounding.
    step();
    EXPECT_NEAR(s->getSnakeHeadPoint().x, 1000.f, 1e-4f);
    EXPECT_NEAR(s->getSnakeHeadPoint().y, 996.5f, 1e-4f);
}

TEST_F(EngineTest, TurningTakesTenDegreesAFrameTheShortWayAndSnapsNearTheTarget) {
    struct Case {
        float from, to;
        std::vector<double> after;   // direction after frames 1, 2, ...
    };
    const double deg = kPiD / 180.0;
    std::vector<double> toEightyFive;
    // Eight full steps of 10 degrees reach 80. The ninth has only 5 left, less than a step, so it
    // lands on 85 itself and does not overshoot to 90.
    for (int i = 1; i <= 8; ++i) toEightyFive.push_back(10.0 * i * deg);
    toEightyFive.push_back(static_cast<double>(static_cast<float>(85 * deg)));
    // The short way is measured round the circle. From 0.05 to 6.2 the plain difference is 6.15,
    // but across the seam it is 2pi - 6.15 = 0.13, under the 0.1745 of one step, so one frame
    // arrives. Exactly opposite, 0 to pi, the first step goes to 350 degrees, which is 35pi/18.
    const Case cases[] = {
        {0.f, static_cast<float>(85 * deg), toEightyFive},
        {0.05f, 6.2f, {6.2}},                       // 6.15 apart: across the seam, snaps
        {6.2f, 0.05f, {0.05}},
        {0.f, kPi, {35 * kPiD / 18}},               // exactly opposite: clockwise
        {0.1f, 6.0f, {0.1 - 10 * deg + 2 * kPiD, 0.1 - 20 * deg + 2 * kPiD}},  // the short way crosses 0
        {6.0f, 0.2f, {6.0 + 10 * deg, 6.0 + 20 * deg - 2 * kPiD}},
        {1.f, 1.f + static_cast<float>(10 * deg), {1.0 + 10 * deg}},
    };
    for (const Case& c : cases) {
        // These snakes are never added to the scene, so the rotateDirection calls made here are
        // what turns them, one call for each frame.
        SnakeSprite* s = SnakeSprite::createSnakeSprite({1000, 1000}, 1);
        s->setSnakeDirection(c.from);
        s->setTargetDirection(c.to);
        for (size_t i = 0; i < c.after.size(); ++i) {
            s->rotateDirection();
            EXPECT_NEAR(s->getSnakeDirection(), c.after[i], 1e-5) << c.from << " -> " << c.to << " frame " << i + 1;
        }
        // 36 steps of 10 degrees cover a full circle and no turn is longer than half of one, so
        // the target is reached with frames to spare. The spare frames show that the direction
        // then stays there.
        for (int i = 0; i < 36; ++i) s->rotateDirection();
        EXPECT_FLOAT_EQ(s->getSnakeDirection(), c.to) << c.from << " -> " << c.to << " reached";
    }

    // On target: the ball's rotation is left alone.
    SnakeSprite* s = SnakeSprite::createSnakeSprite({0, 0}, 1);
    s->setTargetDirection(s->getSnakeDirection());
    // 33 is a marker no direction here would produce; it survives only if rotateDirection leaves
    // the ball untouched once on target.
    s->getSnakeHead()->setRotation(33.f);
    s->rotateDirection();
    EXPECT_EQ(s->getSnakeHead()->getRotation(), 33.f);
    // Otherwise rotation = -direction in degrees - 90.
    s->setSnakeDirection(0.f);
    s->setTargetDirection(kPi / 2);
    // The first frame takes the direction from 0 to 10 degrees, so the rotation is -10 - 90 =
    // -100.
    s->rotateDirection();
    EXPECT_NEAR(s->getSnakeHead()->getRotation(), -100.f, 1e-3f);
}

TEST_F(EngineTest, BoostDoublesTheStepAndCostsThreePointsEveryThirteenFrames) {
    SnakeSprite* s = SnakeSprite::createSnakeSprite({1000, 1000}, 1);
    scene->addChild(s);
    s->setIsAI(false);   // no wandering: it keeps heading down
    s->setScore(0);
    // With a score of 0 the boost is refused: the rate stays at 1 and the burst sound is not
    // played.
    s->setSpeedRate(2.f);
    EXPECT_EQ(s->getSpeedRate(), 1.f) << "nothing to pay with";
    EXPECT_EQ(countAudio("effect ef_burst.mp3"), 0);

    s->setScore(10);
    s->setSpeedRate(2.f);
    EXPECT_EQ(s->getSpeedRate(), 2.f);
    EXPECT_EQ(countAudio("effect ef_burst.mp3"), 1);
    const kite::Vec2 start = s->getSnakeHeadPoint();
    struct Case { int frames; int score; float rate; };
    // Each 13th boosted frame takes 3 points: 10, 7, 4, 1. At frame 52 only 1 point is left, so
    // the score stops at 0 instead of going to -2, and the boost ends.
    const Case cases[] = {{12, 10, 2}, {13, 7, 2}, {26, 4, 2}, {39, 1, 2}, {51, 1, 2}, {52, 0, 1}};
    int done = 0;
    for (const Case& c : cases) {
        // move is called directly, without stepping the Director, so the count of frames is
        // exactly the count of these calls. The counter `done` carries over, as the frame numbers
        // in the table are running totals.
        for (; done < c.frames; ++done) s->move(kFrame);
        EXPECT_EQ(s->getScore(), c.score) << c.frames;
        EXPECT_EQ(s->getSpeedRate(), c.rate) << c.frames;
    }
    // Frame 52 still moves at double speed although the boost ends in it, so all 52 steps are 7
    // long; the next move is the first at 3.5.
    EXPECT_NEAR(s->getSnakeHeadPoint().y, start.y - 52 * 7.f, 1e-2f);
    EXPECT_NEAR(s->getStepVector().y, -7.f, 1e-5f);
    s->move(kFrame);
    EXPECT_NEAR(s->getStepVector().y, -3.5f, 1e-5f);

    // The counter keeps its count between boosts.
    s->setScore(20);
    s->setSpeedRate(2.f);
    for (int i = 0; i < 5; ++i) s->move(kFrame);
    s->setSpeedRate(1.f);
    s->move(kFrame);
    // 52 is 4 x 13, so the counter was back at 0 after the first boost. Five boosted frames bring
    // it to 5, and the unboosted moves before and after add nothing.
    EXPECT_EQ(s->getBoostCounter(), 5.f);
    // A rate of 0 does not stop the snake; the rate remains 1.
    s->setSpeedRate(0.f);
    EXPECT_EQ(s->getSpeedRate(), 1.f);
}

TEST_F(EngineTest, EatingRaisesTheScoreAndGrowsThroughTheThresholds) {
    struct Case {
        int score, length, growSpeed, kind;
        float food;
        int wantScore, wantLength;
    };
    // Ordinary food (kind 1) at growth speed 1 adds one to the length for each threshold the new
    // score has reached: 53 passes 6, 15, 27 and 42, so 9 becomes 13. Big food (kind 2) adds its
    // rounded-up score in a pass: 2.5 adds 3, so 10 becomes 13. One worth 0 still adds 1, as
    // otherwise the length and its threshold would stand still.
    const Case cases[] = {
        {50, 9, 1, 1, 3.f, 53, 13},     // reaches 6, 15, 27, 42 but not 60
        {50, 9, 1, 2, 25.f, 75, 34},    // one pass of the loop adds 25
        {50, 9, 5, 1, 6.f, 80, 14},     // grow item: 5 x 6
        {0, 9, 1, 1, 5.f, 5, 9},        // below the first threshold (6)
        {1, 9, 1, 1, 5.f, 6, 10},       // exactly on it
        {14, 10, 1, 2, 2.5f, 16, 13},   // big food grows by its score rounded up
        {3, 9, 1, 1, 3.9f, 6, 10},      // the sum is truncated
        {10, 9, 1, 2, 0.f, 10, 10},     // a worthless big food still ends the loop
    };
    for (const Case& c : cases) {
        SnakeSprite* s = SnakeSprite::createSnakeSprite({0, 0}, 1);
        s->setScore(c.score);
        s->setLength(c.length);
        // Brings the scale into line with the length just set, so the check below also holds for
        // the case that does not grow.
        s->adjustSnakeScale();
        s->setGrowSpeed(c.growSpeed);
        s->eatFood(c.kind, c.food);
        EXPECT_EQ(s->getScore(), c.wantScore) << c.score << " + " << c.food;
        EXPECT_EQ(s->getLength(), c.wantLength) << c.score << " + " << c.food;
        // The scale must follow the new length: 13 gives 0.3 + 0.02 x 5 = 0.4. No length in the
        // table comes near the cap.
        EXPECT_FLOAT_EQ(s->getSnakeScale(), static_cast<float>(0.3 + 0.02 * (c.wantLength - 8)));
    }
    SnakeSprite* s = SnakeSprite::createSnakeSprite({0, 0}, 1);
    // The grow item works through the growth speed: 5 while it is on and 1 once it is off.
    s->setGrowUp(true);
    EXPECT_EQ(s->getGrowSpeed(), 5);
    s->setGrowUp(false);
    EXPECT_EQ(s->getGrowSpeed(), 1);
}

TEST_F(EngineTest, ScaleFollowsTheLengthUpToItsCap) {
    SnakeSprite* s = SnakeSprite::createSnakeSprite({0, 0}, 1);
    struct Case { int length; float scale; };
    // 72 gives 0.3 + 0.02 x 64 = 1.58, and 73 is the first length to reach the cap of 1.6. Below 8
    // the same formula goes under 0.3: a length of 3 gives 0.2.
    const Case cases[] = {{9, 0.32f}, {10, 0.34f}, {20, 0.54f}, {40, 0.94f}, {72, 1.58f}, {73, 1.6f}, {500, 1.6f}, {3, 0.2f}};
    for (const Case& c : cases) {
        // Cleared for each length so that the count below covers this one setLength call.
        logs.clear();
        s->setLength(c.length);
        EXPECT_EQ(countLogs("SnakeSprite::setLength    " + std::to_string(c.length)), 1);
        s->adjustSnakeScale();
        EXPECT_FLOAT_EQ(s->getSnakeScale(), c.scale) << c.length;
        EXPECT_FLOAT_EQ(s->getSnakeHead()->getScale(), c.scale);
    }
}

TEST_F(EngineTest, VisitedBoundsOnlyGrowAndAreWidenedByTheRadiusPlus32) {
    SnakeSprite* s = SnakeSprite::createSnakeSprite({100, 200}, 1);
    kite::Rect r = s->getSnakeRect();
    // The radius at scale 0.32 is 10.24, and 32 more makes 42.24 on each side: 100 - 42.24 =
    // 57.76, and the width is 2 x 42.24 = 84.48.
    EXPECT_FLOAT_EQ(r.origin.x, 57.76f);
    EXPECT_FLOAT_EQ(r.origin.y, 157.76f);
    EXPECT_FLOAT_EQ(r.size.width, 84.48f);
    EXPECT_FLOAT_EQ(r.size.height, 84.48f);
    s->setSnakeRect({100, 300});
    // Going back to an earlier point does not shrink the bounds: the height stays at 100 + 84.48 =
    // 184.48.
    s->setSnakeRect({100, 200});
    r = s->getSnakeRect();
    EXPECT_FLOAT_EQ(r.size.height, 184.48f);
    EXPECT_FLOAT_EQ(r.size.width, 84.48f);
}

TEST_F(EngineTest, InvincibilityDecorationIsMadeOnceThenShownAndHidden) {
    SnakeSprite* s = SnakeSprite::createSnakeSprite({0, 0}, 1);
    scene->addChild(s);
    SnakeBody* ball = s->getSnakeHead();
    // The ball already has children of its own, such as its face, so the decoration is counted
    // against this number.
    const size_t plain = ball->getChildrenCount();
    s->setWuDi(true);
    s->setWuDi(true);
    EXPECT_TRUE(s->getIsWuDi());
    ASSERT_EQ(ball->getChildrenCount(), plain + 1);
    auto* invi = dynamic_cast<kite::Sprite*>(ball->getChildByName("invi"));
    ASSERT_NE(invi, nullptr);
    EXPECT_EQ(pictureOf(invi), "skin_invi_bg.png");
    EXPECT_EQ(invi->getRotation(), 180.f);
    EXPECT_EQ(invi->getPosition(), kite::Vec2(ball->getContentSize().width / 2, ball->getContentSize().height / 2));
    ASSERT_EQ(invi->getChildrenCount(), 1u);
    EXPECT_EQ(invi->getChildren()[0]->getNumberOfRunningActions(), 1u);
    EXPECT_TRUE(invi->isVisible());

    s->setWuDi(false);
    EXPECT_FALSE(s->getIsWuDi());
    EXPECT_FALSE(invi->isVisible());
    s->setWuDi(true);
    EXPECT_TRUE(invi->isVisible());
    // The same object comes back after hiding. The decoration is switched by visibility, so
    // repeated shields do not pile up children.
    EXPECT_EQ(ball->getChildByName("invi"), invi);
    EXPECT_EQ(ball->getChildrenCount(), plain + 1);
}

TEST_F(WorldTest, PlayerDiesOnceAtTheMarginAndTheOthersStop) {
    // The whole arena is paused first and then the player alone is released, so other snakes
    // cannot disturb the positions set below.
    registry->pauseAllSnake(true);
    player->setIsCanMove(true);
    player->setIsWuDi(true);
    player->setUpdateScale(0.f);   // stands still: the test places it exactly

    SnakeBody* ball = player->getSnakeHead();
    // The margin is the ball's radius, 10.24. A centre at 10.25 is still inside; at 10.24 the edge
    // touches the border, which counts as out. Invincibility does not help there.
    ball->setPosition(10.25f, 1000.f);
    player->move(kFrame);
    EXPECT_TRUE(player->getIsAlive());
    EXPECT_EQ(countLogs("你出界了"), 0);

    ball->setPosition(10.24f, 1000.f);
    player->move(kFrame);
    EXPECT_EQ(countLogs("你出界了"), 1);
    EXPECT_EQ(host.tips, 1);
    EXPECT_TRUE(player->getIsOutBorder());
    EXPECT_FALSE(player->getIsAlive());
    for (const auto& s : registry->getSnakeSprites()) EXPECT_FALSE(s->getIsCanMove());
    EXPECT_EQ(registry->getSnakeNum(), 10);

    // Still at the margin later: logged again, but removed (and the host asked) only once.
    player->setIsAlive(true);
    player->setIsCanMove(true);
    player->move(kFrame);
    EXPECT_EQ(countLogs("你出界了"), 2);
    EXPECT_EQ(host.tips, 1);
    EXPECT_TRUE(player->getIsAlive());

    struct Case { kite::Vec2 at; bool out; };
    // The far border mirrors the near one: 2880 - 10.24 = 2869.76 is out, and a hair less is in.
    // Both axes are tried with the other coordinate well inside.
    const Case cases[] = {{{2869.76f, 1000}, true}, {{2869.75f, 1000}, false}, {{1000, 10.24f}, true},
                          {{1000, 2869.76f}, true}, {{1000, 2869.7f}, false}};
    for (const Case& c : cases) {
        logs.clear();
        ball->setPosition(c.at);
        player->move(kFrame);
        EXPECT_EQ(countLogs("你出界了"), c.out ? 1 : 0) << c.at.x << "," << c.at.y;
    }
}

TEST_F(WorldTest, OnlyThePlayersOwnSnakeHasAMargin) {
    registry->pauseAllSnake(true);
    SnakeSprite* ai = aiSnakes()[0];
    ai->setIsCanMove(true);
    ai->setIsWuDi(true);
    // x = 2 is well within the 10.24 that kills the player, so surviving here shows that the
    // margin is not applied to this snake.
    place(ai, {2, 1000});
    ai->move(kFrame);
    EXPECT_TRUE(ai->getIsAlive());
    SnakeSprite* split = registry->spitPlayerBall({5, 5}, {0, 0}, 1);
    // Invincible, so that a touch from another ball cannot kill it and be mistaken for the margin.
    split->setIsWuDi(true);
    split->move(kFrame);
    EXPECT_TRUE(split->getIsAlive());
    EXPECT_EQ(countLogs("你出界了"), 0);
}
