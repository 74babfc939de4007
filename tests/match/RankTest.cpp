// The live ranking board: rows per name index, order by score, the player's place in green.
#include "MatchFixture.h"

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
    const std::vector<int> order = SpriteManager::getInstance()->getAllSnakeNameIndexBySort();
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
        for (const auto& s : SpriteManager::getInstance()->getSnakeSprites()) {
            if (s.get() != player) s->setScore(score);
        }
    };
    setOthers(100000);
    step();
    ASSERT_EQ(game->getRankNum(), 10);
    kite::Sprite* row = game->getRankSprite(player->getNameIndex());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getPositionY(), rowY(9));

    setOthers(0);
    player->setScore(500);
    step(0.5f);
    step(0.5f);   // exactly 1.0 s: not yet
    EXPECT_EQ(game->getRankNum(), 10);
    step(0.01f);
    EXPECT_EQ(game->getRankNum(), 1);
    EXPECT_EQ(find<kite::ui::TextAtlas>("atlasLabel_rank")->getString(), "1");
    // The same row, moved.
    EXPECT_EQ(game->getRankSprite(player->getNameIndex()), row);
    EXPECT_EQ(row->getPositionY(), rowY(0));
    EXPECT_EQ(find("panel_rank_name")->getChildrenCount(), 10u);
}

TEST_F(MatchTest, PlayerAboveAnAiSnakeOfTheSameScore) {
    // Stopped snakes eat nothing, so the scores stay equal; the board still refreshes.
    SpriteManager::getInstance()->pauseAllSnake(true);
    for (const auto& s : SpriteManager::getInstance()->getSnakeSprites()) s->setScore(10);
    step();
    EXPECT_EQ(game->getRankNum(), 1);
}

TEST_F(MatchTest, DuplicateNameRowEndsAtItsLastPlace) {
    releaseButton("btn_spitbody");
    ASSERT_EQ(game->getSplitSnakes().size(), 1u);
    SnakeSprite* split = game->getSplitSnakes()[0];
    for (const auto& s : SpriteManager::getInstance()->getSnakeSprites()) s->setScore(1000);
    player->setScore(100000);
    split->setScore(0);
    step();
    // The player's name comes first and last (the split-off ball): one row, at the last place.
    EXPECT_EQ(SpriteManager::getInstance()->getSnakeNum(), 11);
    EXPECT_EQ(game->getRankNum(), 11);
    EXPECT_EQ(game->getRankSprite(player->getNameIndex())->getPositionY(), rowY(10));
    EXPECT_EQ(find("panel_rank_name")->getChildrenCount(), 10u);
}
