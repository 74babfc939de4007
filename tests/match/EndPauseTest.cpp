// The end of a match (results, coins, records, achievement skins), pause, replay and back.
#include "MatchFixture.h"

#include "engine/ui/ImageView.h"
#include "engine/ui/TextAtlas.h"
#include "host/HostEvents.h"
#include "menus/MainLayer.h"

using namespace matchtest;

namespace {

// Drives a whole match through the fixture's buttons, key and host events and steps, then reads
// the layer, its world, the widgets and the profile in DataManager. The end of a match pays coins
// and writes records a single time, while leaving or replaying from the pause panel writes none.
// The snakes can be held by the pause panel, by the host's pause and by a lost match; these causes
// overlap, and lifting one must not free snakes that another still holds. A label that is not
// found reads as "<missing>", so a check on it fails with a message in place of a null access.
std::string text(kite::ui::TextAtlas* label) { return label ? label->getString() : "<missing>"; }

} // namespace

// The sum is 1 + 5 * 3 + 2999 / 1000 = 1 + 15 + 2 = 18. The thousands are cut, not rounded: a
// score one short of 3000 pays for two.
TEST_F(MatchTest, CoinsAreOnePlusFivePerKillPlusScoreThousands) {
    DataManager* data = DataManager::getInstance();
    const int coinsBefore = data->getCoinNum();
    finishMatch(false, 2999, 3);
    EXPECT_EQ(game->getKillNum(), 3);
    EXPECT_EQ(game->getCoin(), 18);
    EXPECT_EQ(data->getCoinNum(), coinsBefore + 18);
    EXPECT_EQ(text(find<kite::ui::TextAtlas>("atlasLabel_killNum")), "3");
    EXPECT_EQ(text(find<kite::ui::TextAtlas>("atlasLabel_coinNum")), "18");
    // The label already has its text while it is hidden, so the text is no sign that the coins are
    // on screen.
    EXPECT_FALSE(find("atlasLabel_coinNum")->isVisible());
    EXPECT_EQ(text(find<kite::ui::TextAtlas>("atlasLabel_bestScore")), "2999");
}

TEST_F(MatchTest, LostMatchShowsOverTitleAndWritesEveryRecord) {
    step(kFrame, 29);   // with the held step below, 599.5 s left: one whole second survived
    finishMatch(false, 4321, 2);
    DataManager* data = DataManager::getInstance();
    EXPECT_EQ(game->getEndTitle(), "over_title.png");
    EXPECT_EQ(find<kite::ui::ImageView>("img_title")->getTextureFile(), "over_title.png");
    EXPECT_TRUE(effectPlayed("ef_fail.mp3"));
    // 29 steps and the held one make 30, half a second at 60 steps a second, and that already
    // reads as one second. Without the 29 steps, as in the next test, it reads 00:00.
    EXPECT_EQ(game->getEndTimeLabel()->getString(), "00:01");
    EXPECT_TRUE(find("panel_pause")->isVisible());
    EXPECT_TRUE(find("img_end")->isVisible());
    // The absolute values from here on need a profile without earlier matches; with a higher
    // stored record the best values would not be those of this match.
    EXPECT_EQ(data->getPlayCount(), 1);
    EXPECT_EQ(data->getBestScore(), 4321);
    EXPECT_EQ(data->getTotalKillNum(), 2);
    EXPECT_EQ(data->getSurvivalTime(), 1);
    EXPECT_EQ(data->getBestKillNum(), 2);
    EXPECT_EQ(data->getBestRank(), game->getRankNum());
}

TEST_F(MatchTest, DeathBeforeTheFirstFullSecondShowsZeroTime) {
    finishMatch(false);
    EXPECT_EQ(game->getEndTimeLabel()->getString(), "00:00");
    EXPECT_EQ(DataManager::getInstance()->getSurvivalTime(), 0);
}

