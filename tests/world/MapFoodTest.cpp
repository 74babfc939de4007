// The arena map (layers, grid, camera) and the food balls (kinds, pulse, placement, eating out).
#include "WorldFixture.h"

#include "engine/media/SpriteBatchNode.h"

using namespace worldtest;

// Layers are looked up by child index, so the order in which the map adds them is pinned too:
// background, border lines, then food. The food layer's accessor must hand back the same node as
// child 2.
TEST_F(WorldTest, MapBuildsItsThreeLayersTilesAndBordersAndCentresThePlayer) {
    ASSERT_GE(map->getChildrenCount(), 3u);
    const char* pictures[] = {"run_bg.png", "line.png", "particle_shape.png"};
    for (int i = 0; i < 3; ++i) {
        auto* layer = dynamic_cast<kite::SpriteBatchNode*>(map->getChildren()[static_cast<size_t>(i)]);
        ASSERT_NE(layer, nullptr) << i;
        EXPECT_EQ(layer->getTexture()->getName(), pictures[i]);
        EXPECT_EQ(layer->getLocalZOrder(), 2);
        EXPECT_EQ(layer->getAnchorPoint(), kite::Vec2(0, 0));
    }
    auto* bg = map->getChildren()[0];
    auto* border = map->getChildren()[1];
    EXPECT_EQ(map->getFoodBatchNode(), map->getChildren()[2]);

    // Tile positions run from -4800 to 7200 in steps of 480, which gives 26 per axis and 26 * 26 =
    // 676 tiles. The ground therefore reaches well past the arena's 0 to 2880 on each side.
    ASSERT_EQ(bg->getChildrenCount(), 676u);
    EXPECT_EQ(bg->getChildren().front()->getPosition(), kite::Vec2(-4800, -4800));
    EXPECT_EQ(bg->getChildren()[1]->getPosition(), kite::Vec2(-4320, -4800));   // columns within a row
    EXPECT_EQ(bg->getChildren().back()->getPosition(), kite::Vec2(7200, 7200));

    ASSERT_EQ(border->getChildrenCount(), 4u);
    struct Line { float rotation; kite::Vec2 at; };
    // One line per arena side: the flat pair sits at y 0 and 2880, the turned pair at x 0 and
    // 2880.
    const Line lines[] = {{-90, {0, 0}}, {0, {0, 2880}}, {-90, {2880, 0}}, {0, {0, 0}}};
    for (int i = 0; i < 4; ++i) {
        kite::Node* l = border->getChildren()[static_cast<size_t>(i)];
        EXPECT_EQ(l->getRotation(), lines[i].rotation) << i;
        EXPECT_EQ(l->getPosition(), lines[i].at) << i;
        // A quarter turn swaps the width and height of a line's box, so the check below compares
        // their sum, which is the same for flat and turned lines: 720 * 4 = 2880 of length plus 4
        // of thickness.
        EXPECT_EQ(l->getScaleX(), 720.f);
        // 720 widths of the 4-point picture span the arena.
        EXPECT_FLOAT_EQ(l->getBoundingBox().size.width + l->getBoundingBox().size.height, 2880.f + 4.f) << i;
    }

    EXPECT_EQ(map->getFoodBatchNode()->getChildrenCount(), 400u);
    EXPECT_EQ(map->getPlayer(), player);
    // The map is shifted so that the head lands on screen point (512, 288). The head starts at
    // (1696, 1472), and 1696 - 1184 = 512, 1472 - 1184 = 288.
    EXPECT_EQ(map->getPosition(), kite::Vec2(-1184, -1184));
    const kite::Vec2 onScreen = map->convertToWorldSpace(player->getSnakeHeadPoint());
    EXPECT_FLOAT_EQ(onScreen.x, 512.f);
    EXPECT_FLOAT_EQ(onScreen.y, 288.f);
}

