// The arena's views follow the world: a picture per ball and per food, made and dropped as the
// steps report, placed where the world has them; the food pulses; the map scrolls with the player.
#include "WorldFixture.h"

#include "engine/media/Sprite.h"
#include "support/WorldAccess.h"
#include "world/FoodSprite.h"
#include "world/SnakeMap.h"
#include "world/SnakeSprite.h"

using namespace worldtest;

namespace {

class ViewTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (HasFatalFailure()) return;
        sim::MatchSetup setup;
        // A fixed seed gives every run the same match, so the tests below start from a known
        // world.
        setup.randomState = kite::Rand48::fromSeed(5).state();
        world = std::make_unique<sim::World>(setup);
        map = SnakeMap::createSnakeMap();
        ASSERT_NE(map, nullptr);
        // The first sync gives the starting balls and foods their pictures before any step has
        // been taken.
        map->sync(*world);
        scene->addChild(map);
    }

    // The order matters: the world moves first, the map then takes over what that step reported,
    // and only after that does the Director run the frame, so pictures and their actions advance
    // on the current state.
    void step(const sim::Command& c = {}) {
        world->step({&c, 1});
        map->sync(*world);
        gametest::stepFrames(1, kFrame);
    }

    int foodPictures() const {
        int n = 0;
        for (kite::Node* child : map->getFoodBatchNode()->getChildren())
            if (auto* f = dynamic_cast<FoodSprite*>(child); f && !f->isEaten()) ++n;
        return n;
    }

    std::unique_ptr<sim::World> world;
    SnakeMap* map = nullptr;
};

} // namespace

TEST_F(ViewTest, EveryBallAndFoodHasOnePictureWhereTheWorldHasIt) {
    for (int i = 0; i < 120; ++i) step();
    EXPECT_EQ(foodPictures(), world->foodCount(false) + world->foodCount(true));
    int ballPictures = 0;
    for (kite::Node* child : map->getChildren())
        if (dynamic_cast<SnakeSprite*>(child)) ++ballPictures;
    // Equal totals, together with a picture found for each key below, rule out pictures left over
    // from dead balls.
    EXPECT_EQ(ballPictures, static_cast<int>(world->balls().size()));
    for (const sim::Ball& b : world->balls()) {
        SnakeSprite* s = map->findBall(b.key);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getSnakeHead()->getPosition(), b.position);
        EXPECT_FLOAT_EQ(s->getSnakeHead()->getScale(), b.scale);
        EXPECT_FLOAT_EQ(s->getSnakeHead()->getRotation(), SnakeSprite::rotationFor(b.direction));
        EXPECT_EQ(s->getLocalZOrder(), b.ai ? 3 : 100);
    }
    // The map sits where the player's steps have taken it: the ball at the screen's centre.
    const kite::Vec2 onScreen = world->player()->position + map->getPosition();
    EXPECT_NEAR(onScreen.x, 512.f, 0.05f);
    EXPECT_NEAR(onScreen.y, 288.f, 0.05f);
}

TEST_F(ViewTest, ADeadAiBallsPictureGoesAndItsReplacementAndRemainsCome) {
    worldtest::BallHandle prey = worldtest::aiBalls(*world)[0];
    worldtest::BallHandle player(world.get(), world->player()->key);
    // The key is taken while the ball still exists; after the step it is what identifies the dead
    // ball in the events and in the map.
    const sim::BallKey dead = prey.getKey();
    // The scores decide who eats whom, and the prey is put 3.5 points from the player's centre so
    // that the two overlap in the very next step.
    prey->setScore(0);
    player->setScore(500);
    prey->place(player->getSnakeHeadPoint() + kite::Vec2(0.f, -3.5f));
    step();
    bool died = false, replaced = false;
    for (const sim::Event& e : world->events()) {
        died = died || (e.kind == sim::EventKind::BallDied && e.ball == dead);
        // A replacement has a key of its own; its spawn event names the ball it stands in for in
        // `other`.
        replaced = replaced || (e.kind == sim::EventKind::BallSpawned && e.other == dead);
    }
    ASSERT_TRUE(died);
    EXPECT_TRUE(replaced);
    EXPECT_EQ(map->findBall(dead), nullptr);
    // The world's total includes what the dead ball left behind, so matching it shows that the
    // remains got pictures too.
    EXPECT_EQ(foodPictures(), world->foodCount(false) + world->foodCount(true));
    for (const sim::Ball& b : world->balls()) EXPECT_NE(map->findBall(b.key), nullptr);
}