TEST_F(MatchTest, MatchEndsOnceEvenWhenThePlayerDiesAfterTheClock) {
    world().stopBalls(true);
    // 600 s at 60 steps each use up the clock exactly. The balls are held, as a collision on the
    // way would end the match as lost before that.
    step(kFrame, 600 * 60);
    ASSERT_TRUE(game->getIsGameOver());
    EXPECT_EQ(game->getEndTitle(), "pass_title.png");
    EXPECT_TRUE(effectPlayed("ef_succ.mp3"));
    EXPECT_EQ(game->getEndTimeLabel()->getString(), "10:00");
    DataManager* data = DataManager::getInstance();
    EXPECT_EQ(data->getSurvivalTime(), 600);
    const int coins = data->getCoinNum();

    // A time-out does not stop the snakes.
    world().stopBalls(false);
    EXPECT_TRUE(allSnakesFree());
    // Once the snakes are free again, the player is put at the left edge to die after the
    // time-out. This late death must not change the title, count a second match or pay the coins
    // again.
    player->place({5.f, 1440.f});
    step();
    EXPECT_FALSE(player->getIsAlive());
    EXPECT_EQ(game->getEndTitle(), "pass_title.png");
    EXPECT_EQ(data->getPlayCount(), 1);
    EXPECT_EQ(data->getCoinNum(), coins);
}

TEST_F(MatchTest, BallAtTheArenaEdgeEndsTheMatchAsLost) {
    player->place({5.f, 1440.f});
    player->setTargetDirection(3.14159265f);
    // The limit of ten steps turns an edge that does not kill into a failed assertion, where an
    // open loop would run until the clock ends the match.
    for (int i = 0; i < 10 && !game->getIsGameOver(); ++i) step();
    ASSERT_TRUE(game->getIsGameOver());
    EXPECT_EQ(game->getEndTitle(), "over_title.png");
    EXPECT_TRUE(allSnakesStopped());
    EXPECT_EQ(DataManager::getInstance()->getPlayCount(), 1);
}

// A position counts the achievement skins opened so far, and position n stands for skin n + 10:
// going from 0 to 5 opens skins 11 to 15, going from 5 to 6 opens skin 16 alone.
struct AchiCase {
    int storedPosition;
    int score;
    int positionAfter;
    int firstOpened;   // skins firstOpened .. positionAfter + 10 are opened (none when 0)
};

class AchievementTest : public MatchTest, public ::testing::WithParamInterface<AchiCase> {
protected:
    void prepareProfile(DataManager& data) override { data.setAchievementSkinsOpened(GetParam().storedPosition); }
};

TEST_P(AchievementTest, SingleMatchScoreOpensSkinsInOrder) {
    const AchiCase& c = GetParam();
    DataManager* data = DataManager::getInstance();
    std::vector<bool> before;
    // Taken before the match ends, since skins outside the opened range must keep their state,
    // owned or not. Skins count from 1 and the vector from 0, hence the skin - 1 below.
    for (int skin = 1; skin <= 16; ++skin) before.push_back(data->ownsSkin(skin));
    finishMatch(true, c.score);
    EXPECT_EQ(data->getAchievementSkinsOpened(), c.positionAfter);
    for (int skin = 1; skin <= 16; ++skin) {
        // The check for 0 is needed because each skin number is at least 0: in the case {6,
        // 1000000, 6, 0} skins 1 to 16 would otherwise all be expected as newly opened.
        const bool opened = c.firstOpened != 0 && skin >= c.firstOpened && skin <= c.positionAfter + 10;
        if (opened) {
            EXPECT_TRUE(data->ownsSkin(skin)) << "skin " << skin;
        } else {
            EXPECT_EQ(data->ownsSkin(skin), before[static_cast<size_t>(skin - 1)]) << "skin " << skin;
        }
    }
}

// The pairs 999 and 1000, and 9998 and 9999, sit on both sides of a threshold. The rows from
// position 0 show that one score can open several skins at once, and the row from position 6 that
// nothing follows the last.
INSTANTIATE_TEST_SUITE_P(Table, AchievementTest,
                         ::testing::Values(AchiCase{0, 999, 0, 0}, AchiCase{0, 1000, 1, 11},
                                           AchiCase{0, 60000, 5, 11}, AchiCase{5, 90000, 6, 16},
                                           AchiCase{0, 88888, 6, 11}, AchiCase{6, 1000000, 6, 0},
                                           AchiCase{2, 9998, 2, 0}, AchiCase{2, 9999, 3, 13}),
                         [](const auto& info) {
                             // Gives names such as Stored0Score999. Test names must be unique
                             // within the suite, so a new row needs a pair of position and score
                             // that no other row has.
                             std::string name = "Stored";
                             name += std::to_string(info.param.storedPosition);
                             name += "Score";
                             name += std::to_string(info.param.score);
                             return name;
                         });