TEST(MapId, TruncatesTowardZeroAndRejectsOffGrid) {
    struct Case { kite::Vec2 p; kite::Vec2 id; };
    // Cells are 48 points wide and each axis is judged alone, so (2880, 100) gives -1 for x (2880
    // / 48 = 60, one past the last cell, 59) but still 2 for y. Truncation makes -47.9 fall into
    // cell 0, while -48 is the first value to give -1. Huge and NaN coordinates must also end as
    // -1.
    const Case cases[] = {
        {{0, 0}, {0, 0}},          {{2879.9f, 47.9f}, {59, 0}}, {{2880, 100}, {-1, 2}},
        {{-10, 100}, {0, 2}},      {{-48, -48}, {-1, -1}},      {{-47.9f, 48}, {0, 1}},
        {{1e30f, -1e30f}, {-1, -1}}, {{std::nanf(""), 5}, {-1, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(SnakeMap::mapIdOf(c.p), c.id) << c.p.x << "," << c.p.y;
}

TEST_F(WorldTest, CameraFollowsThePlayersStepsWhileInsideTheArena) {
    // Only the player moves: the others are paused.
    registry->pauseAllSnake(true);
    // The pause above covers the player as well, so it has to be released after that call; in the
    // other order nothing would move.
    player->setIsCanMove(true);
    player->setIsWuDi(true);
    step();
    // The first step goes 3.5 points straight down; the map moves the opposite way.
    EXPECT_NEAR(player->getSnakeHeadPoint().y, 1472.f - 3.5f, 1e-4f);
    // The two changes cancel on screen: 1468.5 - 1180.5 is still 288.
    EXPECT_NEAR(map->getPositionY(), -1184.f + 3.5f, 1e-4f);
    // Turning a little every frame makes the camera follow on both axes. Rounding adds up over the
    // steps, hence the looser tolerance at the end.
    for (int i = 0; i < 30; ++i) {
        player->setTargetDirection(static_cast<float>(i) * 0.2f);
        step();
    }
    const kite::Vec2 onScreen = map->convertToWorldSpace(player->getSnakeHeadPoint());
    EXPECT_NEAR(onScreen.x, 512.f, 1e-2f);
    EXPECT_NEAR(onScreen.y, 288.f, 1e-2f);
}

TEST_F(EngineTest, FoodStartsItsPulseInAlternatingDirectionsAcrossTheProcess) {
    // The sign is static and carries over from whatever food was made earlier in the process, so
    // the test reads it first and expects values relative to it instead of a fixed 1 or -1.
    const int first = FoodSprite::tempSymbol;
    kite::RefPtr<FoodSprite> a = FoodSprite::createFoodSprite(1);
    kite::RefPtr<FoodSprite> b = FoodSprite::createFoodSprite(2);
    kite::RefPtr<FoodSprite> c = FoodSprite::createFoodSprite(1);
    EXPECT_EQ(a->getPulseDirection(), static_cast<float>(first));
    EXPECT_EQ(b->getPulseDirection(), static_cast<float>(-first));
    EXPECT_EQ(c->getPulseDirection(), static_cast<float>(first));
    // Three creations use first, -first, first, which leaves -first for the next ball.
    EXPECT_EQ(FoodSprite::tempSymbol, -first);
    EXPECT_EQ(FoodSprite::createFoodSprite(3), nullptr);
}

TEST_F(EngineTest, FoodColoursScoresFramesAndPulseRangesFollowTheirKind) {
    const kite::Color3B tints[8] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 0},   {0, 0, 255},
                                    {255, 0, 0},     {255, 0, 255}, {255, 127, 0}, {166, 166, 166}};
    // Scores are indexed by colour, in the same order as the tints above.
    const float base[8] = {5, 3, 4, 6, 4, 5, 5, 3};
    bool seenColour[8] = {};
    bool seenFrame[5] = {};
    for (int i = 0; i < 400; ++i) {
        // Kinds alternate, so each gets 200 of the 400 balls, enough draws for every colour and
        // every ordinary frame to turn up.
        const int kind = 1 + i % 2;
        kite::RefPtr<FoodSprite> f = FoodSprite::createFoodSprite(kind);
        ASSERT_TRUE(f);
        const int c = f->getColorType();
        ASSERT_GE(c, 0);
        ASSERT_LT(c, 8);
        seenColour[c] = true;
        EXPECT_EQ(f->getColor(), tints[c]);
        EXPECT_EQ(f->getFoodType(), kind);
        EXPECT_EQ(f->getScale(), f->getFoodScale());
        const kite::Rect rect = f->getTextureRect();
        EXPECT_EQ(rect.size, kite::Size(32, 32));
        if (kind == 1) {
            // Frames are 32 points wide and lie side by side, so x / 32 is the frame number: x =
            // 96 is frame 3. Ordinary food must use all of 0 to 4, while big food stays on the one
            // at x = 128, frame 4.
            seenFrame[static_cast<int>(rect.origin.x) / 32] = true;
            EXPECT_EQ(f->getFoodScore(), base[c]);
            EXPECT_GE(f->getFoodScale(), 0.4f);
            EXPECT_LE(f->getFoodScale(), 0.6f);
            EXPECT_EQ(f->getPulseMin(), 0.4f);
            EXPECT_EQ(f->getPulseMax(), 0.6f);
        } else {
            EXPECT_EQ(rect.origin.x, 128.f);
            // Big food is worth five times the ordinary score of its colour, so colour 3 gives 5 *
            // 6 = 30.
            EXPECT_EQ(f->getFoodScore(), 5.f * base[c]);
            EXPECT_GE(f->getPulseMin(), 0.5f);
            EXPECT_LE(f->getPulseMin(), 0.9f);
            EXPECT_GE(f->getPulseMax(), 0.9f);
            EXPECT_LE(f->getPulseMax(), 1.3f);
        }
    }
    for (bool s : seenColour) EXPECT_TRUE(s);
    for (bool s : seenFrame) EXPECT_TRUE(s);
}

TEST_F(EngineTest, PulseTurnsAtItsBoundsAndStepsByFifteenThousandths) {
    kite::RefPtr<FoodSprite> f = FoodSprite::createFoodSprite(1);
    struct Case { float start; float after; };
    // At or past a bound the direction turns before the step; in between it keeps its sign.
    const Case cases[] = {{0.6f, 0.585f}, {0.4f, 0.415f}, {0.7f, 0.685f}, {0.3f, 0.315f}};
    // The same ball is reused, so each case from the second on starts with the direction left by
    // the one before, which is the opposite of the one it needs.
    for (const Case& c : cases) {
        f->setFoodScale(c.start);
        f->update(kFrame);
        EXPECT_FLOAT_EQ(f->getFoodScale(), c.after) << c.start;
        EXPECT_FLOAT_EQ(f->getScale(), c.after);
        // The second step shows that a bound sets the direction and does not merely flip it: from
        // 0.7 the scale goes to 0.685, still above 0.6, and must go on to 0.67 instead of turning
        // back up.
        f->update(kFrame);
        EXPECT_FLOAT_EQ(f->getFoodScale(), c.after + (c.after - c.start)) << "keeps going " << c.start;
    }
}

TEST_F(WorldTest, PlacementModesAndOffGridRefusal) {
    kite::Node* layer = map->getFoodBatchNode();
    const size_t before = layer->getChildrenCount();
    const int big = bigFoodCount();

    // Off the grid: nothing is made, listed or added.
    for (kite::Vec2 p : {kite::Vec2(2890, 100), kite::Vec2(-48, 100), kite::Vec2(100, 2880)})
        EXPECT_EQ(registry->addFoodSprite(2, p), nullptr) << p.x << "," << p.y;
    EXPECT_EQ(layer->getChildrenCount(), before);
    EXPECT_EQ(bigFoodCount(), big);

    // Just left of the arena still truncates into column 0.
    FoodSprite* edge = registry->addFoodSprite(2, {-10, 100});
    // Here -10 / 48 truncates to 0 and 100 / 48 to 2, so the ball is filed in cell (0, 2) although
    // it lies outside the arena.
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->getMapId(), kite::Vec2(0, 2));
    EXPECT_EQ(edge->getFoodType(), 2);
    EXPECT_EQ(edge->getPosition(), kite::Vec2(-10, 100));
    ASSERT_EQ(registry->getBigFoodCell(0, 2).size(), 1u);
    EXPECT_EQ(registry->getBigFoodCell(0, 2)[0].get(), edge);

    // Random ordinary food stays within [50, 2630]; mode 3 never lands in the given cell.
    const kite::Vec2 cell(20, 30);
    // Mode 3 must rule out just the one cell, not everything level with it. At least one of its
    // balls has to share the cell's y index to show that.
    bool sameRow = false;
    for (int i = 0; i < 600; ++i) {
        // Even rounds use mode 3 and odd rounds mode 1. Both produce food of type 1, so the mode
        // is a placement rule and not the food's kind.
        FoodSprite* f = map->addFoodSprite(i % 2 ? 1 : 3, cell);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->getFoodType(), 1);
        const kite::Vec2 p = f->getPosition();
        EXPECT_GE(p.x, 50.f);
        EXPECT_LE(p.x, 2630.f);
        EXPECT_GE(p.y, 50.f);
        EXPECT_LE(p.y, 2630.f);
        EXPECT_EQ(f->getMapId(), SnakeMap::mapIdOf(p));
        if (i % 2 == 0) {
            EXPECT_NE(f->getMapId(), cell);
            sameRow = sameRow || f->getMapId().y == cell.y;
        }
    }
    EXPECT_TRUE(sameRow);
    EXPECT_EQ(map->addFoodSprite(4, {100, 100}), nullptr);
}

