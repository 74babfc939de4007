// The match clock, the item countdowns, the stock labels and the live score.
#include "MatchFixture.h"

#include "engine/ui/TextAtlas.h"

using namespace matchtest;

namespace {

// Checks that the HUD follows the match: clock and item countdowns run on steps of the world, 60
// to a second, whatever a frame's length, and seconds are cut, so a single step turns 10:00 into
// 09:59. Items go from button to profile stock to world, and their effects on the snakes are read
// after a step. Many tests hold the balls with stopBalls(true), which keeps collisions from ending
// a long run while clock and items count on. A label that is not found reads as "<missing>".
std::string labelText(kite::ui::TextAtlas* label) { return label ? label->getString() : "<missing>"; }

} // namespace

// Frames of one step each, however long they took.
constexpr int kPerSecond = 60;

TEST_F(MatchTest, ClockReadsTenMinutesThenCountsDownAndEndsAsSuccessAtZero) {
    // Held still, so that nothing ends the match before its time.
    world().stopBalls(true);
    EXPECT_EQ(game->getClockText(), "10:00");
    step();
    EXPECT_EQ(game->getClockText(), "09:59");
    // 59.5 s left reads 00:59 (truncated seconds).
    step(kFrame, (600 * 2 - 119) * kPerSecond / 2 - 1);
    // 119 half seconds are to be left: (1200 - 119) * 60 / 2 = 32430 steps, one of which was made
    // above. 36000 - 32430 = 3570 steps, which is 59.5 s.
    EXPECT_EQ(world().stepsLeft(), 59 * kPerSecond + kPerSecond / 2);
    EXPECT_EQ(game->getClockText(), "00:59");
    EXPECT_FALSE(game->getIsGameOver());

    // Runs 3569 of the 3570 steps. The last sixtieth of a second already reads 00:00, so the text
    // alone does not tell that the match is over.
    step(kFrame, 59 * kPerSecond + kPerSecond / 2 - 1);
    EXPECT_EQ(game->getClockText(), "00:00");
    EXPECT_FALSE(game->getIsGameOver()) << "one step is left";
    step();
    EXPECT_EQ(game->getLeftTime(), 0.f);
    EXPECT_TRUE(game->getIsGameOver());
    EXPECT_EQ(game->getEndTitle(), "pass_title.png");

    // Over: the clock no longer runs.
    step(kFrame, 5 * kPerSecond);
    EXPECT_EQ(game->getLeftTime(), 0.f);
    EXPECT_EQ(game->getClockText(), "00:00");
}

TEST_F(MatchTest, TheClockAndTheItemsCountStepsNotTheLengthOfAFrame) {
    // A frame that took a whole second is still one step of the match.
    world().stopBalls(true);
    releaseButton("btn_wudi");
    releaseButton("btn_release");
    // Takes one step off each counter, although the frame lasts as long as 60 steps. The 299 very
    // short frames that follow complete the 300 steps of the speed-up, and the match clock stands
    // at 36000 - 300 = 35700 steps, 595 s.
    step(1.f);
    EXPECT_EQ(world().stepsLeft(), 600 * kPerSecond - 1);
    EXPECT_EQ(game->getClockText(), "09:59");
    EXPECT_EQ(world().shieldStepsLeft(), 60 * kPerSecond - 1);
    EXPECT_EQ(world().speedUpStepsLeft(), 5 * kPerSecond - 1);
    step(0.001f, 5 * kPerSecond - 1);
    EXPECT_EQ(world().speedUpStepsLeft(), 0);
    EXPECT_EQ(player->getSpeedRate(), 1.f);
    EXPECT_EQ(world().stepsLeft(), 595 * kPerSecond);
}