TEST_F(MatchTest, PauseButtonStopsEverythingAndContinueReleases) {
    tapButton("btn_set");
    EXPECT_TRUE(game->getIsPause());
    EXPECT_TRUE(allSnakesStopped());
    EXPECT_EQ(host.ads, 1);
    EXPECT_TRUE(find("panel_pause")->isVisible());
    const float left = game->getLeftTime();
    const kite::Vec2 ball = player->getSnakeHeadPoint();
    step(kFrame, 30);
    // Exact equality is meant here, also for the float: a paused match takes no time off the clock
    // at all.
    EXPECT_EQ(game->getLeftTime(), left);
    EXPECT_EQ(player->getSnakeHeadPoint(), ball);

    // The back key while paused does nothing.
    events().keyReleased(kite::KeyCode::Back);
    EXPECT_EQ(host.ads, 1);

    clickButton("btn_pause_continue");
    EXPECT_FALSE(game->getIsPause());
    EXPECT_TRUE(allSnakesFree());
    step(kFrame, 30);   // the hide animation ends by hiding the dialogs' root
    EXPECT_FALSE(find("panel_pause")->isVisible());
    EXPECT_LT(game->getLeftTime(), left);
}

TEST_F(MatchTest, BackKeyOpensThePauseWithoutAnAdvert) {
    events().keyReleased(kite::KeyCode::Back);
    EXPECT_TRUE(game->getIsPause());
    EXPECT_TRUE(allSnakesStopped());
    EXPECT_EQ(host.ads, 0);
}

// Turning away from the window: a running match opens its pause panel (as the pause button
// does, without its advertisement); a paused or ended match is left as it is.
TEST_F(MatchTest, LeavingTheWindowPausesOnlyARunningMatch) {
    enum class Before { Running, Paused, Lost };
    for (Before before : {Before::Running, Before::Paused, Before::Lost}) {
        SCOPED_TRACE(static_cast<int>(before));
        // Each state gets its own match. The macro is needed because a fatal failure inside
        // startMatch() returns only from that helper, and the loop would go on with a broken
        // match.
        ASSERT_NO_FATAL_FAILURE(startMatch());
        if (before == Before::Paused) clickButton("btn_set");
        if (before == Before::Lost) finishMatch(false);
        step(kFrame, 30);
        // Read after the setup, because btn_set shows an advert of its own in the Paused case. The
        // later comparison then covers only what leaving the window does.
        const int ads = host.ads;
        game->pauseForLeftWindow();
        step(kFrame, 30);
        EXPECT_EQ(game->getIsPause(), before != Before::Lost);
        EXPECT_EQ(find("img_pause")->isVisibleInTree(), before != Before::Lost);
        EXPECT_EQ(host.ads, ads);
        if (before != Before::Lost) {
            EXPECT_TRUE(allSnakesStopped());
            // The player chooses to go on.
            clickButton("btn_pause_continue");
            EXPECT_FALSE(game->getIsPause());
            EXPECT_TRUE(allSnakesFree());
        }
    }
}

// Two holds lie on the snakes here, the panel's and the host's. The host's resume lifts only its
// own, and the snakes go free when the panel is closed too.
TEST_F(MatchTest, HostResumeDuringThePausePanelKeepsTheSnakesStopped) {
    events().keyReleased(kite::KeyCode::Back);
    ASSERT_TRUE(allSnakesStopped());
    hostPause();
    step();
    hostResume();
    step();
    EXPECT_TRUE(game->getIsPause());
    EXPECT_TRUE(allSnakesStopped());
    clickButton("btn_pause_continue");
    EXPECT_TRUE(allSnakesFree());
}

// The host's pause holds the snakes alone: getIsPause() belongs to the panel, and without it the
// clock loses time with each step.
TEST_F(MatchTest, HostPauseWithoutThePanelStopsSnakesButNotTheClock) {
    hostPause();
    step();
    ASSERT_TRUE(allSnakesStopped());
    const float left = game->getLeftTime();
    step();
    EXPECT_LT(game->getLeftTime(), left);
    hostResume();
    step();
    EXPECT_TRUE(allSnakesFree());
}