TEST_F(WorldTest, RegistryFilesEveryFoodInTheCellItReports) {
    int listed = 0;
    for (int x = 0; x < SpriteManager::kCells; ++x) {
        for (int y = 0; y < SpriteManager::kCells; ++y) {
            for (const auto& f : registry->getFoodCell(x, y)) {
                // Food is found through its cell, so a ball whose own cell id disagreed with the
                // list holding it would be looked for in the wrong place.
                EXPECT_EQ(f->getMapId(), kite::Vec2(static_cast<float>(x), static_cast<float>(y)));
                EXPECT_EQ(f->getFoodType(), 1);
                EXPECT_EQ(f->getParent(), map->getFoodBatchNode());
                ++listed;
            }
        }
    }
    EXPECT_EQ(listed, 400);
    EXPECT_EQ(bigFoodCount(), 0);
}

TEST_F(WorldTest, EatenFoodSlidesToTheEaterAndLeavesTheScene) {
    FoodSprite* f = registry->addFoodSprite(2, {500, 500});
    ASSERT_NE(f, nullptr);
    // This reference keeps the ball alive once the scene lets go of it, so its parent and position
    // can still be read at the end.
    kite::RefPtr<FoodSprite> hold(f);
    f->removeFood({520, 540});
    // After three frames the slide must still be under way, and after eight in all it must be
    // over, with the ball exactly on the target and detached.
    step(3);
    EXPECT_NE(f->getParent(), nullptr);
    EXPECT_GT(f->getPositionX(), 500.f);
    step(5);
    EXPECT_EQ(f->getParent(), nullptr);
    EXPECT_EQ(f->getPosition(), kite::Vec2(520, 540));
}
