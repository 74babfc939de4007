// The world registry: match set-up, death and replacement, split-off snakes, pause, ranking.
#include "WorldFixture.h"

#include <set>

using namespace worldtest;

// The player is listed first with id 0, and the AI snakes follow with ids equal to their list
// index.
TEST_F(WorldTest, FreshMatchListsThePlayerThenNineAiSnakes) {
    const auto& list = registry->getSnakeSprites();
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list[0].get(), player);
    EXPECT_EQ(player->getSnakeId(), 0);
    EXPECT_EQ(player->getScore(), 50);
    EXPECT_FALSE(player->getIsAI());
    EXPECT_EQ(player->getSnakeMap(), map);
    EXPECT_EQ(player->getLocalZOrder(), 100);
    EXPECT_EQ(player->getParent(), map);
    EXPECT_EQ(player->getSnakeHeadPoint(), kite::Vec2(1696, 1472));
    EXPECT_EQ(player->getNameIndex(), DataManager::getInstance()->getNameIndex());
    EXPECT_EQ(player->getSkinType(), DataManager::getInstance()->getNowUseSkinIndex());

    std::set<int> names;
    for (size_t i = 1; i < list.size(); ++i) {
        SnakeSprite* s = list[i].get();
        EXPECT_TRUE(s->getIsAI());
        EXPECT_EQ(s->getSnakeId(), static_cast<int>(i));
        EXPECT_GE(s->getScore(), 0);
        EXPECT_LE(s->getScore(), 999);
        EXPECT_GE(s->getSkinType(), 1);
        EXPECT_LE(s->getSkinType(), 16);
        EXPECT_EQ(s->getLocalZOrder(), 3);
        EXPECT_EQ(s->getParent(), map);
        // Of the snakes made at set-up, just the player holds a link to the map.
        EXPECT_EQ(s->getSnakeMap(), nullptr);
        EXPECT_EQ(s->getLength(), 9) << "score shows in size only after eating";
        const kite::Vec2 p = s->getSnakeHeadPoint();
        EXPECT_GE(p.x, 50.f);
        EXPECT_LE(p.x, 2630.f);
        EXPECT_GE(p.y, 50.f);
        EXPECT_LE(p.y, 2630.f);
        names.insert(s->getNameIndex());
    }
    // A set drops duplicates, so nine entries prove that the nine AI names all differ; the next
    // check proves that none of them is the player's.
    EXPECT_EQ(names.size(), 9u);
    EXPECT_EQ(names.count(player->getNameIndex()), 0u);
    EXPECT_EQ(ordinaryFoodCount(), 400);
}

TEST_F(WorldTest, NextMatchStartsTheIdsAgainFromZero) {
    // The order matters: the registry is emptied before the new map is made, because making the
    // map and adding it to the scene is what fills the registry with snakes again.
    registry->clearAllData();
    EXPECT_EQ(registry->getSnakeNum(), 0);
    EXPECT_EQ(registry->getPlayerSnake(), nullptr);
    EXPECT_EQ(ordinaryFoodCount(), 0);
    DataManager::getInstance()->clearAINameIndex();
    SnakeMap* second = SnakeMap::createSnakeMap();
    scene->addChild(second);
    ASSERT_EQ(registry->getSnakeNum(), 10);
    // With ids running on from the last match, the new player would not get 0 and the last AI
    // snake would not get 9.
    EXPECT_EQ(registry->getPlayerSnake()->getSnakeId(), 0);
    EXPECT_EQ(registry->getSnakeSprites().back()->getSnakeId(), 9);
    EXPECT_EQ(registry->getSnakeMap(), second);
}

