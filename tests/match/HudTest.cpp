// The match clock, the item countdowns, the stock labels and the live score.
#include "MatchFixture.h"

#include "engine/ui/TextAtlas.h"

using namespace matchtest;

namespace {

std::string labelText(kite::ui::TextAtlas* label) { return label ? label->getString() : "<missing>"; }

} // namespace

TEST_F(MatchTest, ClockReadsTenMinutesThenCountsDownAndEndsAsSuccessAtZero) {
    EXPECT_EQ(game->getClockText(), "10:00");
    step();
    EXPECT_EQ(game->getClockText(), "09:59");
    // 59.5 s left reads 00:59 (truncated seconds).
    step(600.f - 59.5f - kFrame);
    EXPECT_NEAR(game->getLeftTime(), 59.5f, 1e-3f);
    EXPECT_EQ(game->getClockText(), "00:59");
    EXPECT_FALSE(game->getIsGameOver());

    step(59.5f + 0.25f);
    EXPECT_EQ(game->getClockText(), "00:00");
    EXPECT_EQ(game->getLeftTime(), 0.f);
    EXPECT_TRUE(game->getIsGameOver());
    EXPECT_EQ(game->getEndTitle(), "pass_title.png");

    // Over: the clock no longer runs.
    step(5.f);
    EXPECT_EQ(game->getLeftTime(), 0.f);
    EXPECT_EQ(game->getClockText(), "00:00");
}

TEST_F(MatchTest, InvincibilityCountdownShowsSecondsAndEndsOnPlayerAndSplitSnakes) {
    auto* button = find<kite::ui::Button>("btn_wudi");
    ASSERT_NE(button, nullptr);
    kite::LabelAtlas* countdown = game->getWudiCountdown();
    ASSERT_NE(countdown, nullptr);
    EXPECT_FALSE(countdown->isVisible());
    EXPECT_EQ(countdown->getParent(), button);

    releaseButton("btn_spitbody");
    ASSERT_EQ(game->getSplitSnakes().size(), 1u);
    SnakeSprite* split = game->getSplitSnakes()[0];

    game->setWudi(60.f);
    EXPECT_EQ(countdown->getString(), "1:00");
    EXPECT_TRUE(countdown->isVisible());
    EXPECT_EQ(button->getOpacity(), 128);
    EXPECT_FALSE(button->isTouchEnabled());
    EXPECT_TRUE(player->getIsWuDi());
    EXPECT_TRUE(split->getIsWuDi());

    step();
    EXPECT_EQ(countdown->getString(), "0:59");
    step(30.f);
    EXPECT_EQ(countdown->getString(), "0:29");
    step(30.f);
    EXPECT_EQ(game->getWudiTime(), 0.f);
    EXPECT_FALSE(countdown->isVisible());
    EXPECT_EQ(countdown->getString(), "0:00");
    EXPECT_EQ(button->getOpacity(), 255);
    EXPECT_TRUE(button->isTouchEnabled());
    EXPECT_FALSE(player->getIsWuDi());
    EXPECT_FALSE(split->getIsWuDi());
}

TEST_F(MatchTest, SpeedUpLastsFiveSecondsOnThePlayerOnly) {
    releaseButton("btn_spitbody");
    ASSERT_EQ(game->getSplitSnakes().size(), 1u);
    SnakeSprite* split = game->getSplitSnakes()[0];
    auto* button = find<kite::ui::Button>("btn_release");
    ASSERT_NE(button, nullptr);

    releaseButton("btn_release");
    EXPECT_EQ(game->getJiaSuTime(), 5.f);
    EXPECT_EQ(player->getSpeedRate(), 2.f);
    EXPECT_EQ(split->getSpeedRate(), 1.f);
    EXPECT_EQ(button->getOpacity(), 128);
    EXPECT_FALSE(button->isTouchEnabled());

    step(4.9f);
    EXPECT_FALSE(button->isTouchEnabled());
    step(0.2f);
    EXPECT_EQ(game->getJiaSuTime(), 0.f);
    EXPECT_EQ(player->getSpeedRate(), 1.f);
    EXPECT_EQ(button->getOpacity(), 255);
    EXPECT_TRUE(button->isTouchEnabled());
}