TEST_F(ViewTest, EatenFoodSlidesToTheEaterAndLeavesTheLayer) {
    worldtest::BallHandle player(world.get(), world->player()->key);
    world->stopBalls(true);
    const sim::Food* f = sim::WorldAccess::addFood(*world, 2, player->getSnakeHeadPoint() + kite::Vec2(10.f, 0.f));
    ASSERT_NE(f, nullptr);
    // Only the key is kept, since the food itself is gone from the world once it has been eaten.
    const sim::FoodKey key = f->key;
    map->sync(*world);   // the food made outside a step
    FoodSprite* picture = map->findFood(key);
    ASSERT_NE(picture, nullptr);
    // Holds a reference so that the picture can still be examined after the layer lets go of it.
    kite::RefPtr<FoodSprite> hold(picture);
    world->stopBalls(false);
    step();
    EXPECT_EQ(map->findFood(key), nullptr);
    EXPECT_TRUE(hold->isEaten());
    // Eaten means out of the map's lookup at once, yet still a child of the layer until the slide
    // is over, which the 8 further steps allow for.
    EXPECT_EQ(hold->getParent(), map->getFoodBatchNode());
    for (int i = 0; i < 8; ++i) step();
    EXPECT_EQ(hold->getParent(), nullptr);
}

TEST_F(ViewTest, FoodPicturesStartTheirPulseInTurnAndTurnAtTheirBounds) {
    // Read before creating anything: the sign is shared by all food pictures and flips with each
    // one made, so its value here depends on how many SetUp produced.
    const int first = FoodSprite::tempSymbol;
    sim::Food food;
    food.kind = 1;
    food.scale = 0.6f;
    food.pulseMin = 0.4f;
    food.pulseMax = 0.6f;
    kite::Texture* picture = map->getFoodBatchNode()->getTexture();
    kite::RefPtr<FoodSprite> a = FoodSprite::createFoodSprite(food, picture);
    food.scale = 0.4f;
    kite::RefPtr<FoodSprite> b = FoodSprite::createFoodSprite(food, picture);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->getPulseDirection(), static_cast<float>(first));
    EXPECT_EQ(b->getPulseDirection(), static_cast<float>(-first));
    // Each picture starts exactly on a bound, so the bound decides the direction whatever the
    // starting sign was: 0.6 falls to 0.585 and 0.4 rises to 0.415.
    a->pulse();
    b->pulse();
    // At the maximum it shrinks, at the minimum it grows, by 0.015 a step.
    EXPECT_FLOAT_EQ(a->getFoodScale(), static_cast<float>(0.6 - 0.015));
    EXPECT_FLOAT_EQ(b->getFoodScale(), static_cast<float>(0.4 + 0.015));
    EXPECT_EQ(a->getScale(), a->getFoodScale());
    sim::Food wrong = food;
    wrong.colour = 8;
    // A colour of 8 is refused with null, so callers have to check the result.
    EXPECT_EQ(FoodSprite::createFoodSprite(wrong, picture), nullptr);
}

TEST_F(ViewTest, ShieldDecorationIsMadeOnceThenShownAndHidden) {
    SnakeSprite* s = map->findBall(world->player()->key);
    ASSERT_NE(s, nullptr);
    s->setShielded(true);
    s->setShielded(true);
    // Counted by name, because the ball has other children, and after two calls in a row, because
    // the second must find the first one's decoration.
    int decorations = 0;
    for (kite::Node* child : s->getSnakeHead()->getChildren())
        if (child->getName() == "invi") ++decorations;
    EXPECT_EQ(decorations, 1);
    kite::Node* invi = s->getSnakeHead()->getChildByName("invi");
    s->setShielded(false);
    EXPECT_FALSE(invi->isVisible());
    s->setShielded(true);
    EXPECT_TRUE(invi->isVisible());
    EXPECT_EQ(s->getSnakeHead()->getChildByName("invi"), invi);
}