// After the end of a match, the host's pause and resume: the snakes of a won match go on as
// they did after the time-out; those of a lost match stay stopped.
class EndedMatchHostResumeTest : public MatchTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EndedMatchHostResumeTest, OnlyALostMatchKeepsItsSnakesStopped) {
    const bool won = GetParam();
    if (won) {
        // Leaves one step on the clock, so the next one ends the match by time with the balls
        // never held. That gives the free snakes which the precondition below asks of a won match.
        sim::WorldAccess::setStepsLeft(world(), 1);
        step();   // the clock runs out
    } else {
        finishMatch(false);
    }
    ASSERT_TRUE(game->getIsGameOver());
    ASSERT_EQ(game->isMatchLost(), !won);
    ASSERT_EQ(allSnakesFree(), won);
    hostPause();
    step();
    ASSERT_TRUE(allSnakesStopped());
    hostResume();
    step();
    if (won) {
        EXPECT_TRUE(allSnakesFree());
    } else {
        EXPECT_TRUE(allSnakesStopped());
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, EndedMatchHostResumeTest, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "Won" : "Lost"); });

// The reverse order of the holds: closing the panel clears getIsPause(), but the snakes wait for
// the host's resume.
TEST_F(MatchTest, ContinueDuringTheHostsPauseKeepsTheSnakesStopped) {
    hostPause();
    step();
    events().keyReleased(kite::KeyCode::Back);
    clickButton("btn_pause_continue");
    EXPECT_FALSE(game->getIsPause());
    EXPECT_TRUE(allSnakesStopped());
    hostResume();
    step();
    EXPECT_TRUE(allSnakesFree());
}

// Over the end panel the back key does nothing: no pause panel over it, the end panel and its
// buttons stay, and a lost match keeps its snakes stopped.
TEST_F(MatchTest, TheBackKeyAfterTheMatchEndedDoesNothing) {
    for (bool success : {false, true}) {
        SCOPED_TRACE(success ? "won" : "lost");
        ASSERT_NO_FATAL_FAILURE(startMatch());
        finishMatch(success);
        // Lets the snakes of the won match move on, as after a time-out. A lost match is left
        // alone, or the check below that its snakes are still stopped would mean nothing.
        if (success) world().stopBalls(false);
        step(kFrame, 30);
        events().keyReleased(kite::KeyCode::Back);
        step(kFrame, 30);
        EXPECT_FALSE(game->getIsPause());
        EXPECT_FALSE(find("img_pause")->isVisible());
        EXPECT_TRUE(find("panel_pause")->isVisible());
        EXPECT_TRUE(find("img_end")->isVisible());
        EXPECT_TRUE(find("btn_end_replay")->isVisibleInTree());
        if (!success) {
            EXPECT_TRUE(allSnakesStopped());
        }
    }
}

TEST_F(MatchTest, LeavingFromThePausePanelRecordsNothing) {
    clickButton("btn_set");
    clickButton("btn_pause_back");
    EXPECT_NE(dynamic_cast<MainLayer*>(sharedScene()->getChildByName("MainLayer")), nullptr);
    EXPECT_EQ(sharedScene()->getChildByName("GameLayer"), nullptr);
    EXPECT_EQ(DataManager::getInstance()->getPlayCount(), 0);
    // One more frame must run with MainLayer in place of the match. The game pointer is not used
    // after btn_pause_back, as its layer has left the scene.
    step();
}

TEST_F(MatchTest, ReplayBuildsAFreshMatchWhileTheOldOneStillExists) {
    releaseButton("btn_spitbody");
    step();
    ASSERT_EQ(world().balls().size(), 11u);
    step(kFrame, 3);
    GameLayer* old = game;
    clickButton("btn_pause_replay");
    auto* fresh = dynamic_cast<GameLayer*>(sharedScene()->getChildByName("GameLayer"));
    ASSERT_NE(fresh, nullptr);
    // Comparing the addresses tells the two apart only because the old layer still exists while
    // the new one is built; freed memory could be handed out again.
    EXPECT_NE(fresh, old);
    EXPECT_EQ(sharedScene()->getChildrenCount(), 1u);
    // The old world had 11 balls after the split and its clock had run for four steps, so 10 balls
    // and 10:00 can only come from a new match.
    EXPECT_EQ(fresh->getWorld().balls().size(), 10u);
    EXPECT_EQ(fresh->getClockText(), "10:00");
    EXPECT_EQ(DataManager::getInstance()->getPlayCount(), 0);
    // The fixture goes on with the new layer, so that nothing reaches for the replaced one through
    // game.
    game = fresh;
    step();
    EXPECT_EQ(fresh->getClockText(), "09:59");
}