TEST_F(WorldTest, DeadAiSnakeLeavesBigFoodAndIsReplacedUnderItsIdAndName) {
    quietWorld();
    SnakeSprite* dead = aiSnakes()[2];
    // Removal takes the snake out of both the registry's list and the scene, so this reference
    // keeps it valid for the checks that follow and for the second removal.
    kite::RefPtr<SnakeSprite> hold(dead);
    place(dead, {1000, 1100});
    const int id = dead->getSnakeId();
    const int name = dead->getNameIndex();
    const size_t foodChildren = map->getFoodBatchNode()->getChildrenCount();

    registry->removeSnakeSprite(dead);
    EXPECT_FALSE(dead->getIsAlive());
    EXPECT_FALSE(dead->getIsCanMove());
    EXPECT_EQ(dead->getParent(), nullptr);
    const auto& list = registry->getSnakeSprites();
    ASSERT_EQ(list.size(), 10u);
    for (const auto& s : list) EXPECT_NE(s.get(), dead);
    // The replacement is appended at the end of the list and takes over the dead snake's id, so
    // after a death the list index can no longer be used as an id.
    SnakeSprite* fresh = list.back().get();
    EXPECT_EQ(fresh->getSnakeId(), id);
    EXPECT_EQ(fresh->getNameIndex(), name);
    EXPECT_TRUE(fresh->getIsAI());
    EXPECT_EQ(fresh->getParent(), map);
    EXPECT_EQ(fresh->getLocalZOrder(), 3);
    EXPECT_EQ(fresh->getRandomCount(), 100);
    const kite::Vec2 p = fresh->getSnakeHeadPoint();
    // A replacement may start anywhere on the grid, a wider range than the 50 to 2630 used when
    // the match is set up.
    EXPECT_GE(p.x, 0.f);
    EXPECT_LT(p.x, 2880.f);
    EXPECT_GE(p.y, 0.f);
    EXPECT_LT(p.y, 2880.f);

    // The food drops where the head was: 1000 / 48 truncates to 20 and 1100 / 48 to 22.
    const auto& cell = registry->getBigFoodCell(20, 22);
    ASSERT_EQ(cell.size(), 1u);
    EXPECT_EQ(cell[0]->getPosition(), kite::Vec2(1000, 1100));
    EXPECT_EQ(bigFoodCount(), 1);
    EXPECT_EQ(map->getFoodBatchNode()->getChildrenCount(), foodChildren + 1);
    EXPECT_EQ(countAudio("effect ef_kill.mp3"), 1);

    // Removing the same dead snake again must not spawn a tenth AI snake nor drop more food.
    registry->removeSnakeSprite(dead);
    EXPECT_EQ(registry->getSnakeNum(), 10);
    EXPECT_EQ(bigFoodCount(), 1);
}

TEST_F(WorldTest, AiSnakeDyingOffTheGridLeavesNoFood) {
    quietWorld();
    SnakeSprite* dead = aiSnakes()[0];
    // x = -60 truncates to cell -1, so the drop is refused. A value such as -10 would still count
    // as column 0 and leave food. The replacement must appear either way.
    place(dead, {-60, 500});
    registry->removeSnakeSprite(dead);
    EXPECT_EQ(bigFoodCount(), 0);
    EXPECT_EQ(registry->getSnakeNum(), 10);
}

TEST_F(WorldTest, DeathOfAPlayerControlledSnakeStopsEverySnakeAndKeepsItListed) {
    // The split-off snake is not an AI snake, so its death has to follow the same path as the
    // player's. It also brings the list to 11.
    SnakeSprite* split = registry->spitPlayerBall(player->getSnakeHeadPoint(), {1, 0}, 1);
    ASSERT_NE(split, nullptr);
    for (SnakeSprite* victim : {split, player}) {
        // Each round starts with moving snakes and a living victim. Without the release, the
        // second round would find everyone still paused by the first and its check would prove
        // nothing; a snake already dead would be ignored by the removal.
        registry->pauseAllSnake(false);
        victim->setIsAlive(true);
        const size_t food = map->getFoodBatchNode()->getChildrenCount();
        registry->removeSnakeSprite(victim);
        EXPECT_FALSE(victim->getIsAlive());
        EXPECT_EQ(victim->getParent(), map) << "stays drawn where it died";
        EXPECT_EQ(registry->getSnakeNum(), 11);
        for (const auto& s : registry->getSnakeSprites()) EXPECT_FALSE(s->getIsCanMove());
        EXPECT_EQ(map->getFoodBatchNode()->getChildrenCount(), food);
        EXPECT_EQ(bigFoodCount(), 0);
    }
    // Paused snakes do not move.
    const kite::Vec2 before = aiSnakes()[0]->getSnakeHeadPoint();
    // Five frames without movement show that the pause holds during updates, and the single frame
    // after the release shows that movement resumes at once.
    step(5);
    EXPECT_EQ(aiSnakes()[0]->getSnakeHeadPoint(), before);
    registry->pauseAllSnake(false);
    for (const auto& s : registry->getSnakeSprites()) EXPECT_TRUE(s->getIsCanMove());
    step();
    EXPECT_NE(aiSnakes()[0]->getSnakeHeadPoint(), before);
}

