// The live ranking board: rows per name index, order by score, the player's place in green.
#include "MatchFixture.h"

#include <set>

#include "engine/ui/TextAtlas.h"

using namespace matchtest;

namespace {

float rowY(int place) { return 266.f - 28.f * static_cast<float>(place); }

} // namespace

TEST_F(MatchTest, BoardIsEmptyUntilTheFirstFrameThenShowsEverySnakeInOrder) {
    auto* rank = find<kite::ui::TextAtlas>("atlasLabel_rank");
    ASSERT_NE(rank, nullptr);
    EXPECT_EQ(rank->getString(), "15");
    EXPECT_EQ(find("panel_rank_name")->getChildrenCount(), 0u);

    kite::Sprite* own = game->getPlayerNameSprite();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getParent(), find("panel_rank_player"));
    EXPECT_EQ(own->getColor(), kite::Color3B::GREEN);
    EXPECT_EQ(own->getPosition(), kite::Vec2(125.f, 14.f));
    EXPECT_FLOAT_EQ(own->getScale(), 0.7f);
    const int name = player->getNameIndex();
    EXPECT_EQ(own->getTextureRect(), kite::Rect(0.f, 25.f * static_cast<float>(name - 1), 230.f, 25.f));

    step();
    const std::vector<int> order = world().board();
    ASSERT_EQ(order.size(), 10u);
    EXPECT_EQ(find("panel_rank_name")->getChildrenCount(), 10u);
    for (size_t i = 0; i < order.size(); ++i) {
        kite::Sprite* row = game->getRankSprite(order[i]);
        ASSERT_NE(row, nullptr) << "name " << order[i];
        EXPECT_EQ(row->getPosition(), kite::Vec2(75.f, rowY(static_cast<int>(i))));
        EXPECT_EQ(row->getColor(), order[i] == name ? kite::Color3B::GREEN : kite::Color3B::WHITE);
        if (order[i] == name) {
            EXPECT_EQ(game->getRankNum(), static_cast<int>(i) + 1);
            EXPECT_EQ(rank->getString(), std::to_string(i + 1));
        }
    }
}

TEST_F(MatchTest, BoardRefreshesOnlyAfterMoreThanOneSecondAndMovesItsRows) {
    auto setOthers = [this](int score) {
        for (worldtest::BallHandle ai : worldtest::aiBalls(world())) ai->setScore(score);
    };
    world().stopBalls(true);
    setOthers(100000);
    step();
    ASSERT_EQ(game->getRankNum(), 10);
    kite::Sprite* row = game->getRankSprite(player->getNameIndex());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getPositionY(), rowY(9));

    setOthers(0);
    player->setScore(500);
    step(kFrame, 60);   // a second: not yet
    EXPECT_EQ(game->getRankNum(), 10);
    step();
    EXPECT_EQ(game->getRankNum(), 1);
    EXPECT_EQ(find<kite::ui::TextAtlas>("atlasLabel_rank")->getString(), "1");
    // The same row, moved.
    EXPECT_EQ(game->getRankSprite(player->getNameIndex()), row);
    EXPECT_EQ(row->getPositionY(), rowY(0));
    EXPECT_EQ(find("panel_rank_name")->getChildrenCount(), 10u);
}

TEST_F(MatchTest, PlayerAboveAnAiSnakeOfTheSameScore) {
    // Stopped snakes eat nothing, so the scores stay equal; the board still refreshes.
    world().stopBalls(true);
    player->setScore(10);
    for (worldtest::BallHandle ai : worldtest::aiBalls(world())) ai->setScore(10);
    step();
    EXPECT_EQ(game->getRankNum(), 1);
}

TEST_F(MatchTest, ASplitOffBallsNameHasOneRowAtItsBestPlace) {
    world().stopBalls(true);
    releaseButton("btn_spitbody");
    step();
    ASSERT_EQ(splits().size(), 1u);
    worldtest::BallHandle split = splits()[0];
    for (worldtest::BallHandle ai : worldtest::aiBalls(world())) ai->setScore(1000);
    player->setScore(100000);
    split->setScore(0);
    step(kFrame, 61);
    // The player's name comes first and last (the split-off ball): one row, at its best place,
    // and the board's ten rows follow one another with no gap.
    EXPECT_EQ(world().balls().size(), 11u);
    EXPECT_EQ(game->getRankNum(), 1);
    EXPECT_EQ(find<kite::ui::TextAtlas>("atlasLabel_rank")->getString(), "1");
    EXPECT_EQ(game->getRankSprite(player->getNameIndex())->getPositionY(), rowY(0));
    EXPECT_EQ(find("panel_rank_name")->getChildrenCount(), 10u);
    std::set<float> rows;
    for (kite::Node* row : find("panel_rank_name")->getChildren()) rows.insert(row->getPositionY());
    EXPECT_EQ(rows, (std::set<float>{rowY(0), rowY(1), rowY(2), rowY(3), rowY(4), rowY(5), rowY(6), rowY(7),
                                     rowY(8), rowY(9)}));

    // Behind every AI ball, the player's place is the board's last, never beyond it.
    player->setScore(0);
    step(kFrame, 61);
    EXPECT_EQ(game->getRankNum(), 10);
}