TEST_F(MatchTest, InvincibilityCountdownShowsSecondsAndEndsOnPlayerAndSplitSnakes) {
    auto* button = find<kite::ui::Button>("btn_wudi");
    ASSERT_NE(button, nullptr);
    kite::LabelAtlas* countdown = game->getShieldCountdown();
    ASSERT_NE(countdown, nullptr);
    EXPECT_FALSE(countdown->isVisible());
    EXPECT_EQ(countdown->getParent(), button);

    world().stopBalls(true);
    releaseButton("btn_spitbody");
    step();
    // Must hold before splits()[0] is read. The split is made before the item is used, so the
    // shield has to reach a snake that already exists.
    ASSERT_EQ(splits().size(), 1u);
    worldtest::BallHandle split = splits()[0];

    releaseButton("btn_wudi");
    // Text, visibility and the dimmed button change with the release itself, before any step; the
    // shield on the snakes is checked after the next one.
    EXPECT_EQ(countdown->getString(), "1:00");
    EXPECT_TRUE(countdown->isVisible());
    EXPECT_EQ(button->getOpacity(), 128);
    EXPECT_FALSE(button->isTouchEnabled());

    step();
    EXPECT_TRUE(player->getIsShielded());
    EXPECT_TRUE(split->getIsShielded());
    EXPECT_EQ(countdown->getString(), "0:59");
    step(kFrame, 30 * kPerSecond);
    EXPECT_EQ(countdown->getString(), "0:29");
    // 1 + 1800 + 1799 = 3600 steps, the full minute. At 0:29 above, 1799 steps were left, just
    // under 30 s.
    step(kFrame, 30 * kPerSecond - 1);
    EXPECT_EQ(game->getShieldTime(), 0.f);
    EXPECT_FALSE(countdown->isVisible());
    EXPECT_EQ(countdown->getString(), "0:00");
    EXPECT_EQ(button->getOpacity(), 255);
    EXPECT_TRUE(button->isTouchEnabled());
    EXPECT_FALSE(player->getIsShielded());
    EXPECT_FALSE(split->getIsShielded());
}

TEST_F(MatchTest, SpeedUpLastsFiveSecondsOnThePlayerOnly) {
    world().stopBalls(true);
    releaseButton("btn_spitbody");
    step();
    ASSERT_EQ(splits().size(), 1u);
    worldtest::BallHandle split = splits()[0];
    auto* button = find<kite::ui::Button>("btn_release");
    ASSERT_NE(button, nullptr);

    releaseButton("btn_release");
    step();
    EXPECT_EQ(world().speedUpStepsLeft(), 5 * kPerSecond - 1);
    EXPECT_EQ(player->getSpeedRate(), 2.f);
    EXPECT_EQ(split->getSpeedRate(), 1.f);
    EXPECT_EQ(button->getOpacity(), 128);
    EXPECT_FALSE(button->isTouchEnabled());

    // 1 + 298 of the 300 steps are done, so the button must still be off with one step left; the
    // next step gives it back.
    step(kFrame, 5 * kPerSecond - 2);
    EXPECT_FALSE(button->isTouchEnabled());
    step();
    EXPECT_EQ(game->getSpeedUpTime(), 0.f);
    EXPECT_EQ(player->getSpeedRate(), 1.f);
    EXPECT_EQ(button->getOpacity(), 255);
    EXPECT_TRUE(button->isTouchEnabled());
}

// Sliding a finger off a button undoes only that press.
class SlideOffTest : public MatchTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SlideOffTest, LeavesARunningSpeedUpAsItWas) {
    releaseButton("btn_release");
    step();
    ASSERT_EQ(player->getSpeedRate(), 2.f);
    step();
    const float left = game->getSpeedUpTime();
    auto* button = find<kite::ui::Button>(GetParam());
    ASSERT_NE(button, nullptr);
    const kite::Size size = button->getContentSize();
    // Goes through the button's own space, so the touch lands on its middle wherever its parents
    // place it.
    const kite::Vec2 centre = button->convertToWorldSpace({size.width / 2, size.height / 2});
    const int length = player->getLength();
    const int splits = game->getSplitCount();
    events().touchBegan(3, centre);
    EXPECT_FLOAT_EQ(button->getScale(), 0.9f);
    // 200 units up is outside the button, which drops the press and its 0.9 scale. No step runs
    // between reading left and comparing it, so the remaining time must be the same.
    events().touchMoved(3, centre + kite::Vec2(0.f, 200.f));
    EXPECT_FLOAT_EQ(button->getScale(), 1.f);
    events().touchEnded(3, centre + kite::Vec2(0.f, 200.f));

    EXPECT_EQ(player->getSpeedRate(), 2.f);
    EXPECT_EQ(player->getLength(), length);
    EXPECT_EQ(game->getSplitCount(), splits);
    EXPECT_FLOAT_EQ(game->getSpeedUpTime(), left);
    auto* release = find<kite::ui::Button>("btn_release");
    EXPECT_FALSE(release->isTouchEnabled());
    // It ends when its time is over, and the button is ready again (the balls held still: the
    // ball would not live through five seconds of steps at double speed).
    world().stopBalls(true);
    // left is a float made from whole steps, and the product may be cut to one step too few. The
    // six spare steps cover that.
    step(kFrame, static_cast<int>(left * 60.f) + 6);
    EXPECT_EQ(player->getSpeedRate(), 1.f);
    EXPECT_TRUE(release->isTouchEnabled());
    EXPECT_EQ(release->getOpacity(), 255);
}