TEST_F(MatchTest, CancelOnSpitButtonEndsTheBoostButKeepsTheSpeedUpButtonBusy) {
    releaseButton("btn_release");
    ASSERT_EQ(player->getSpeedRate(), 2.f);
    buttonPhase("btn_addSpeed", kite::ui::TouchEventType::Began);
    EXPECT_FLOAT_EQ(find("btn_addSpeed")->getScale(), 0.9f);
    const int length = player->getLength();
    buttonPhase("btn_addSpeed", kite::ui::TouchEventType::Canceled);
    EXPECT_FLOAT_EQ(find("btn_addSpeed")->getScale(), 1.f);
    EXPECT_EQ(player->getSpeedRate(), 1.f);
    EXPECT_EQ(player->getLength(), length);
    EXPECT_FALSE(find<kite::ui::Button>("btn_release")->isTouchEnabled());
}

TEST_F(MatchTest, ScoreLabelFollowsThePlayerFromTheFirstFrame) {
    auto* label = find<kite::ui::TextAtlas>("atlasLabel_score");
    ASSERT_NE(label, nullptr);
    step();
    EXPECT_EQ(game->getScore(), player->getScore());
    EXPECT_EQ(labelText(label), std::to_string(player->getScore()));
    SpriteManager::getInstance()->pauseAllSnake(true);   // nothing eats: the score holds
    player->setScore(1234);
    step();
    EXPECT_EQ(labelText(label), "1234");
    EXPECT_EQ(game->getScore(), 1234);
    // An unchanged score leaves the label alone.
    label->setString("7");
    step();
    EXPECT_EQ(labelText(label), "7");
}

struct StockCase {
    int delta;          // change to the default stock of 1
    const char* shown;
};

class StockTest : public MatchTest, public ::testing::WithParamInterface<StockCase> {
protected:
    void prepareProfile(DataManager& data) override {
        data.setDaojuNum(1, GetParam().delta);
        data.setDaojuNum(2, GetParam().delta);
    }
};

TEST_P(StockTest, StockLabelsShowTheProfileCounts) {
    EXPECT_EQ(labelText(find<kite::ui::TextAtlas>("atlasLabel_wudi_num")), GetParam().shown);
    EXPECT_EQ(labelText(find<kite::ui::TextAtlas>("atlasLabel_chengzhang_num")), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Counts, StockTest,
                         ::testing::Values(StockCase{-1, "0"}, StockCase{0, "1"}, StockCase{11, "12"}),
                         [](const auto& info) { return std::string("Shows") + info.param.shown; });

TEST_F(MatchTest, ZeroStockReleasesDoNothing) {
    DataManager::getInstance()->setDaojuNum(1, -1);
    DataManager::getInstance()->setDaojuNum(2, -1);
    game->refush();
    releaseButton("btn_wudi");
    releaseButton("btn_chengzhang");
    EXPECT_EQ(game->getWudiTime(), 0.f);
    EXPECT_FALSE(player->getIsWuDi());
    EXPECT_EQ(player->getGrowSpeed(), 1);
    EXPECT_EQ(DataManager::getInstance()->getDaojuNum(1), 0);
    EXPECT_EQ(DataManager::getInstance()->getDaojuNum(2), 0);
}

TEST_F(MatchTest, ItemsUseTheStockAndGrowStaysDisabled) {
    releaseButton("btn_spitbody");
    SnakeSprite* split = game->getSplitSnakes().at(0);
    releaseButton("btn_wudi");
    EXPECT_EQ(DataManager::getInstance()->getDaojuNum(1), 0);
    EXPECT_EQ(labelText(find<kite::ui::TextAtlas>("atlasLabel_wudi_num")), "0");
    EXPECT_EQ(game->getWudiTime(), 60.f);

    releaseButton("btn_chengzhang");
    EXPECT_EQ(DataManager::getInstance()->getDaojuNum(2), 0);
    EXPECT_EQ(labelText(find<kite::ui::TextAtlas>("atlasLabel_chengzhang_num")), "0");
    EXPECT_EQ(player->getGrowSpeed(), 5);
    EXPECT_EQ(split->getGrowSpeed(), 5);
    auto* grow = find<kite::ui::Button>("btn_chengzhang");
    step(70.f);
    EXPECT_EQ(grow->getOpacity(), 128);
    EXPECT_FALSE(grow->isTouchEnabled());
}

TEST_F(MatchTest, HostStockRefreshRunsEvenWhilePaused) {
    game->gamePause(true);
    DataManager::getInstance()->setDaojuNum(1, 2);
    step();
    EXPECT_EQ(labelText(find<kite::ui::TextAtlas>("atlasLabel_wudi_num")), "1");
    GameLayer::isUpdateNum = true;
    step();
    EXPECT_FALSE(GameLayer::isUpdateNum);
    EXPECT_EQ(labelText(find<kite::ui::TextAtlas>("atlasLabel_wudi_num")), "3");
}