TEST_F(WorldTest, SplitOffSnakeStartsAheadOfTheHeadWithThePlayersIdAndName) {
    struct Case { kite::Vec2 dir; kite::Vec2 at; float heading; };
    const kite::Vec2 head(1000, 1000);
    // This is 1 / sqrt(2), which gives the diagonal direction length 1 and so keeps the start 50
    // points from the head, at about (964.6, 964.6).
    const float h = 0.70710677f;
    const Case cases[] = {
        {{1, 0}, {1050, 1000}, 0.f},
        {{0, 1}, {1000, 1050}, kPi / 2},
        {{0, -1}, {1000, 950}, 3 * kPi / 2},
        {{-h, -h}, {1000 - 50 * h, 1000 - 50 * h}, 5 * kPi / 4},
        {{0, 0}, {1000, 1000}, 4.712389f},   // no direction: created heading
    };
    // Headings are in radians from 0 up to a full turn, so straight down is 3 * pi / 2 and not -pi
    // / 2. With a zero direction there is no angle to take, and the snake keeps both the head's
    // position and its created heading.
    for (const Case& c : cases) {
        SnakeSprite* s = registry->spitPlayerBall(head, c.dir, 7);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(registry->getSnakeSprites().back().get(), s);
        EXPECT_FLOAT_EQ(s->getSnakeHeadPoint().x, c.at.x);
        EXPECT_FLOAT_EQ(s->getSnakeHeadPoint().y, c.at.y);
        EXPECT_NEAR(s->getTargetDirection(), c.heading, 1e-5f) << c.dir.x << "," << c.dir.y;
        // Only the target heading is set by the split; the current direction stays at its created
        // value, and the two can differ at the start.
        EXPECT_EQ(s->getSnakeDirection(), 4.712389f);
        EXPECT_FALSE(s->getIsAI());
        // The id is shared with the player, so it does not identify a single snake once a split
        // has happened.
        EXPECT_EQ(s->getSnakeId(), 0);
        EXPECT_EQ(s->getScore(), 0);
        EXPECT_EQ(s->getSnakeMap(), nullptr);
        EXPECT_EQ(s->getLocalZOrder(), 100);
        EXPECT_EQ(s->getNameIndex(), player->getNameIndex());
        EXPECT_EQ(s->getParent(), map);
    }
    // None of the five splits replaces an earlier one: 10 + 5 = 15.
    EXPECT_EQ(registry->getSnakeNum(), 15);
}

TEST_F(WorldTest, RankingOrdersByScoreAndKeepsListOrderOnTies) {
    const auto& list = registry->getSnakeSprites();
    // The ties at 700 and 50 are spread through the list, so a sort that does not preserve the
    // order of equal scores could be noticed.
    const int scores[10] = {50, 50, 10, 700, 50, 0, 700, 3, 2, 1};
    std::vector<int> expected;
    for (int i = 0; i < 10; ++i) {
        list[static_cast<size_t>(i)]->setScore(scores[i]);
        // Names are set to list position plus one, so the returned name indices can be read
        // directly as positions.
        list[static_cast<size_t>(i)]->setNameIndex(i + 1);
    }
    // 700 (4, 7), 50 (1 = player, 2, 5), 10 (3), 3 (8), 2 (9), 1 (10), 0 (6).
    EXPECT_EQ(registry->getAllSnakeNameIndexBySort(), (std::vector<int>{4, 7, 1, 2, 5, 3, 8, 9, 10, 6}));
}