INSTANTIATE_TEST_SUITE_P(Buttons, SlideOffTest, ::testing::Values("btn_addSpeed", "btn_spitbody"));

TEST_F(MatchTest, ScoreLabelFollowsThePlayerFromTheFirstFrame) {
    auto* label = find<kite::ui::TextAtlas>("atlasLabel_score");
    ASSERT_NE(label, nullptr);
    step();
    EXPECT_EQ(game->getScore(), player->getScore());
    EXPECT_EQ(labelText(label), std::to_string(player->getScore()));
    world().stopBalls(true);   // nothing eats: the score holds
    player->setScore(1234);
    step();
    EXPECT_EQ(labelText(label), "1234");
    EXPECT_EQ(game->getScore(), 1234);
    // An unchanged score leaves the label alone.
    label->setString("7");
    // The label is written only when the score changes, so a foreign text stays. Code that sets
    // this label by other means has to put the score back itself.
    step();
    EXPECT_EQ(labelText(label), "7");
}

// shown is both the expected label text and the end of the test's name, so it must be unique among
// the cases and hold only letters, digits or underscores.
struct StockCase {
    int delta;          // change to the default stock of 1
    const char* shown;
};

class StockTest : public MatchTest, public ::testing::WithParamInterface<StockCase> {
protected:
    void prepareProfile(DataManager& data) override {
        data.addItemStock(1, GetParam().delta);
        data.addItemStock(2, GetParam().delta);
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
    DataManager::getInstance()->addItemStock(1, -1);
    DataManager::getInstance()->addItemStock(2, -1);
    // The profile changed after the match was built, and the match does not follow such a change
    // by itself.
    game->refresh();
    releaseButton("btn_wudi");
    releaseButton("btn_chengzhang");
    step();
    EXPECT_EQ(game->getShieldTime(), 0.f);
    EXPECT_FALSE(player->getIsShielded());
    EXPECT_EQ(player->getGrowSpeed(), 1);
    // The stock must stop at 0 and not fall to -1 when a button is released without any left.
    EXPECT_EQ(DataManager::getInstance()->getItemStock(1), 0);
    EXPECT_EQ(DataManager::getInstance()->getItemStock(2), 0);
}

TEST_F(MatchTest, ItemsUseTheStockAndGrowStaysDisabled) {
    world().stopBalls(true);
    releaseButton("btn_spitbody");
    step();
    worldtest::BallHandle split = splits().at(0);
    releaseButton("btn_wudi");
    EXPECT_EQ(DataManager::getInstance()->getItemStock(1), 0);
    EXPECT_EQ(labelText(find<kite::ui::TextAtlas>("atlasLabel_wudi_num")), "0");
    step();
    EXPECT_EQ(world().shieldStepsLeft(), 60 * kPerSecond - 1);

    releaseButton("btn_chengzhang");
    step();
    EXPECT_EQ(DataManager::getInstance()->getItemStock(2), 0);
    EXPECT_EQ(labelText(find<kite::ui::TextAtlas>("atlasLabel_chengzhang_num")), "0");
    EXPECT_EQ(player->getGrowSpeed(), 5);
    EXPECT_EQ(split->getGrowSpeed(), 5);
    auto* grow = find<kite::ui::Button>("btn_chengzhang");
    // 70 s outlast the shield's 60, after which that button would be usable again. Growth has no
    // such end: its button stays dimmed and off.
    step(kFrame, 70 * kPerSecond);
    EXPECT_EQ(grow->getOpacity(), 128);
    EXPECT_FALSE(grow->isTouchEnabled());
}

TEST_F(MatchTest, HostStockRefreshRunsEvenWhilePaused) {
    game->gamePause(true);
    DataManager::getInstance()->addItemStock(1, 2);
    step();
    // Still the old count, though the profile now holds 3: a step looks at the stock only when
    // stockChanged is set. The flag is static, so it outlives a layer until a step clears it.
    EXPECT_EQ(labelText(find<kite::ui::TextAtlas>("atlasLabel_wudi_num")), "1");
    GameLayer::stockChanged = true;
    step();
    EXPECT_FALSE(GameLayer::stockChanged);
    EXPECT_EQ(labelText(find<kite::ui::TextAtlas>("atlasLabel_wudi_num")), "3");
}
