// Each snake's per-frame pass: snake-versus-snake contacts, eating, and the AI's choice of heading.
#include "WorldFixture.h"

using namespace worldtest;

namespace {

struct Contact {
    const char* what;
    bool finderIsPlayer;
    int finderScore, otherScore;
    bool finderInvincible;
    bool finderDies, otherDies;
};

} // namespace


TEST_F(WorldTest, ContactKillsTheLowerScoreAndOnTiesTheFinderSurvives) {
    const Contact cases[] = {
        {"player finds lower AI", true, 60, 40, false, false, true},
        {"player finds higher AI", true, 40, 60, false, true, false},
        {"player finds equal AI", true, 50, 50, false, false, true},
        {"AI finds equal player", false, 50, 50, false, false, true},
        {"AI finds higher player", false, 10, 60, false, true, false},
        {"invincible player skips its pass", true, 10, 60, true, false, false},
    };
    for (const Contact& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        quietWorld();
        registry->pauseAllSnake(false);   // lets the test see who gets stopped
        SnakeSprite* ai = aiSnakes()[0];
        SnakeSprite* finder = c.finderIsPlayer ? player : ai;
        SnakeSprite* other = c.finderIsPlayer ? ai : player;
        kite::RefPtr<SnakeSprite> holdAi(ai);
        place(player, {1000, 1000});
        place(ai, {1015, 1010});   // 18.03 apart, touch 20.48
        finder->setScore(c.finderScore);
        other->setScore(c.otherScore);
        finder->setIsWuDi(c.finderInvincible);
        logs.clear();

        registry->doAi(finder);
        EXPECT_EQ(!finder->getIsAlive(), c.finderDies);
        EXPECT_EQ(!other->getIsAlive(), c.otherDies);
        const bool contact = c.finderDies || c.otherDies;
        EXPECT_EQ(countLogs("PengZhuan"), contact ? 1 : 0);
        EXPECT_EQ(finder->getKillNum(), c.otherDies ? 1 : 0);
        EXPECT_EQ(other->getKillNum(), c.finderDies ? 1 : 0);
        // An AI death is replaced; a player death stops the world and drops nothing.
        EXPECT_EQ(registry->getSnakeNum(), 10);
        // A dead AI snake leaves a big food; a surviving finder eats it in the same pass.
        EXPECT_EQ(bigFoodCount(), !ai->getIsAlive() && !c.finderIsPlayer ? 1 : 0);
        EXPECT_EQ(player->getIsCanMove(), player->getIsAlive());
    }
}

TEST_F(WorldTest, TouchIsAtMostTheSumOfTheRadiiAndEqualIdsNeverCollide) {
    quietWorld();
    SnakeSprite* ai = aiSnakes()[0];
    place(player, {1000, 1000});
    ai->setScore(0);
    // Radii 10.24 each: 20.4 touches, 20.6 does not.
    place(ai, {1020.6f, 1000});
    registry->doAi(player);
    EXPECT_TRUE(ai->getIsAlive());
    place(ai, {1020.4f, 1000});
    registry->doAi(player);
    EXPECT_FALSE(ai->getIsAlive());

    // The player's split-off snakes share id 0 with it.
    SnakeSprite* split = registry->spitPlayerBall({1000, 1000}, {0, 0}, 1);
    split->setScore(1000);
    registry->doAi(player);
    registry->doAi(split);
    EXPECT_TRUE(player->getIsAlive());
    EXPECT_TRUE(split->getIsAlive());
    EXPECT_EQ(countLogs("PengZhuan"), 1);
}

TEST_F(WorldTest, AnInvinciblePlayerStillDiesWhenAnotherSnakeFindsTheContact) {
    quietWorld();
    SnakeSprite* ai = aiSnakes()[0];
    place(player, {1000, 1000});
    place(ai, {1010, 1000});
    player->setIsWuDi(true);
    ai->setScore(player->getScore());
    registry->doAi(ai);
    EXPECT_FALSE(player->getIsAlive());
    EXPECT_EQ(ai->getKillNum(), 1);
}

TEST_F(WorldTest, AKillDuringThePassDoesNotDisturbTheRestOfIt) {
    quietWorld();
    // The player touches three AI snakes at once and out-scores them all.
    const auto ais = aiSnakes();
    place(player, {1000, 1000});
    place(ais[0], {1005, 1000});
    place(ais[1], {995, 1000});
    place(ais[2], {1000, 1005});
    for (int i = 0; i < 3; ++i) ais[static_cast<size_t>(i)]->setScore(i);
    player->setScore(500);
    registry->doAi(player);
    EXPECT_EQ(player->getKillNum(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(ais[static_cast<size_t>(i)]->getIsAlive());
    EXPECT_EQ(registry->getSnakeNum(), 10);
    EXPECT_EQ(static_cast<int>(aiSnakes().size()), 9);
    // The remains dropped by the collision pass are eaten by the food passes that follow.
    EXPECT_EQ(bigFoodCount(), 0);
    EXPECT_GE(player->getScore(), 500 + 3 * 15);
}

// The pair test must see every change to another snake since it was listed: a list that
// shifted under a death, a ball that grew, a snake that died and came back, a box that grew.
TEST_F(WorldTest, ThePairTestSeesListShiftsGrowthLifeAndMovedBalls) {
    quietWorld();
    const auto ais = aiSnakes();
    place(player, {1000, 1000});
    player->setScore(500);
    for (SnakeSprite* s : ais) s->setScore(1);

    // A death early in the list moves every later snake up a place.
    registry->removeSnakeSprite(ais[0]);
    SnakeSprite* shifted = ais[5];
    place(shifted, {1015, 1010});   // 18.03 apart, touch 20.48
    registry->doAi(player);
    EXPECT_FALSE(shifted->getIsAlive());

    // 40 apart: out of reach at the base radius, in reach once the other ball is at full size.
    SnakeSprite* grown = ais[6];
    place(grown, {1040, 1000});
    registry->doAi(player);
    EXPECT_TRUE(grown->getIsAlive());
    grown->setSnakeScale(SnakeSprite::kMaxScale);   // radius 51.2
    registry->doAi(player);
    EXPECT_FALSE(grown->getIsAlive());

    // Not alive: passed over; alive again: found.
    SnakeSprite* revived = ais[7];
    place(revived, {1010, 1000});
    revived->setIsAlive(false);
    registry->doAi(player);
    EXPECT_EQ(player->getKillNum(), 2);
    revived->setIsAlive(true);
    registry->doAi(player);
    EXPECT_FALSE(revived->getIsAlive());

    // A ball moved straight onto the head inside the box it had already covered is found too.
    SnakeSprite* wanderer = ais[8];
    place(wanderer, {1000, 1200});
    place(wanderer, {1000, 990});
    wanderer->getSnakeHead()->setPosition({1000, 1150});
    registry->doAi(player);
    EXPECT_TRUE(wanderer->getIsAlive());
    wanderer->getSnakeHead()->setPosition({1000, 1010});
    registry->doAi(player);
    EXPECT_FALSE(wanderer->getIsAlive());
    EXPECT_EQ(player->getKillNum(), 4);
    EXPECT_EQ(registry->getSnakeNum(), 10);
}

TEST_F(WorldTest, FoodIsEatenStrictlyInsideTheEatRadiusAndOnlyInTheNineCells) {
    quietWorld();
    player->setSnakeScale(0.3125f);   // radius 10, eat radius 40
    place(player, {1008, 1008});      // cell (21, 21)
    struct Case { kite::Vec2 at; bool eaten; };
    const Case cases[] = {
        {{1048, 1008}, false},   // exactly the eat radius
        {{1047.99f, 1008}, true},
        {{1008, 968.01f}, true},
    };
    for (const Case& c : cases) {
        FoodSprite* f = registry->addFoodSprite(2, c.at);
        ASSERT_NE(f, nullptr);
        registry->doAi(player);
        const kite::Vec2 id = f->getMapId();
        const auto& cell = registry->getBigFoodCell(static_cast<int>(id.x), static_cast<int>(id.y));
        EXPECT_EQ(std::find(cell.begin(), cell.end(), f) == cell.end(), c.eaten) << c.at.x << "," << c.at.y;
        while (!cell.empty()) {   // leave the next case alone
            const int before = player->getScore();
            player->setSnakeScale(1.6f);
            registry->doAi(player);
            player->setSnakeScale(0.3125f);
            ASSERT_GT(player->getScore(), before);
        }
    }

    // A big ball's eat radius (81.2) reaches past the 3 x 3 cells; what lies beyond is not eaten.
    player->setSnakeScale(1.6f);
    place(player, {1008.5f, 1008});   // left edge of cell 21: cells 20..22 start at x = 960
    FoodSprite* far = registry->addFoodSprite(2, {930, 1008});   // 78.5 away, cell 19
    ASSERT_NE(far, nullptr);
    registry->doAi(player);
    EXPECT_EQ(registry->getBigFoodCell(19, 21).size(), 1u);
}

TEST_F(WorldTest, EatingOrdinaryFoodRestocksElsewhereAndBigFoodDoesNot) {
    cleanWorld();
    kite::RefPtr<FoodSprite> food = registry->addFoodSprite(1, {});
    ASSERT_TRUE(food);
    const kite::Vec2 id = food->getMapId();
    const auto& cell = registry->getFoodCell(static_cast<int>(id.x), static_cast<int>(id.y));
    ASSERT_EQ(cell.size(), 1u);
    const size_t children = map->getFoodBatchNode()->getChildrenCount();
    const int score = player->getScore();
    place(player, food->getPosition() + kite::Vec2(3, 4));
    registry->doAi(player);
    EXPECT_EQ(player->getScore(), score + static_cast<int>(food->getFoodScore()));
    EXPECT_TRUE(cell.empty()) << "the replacement lands in another cell";
    EXPECT_EQ(ordinaryFoodCount(), 1);
    EXPECT_EQ(map->getFoodBatchNode()->getChildrenCount(), children + 1) << "the eaten ball is still flying";
    step(8);
    EXPECT_EQ(food->getParent(), nullptr);
    EXPECT_EQ(food->getPosition(), player->getSnakeHeadPoint());
    EXPECT_EQ(map->getFoodBatchNode()->getChildrenCount(), children);

    // Two big balls in one cell, both in reach: both go in one pass, and nothing is restocked.
    const kite::Vec2 head = player->getSnakeHeadPoint();
    ASSERT_NE(registry->addFoodSprite(2, head + kite::Vec2(1, 0)), nullptr);
    ASSERT_NE(registry->addFoodSprite(2, head + kite::Vec2(0, 1)), nullptr);
    const int ordinary = ordinaryFoodCount();
    registry->doAi(player);
    EXPECT_EQ(bigFoodCount(), 0);
    EXPECT_EQ(ordinaryFoodCount(), ordinary);
}

// ---- AI steering, called with chosen inputs.

namespace {

struct Steer {
    const char* what;
    kite::Vec2 head;
    float gap = 1000.f;
    float radius = 16.f;
    kite::Vec2 snakePoint = {};
    float bigFood = 500.f;
    kite::Vec2 foodPoint = {};
    float ordinary = 300.f;
    kite::Vec2 ordinaryPoint = {};
    float want = -1.f;   // -1: wanders (the target is left to the wander rule)
};

} // namespace

TEST_F(WorldTest, AiPicksItsHeadingByHazardThenFoodThenWandering) {
    quietWorld();
    SnakeSprite* ai = aiSnakes()[0];
    ai->setSnakeScale(0.5f);   // r 16, edge margin 64, danger gap with a 16 ball: 42
    const Steer cases[] = {
        {.what = "left edge near", .head = {30, 1000}, .want = 0.f},
        {.what = "right edge near", .head = {2880 - 30, 1000}, .want = kPi},
        {.what = "right edge beyond the margin", .head = {2880 - 65, 1000}},
        {.what = "top edge at the margin", .head = {1000, 2880 - 64}, .want = 4.712389f},
        {.what = "top-right corner tie", .head = {2850, 2850}, .want = 4.712389f},
        {.what = "crossed the bottom", .head = {1000, -5}, .want = 1.5707964f},
        {.what = "snake at the danger gap, food ahead", .head = {1000, 1000}, .gap = 42.f, .snakePoint = {1000, 1060},
         .bigFood = 10.f, .foodPoint = {1010, 1000}, .want = 3 * kPi / 2},
        {.what = "snake beyond the danger gap", .head = {1000, 1000}, .gap = 42.5f, .snakePoint = {1000, 1060}},
        {.what = "snake nearer than the edge and in danger", .head = {40, 1000}, .gap = 30.f, .snakePoint = {40, 1100},
         .want = 3 * kPi / 2},
        {.what = "edge nearer and in the margin", .head = {20, 1000}, .gap = 30.f, .snakePoint = {40, 1100}, .want = 0.f},
        {.what = "snake beyond the edge, edge out of margin, snake in danger", .head = {80, 1000}, .gap = 100.f,
         .radius = 100.f, .snakePoint = {80, 1200}, .want = 3 * kPi / 2},
        {.what = "big food below 400", .head = {1000, 1000}, .bigFood = 399.f, .foodPoint = {1000, 1300}, .want = kPi / 2},
        {.what = "big food at 400", .head = {1000, 1000}, .bigFood = 400.f, .foodPoint = {1000, 1300}},
        {.what = "big food before ordinary", .head = {1000, 1000}, .bigFood = 300.f, .foodPoint = {1300, 1000},
         .ordinary = 50.f, .ordinaryPoint = {1000, 1050}, .want = 0.f},
        {.what = "ordinary food below 80", .head = {1000, 1000}, .ordinary = 79.f, .ordinaryPoint = {1000, 921},
         .want = 3 * kPi / 2},
        {.what = "ordinary food at 80", .head = {1000, 1000}, .ordinary = 80.f, .ordinaryPoint = {1000, 920}},
    };
    for (const Steer& c : cases) {
        place(ai, c.head);
        ai->setTargetDirection(-7.f);
        ai->setRandomCount(5);
        registry->changeAiDirection(ai, c.snakePoint, c.foodPoint, c.gap, c.bigFood, c.radius, c.ordinaryPoint, c.ordinary);
        if (c.want >= 0.f) {
            EXPECT_NEAR(ai->getTargetDirection(), c.want, 1e-5f) << c.what;
            EXPECT_EQ(ai->getRandomCount(), 5) << c.what << ": the count moves only when wandering";
        } else {
            EXPECT_EQ(ai->getTargetDirection(), -7.f) << c.what << ": wandering holds the heading";
            EXPECT_EQ(ai->getRandomCount(), 6) << c.what;
        }
    }
}

TEST_F(WorldTest, WanderingPicksANewHeadingAtOnceThenEveryEightiethFrame) {
    quietWorld();
    SnakeSprite* ai = aiSnakes()[0];
    place(ai, {1400, 1400});
    ASSERT_EQ(ai->getRandomCount(), 100);
    auto wander = [&] { registry->changeAiDirection(ai, {}, {}, 1000.f, 500.f, 10.24f, {}, 300.f); };
    ai->setTargetDirection(-7.f);
    wander();
    EXPECT_EQ(ai->getRandomCount(), 0);
    const float first = ai->getTargetDirection();
    EXPECT_GE(first, 0.f);
    EXPECT_LT(first, 2 * kPi);
    for (int i = 1; i <= 79; ++i) {
        wander();
        ASSERT_EQ(ai->getTargetDirection(), first) << i;
    }
    EXPECT_EQ(ai->getRandomCount(), 79);
    wander();
    EXPECT_EQ(ai->getRandomCount(), 0);
    EXPECT_NE(ai->getTargetDirection(), first);

    // Away from a point on the head itself: keeps the current heading.
    registry->changeDirectionToPoint(ai, ai->getSnakeHeadPoint(), false);
    EXPECT_EQ(ai->getTargetDirection(), ai->getSnakeDirection());

    // A dead snake's call changes nothing.
    ai->setIsAlive(false);
    ai->setTargetDirection(1.f);
    place(ai, {10, 1000});
    wander();
    EXPECT_EQ(ai->getTargetDirection(), 1.f);
    EXPECT_EQ(ai->getRandomCount(), 0);
}

TEST_F(WorldTest, DoAiHandsTheNearestBigFoodAndOrdinaryFoodToTheSteering) {
    cleanWorld();
    place(player, {2800, 60});
    SnakeSprite* ai = registry->addSnakeSprites();
    ASSERT_NE(ai, nullptr);
    ai->setIsCanMove(false);
    kite::RefPtr<FoodSprite> food = registry->addFoodSprite(1, {});
    ASSERT_TRUE(food);
    // 60 points above the only ball: out of the eat radius (40.24), inside the 80-point reach.
    place(ai, food->getPosition() + kite::Vec2(0, 60));
    ai->setTargetDirection(-7.f);
    registry->doAi(ai);
    EXPECT_NEAR(ai->getTargetDirection(), 3 * kPi / 2, 1e-5f);
    EXPECT_NE(food->getParent(), nullptr);

    // Big food 45 points to the right (still in the nine cells) wins over the ordinary food.
    ASSERT_NE(registry->addFoodSprite(2, ai->getSnakeHeadPoint() + kite::Vec2(45, 0)), nullptr);
    registry->doAi(ai);
    EXPECT_NEAR(ai->getTargetDirection(), 0.f, 1e-5f);

    // Without any food in reach it wanders.
    place(ai, {1400, 1400});
    ai->setRandomCount(7);
    ai->setTargetDirection(-7.f);
    registry->doAi(ai);
    EXPECT_EQ(ai->getRandomCount(), 8);
    EXPECT_EQ(ai->getTargetDirection(), -7.f);
}
