#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "match/MatchFixture.h"
#include "match/ReplayControls.h"
#include "screen/SaveNotice.h"
#include "world/SnakeMap.h"

namespace {

namespace fs = std::filesystem;

class ReplayViewerTest : public matchtest::MatchTest {
protected:
    // Steers the player's ball left, now and then elsewhere, until it reaches the arena's edge.
    void loseByTheEdge() {
        JoyStick* stick = game->getJoyStick();
        ASSERT_NE(stick, nullptr);
        for (int f = 0; f < 3000 && !game->getIsGameOver(); ++f) {
            stick->pushToRim(f % 90 < 60 ? kite::Vec2(-1.f, 0.f) : kite::Vec2(-1.f, 0.7f));
            if (f == 40) releaseButton("btn_addSpeed");
            step();
        }
        ASSERT_TRUE(game->isMatchLost());
    }

    GameLayer* viewer() { return dynamic_cast<GameLayer*>(matchtest::sharedScene()->getChildByName(GameLayer::kWatchName)); }
};

TEST_F(ReplayViewerTest, AnEndedMatchIsKeptAndWatchedToTheSameEnd) {
    ASSERT_NO_FATAL_FAILURE(loseByTheEdge());
    const std::string kept = game->getKeptReplay();
    ASSERT_FALSE(kept.empty());
    EXPECT_TRUE(fs::exists(fs::path(profileDir) / "replays" / kept));
    const uint64_t endHash = world().hash();

    clickButton("btn_end_watch");
    GameLayer* v = viewer();
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(v->isWatching());
    EXPECT_EQ(v->getPlayback()->replay().summary.finalHash, endHash);
    // The match's own screen stays under the viewer, over.
    EXPECT_TRUE(game->getIsGameOver());

    const uint64_t length = v->getPlayback()->length();
    step(matchtest::kFrame, 30);
    EXPECT_EQ(v->getPlayback()->position(), 30u);
    EXPECT_EQ(v->getClockText(), "09:59");
    v->watchChangeSpeed(10);   // clamped at the top: 8x
    EXPECT_EQ(v->getWatchSpeed(), 8.f);
    while (!v->getPlayback()->atEnd()) step();
    EXPECT_EQ(v->getWorld().hash(), endHash);
    EXPECT_FALSE(v->isWatchPlaying());

    // Back to a point: the map shows every ball the world has there, and the HUD its score.
    v->watchSeek(length / 2);
    EXPECT_EQ(v->getPlayback()->position(), length / 2);
    int pictures = 0;
    for (const sim::Ball& b : v->getWorld().balls())
        if (v->getSnakeMap()->findBall(b.key)) ++pictures;
    EXPECT_EQ(pictures, static_cast<int>(v->getWorld().balls().size()));
    EXPECT_EQ(v->getScore(), v->getWorld().shownScore());

    // Following another ball puts it at the screen's centre.
    v->watchFollowNext();
    const sim::Ball* followed = v->getWorld().findBall(v->getFollowed());
    ASSERT_NE(followed, nullptr);
    EXPECT_TRUE(followed->ai);
    const kite::Vec2 centre = v->getSnakeMap()->convertToWorldSpace(followed->position);
    EXPECT_NEAR(centre.x, 512.f, 0.5f);
    EXPECT_NEAR(centre.y, 288.f, 0.5f);

    // The profile is the match's alone: watching writes nothing.
    const int played = DataManager::getInstance()->getPlayCount();
    v->watchSeek(length);
    step();
    EXPECT_EQ(DataManager::getInstance()->getPlayCount(), played);

    v->leaveWatch();
    EXPECT_EQ(viewer(), nullptr);
    EXPECT_EQ(matchtest::sharedScene()->getChildByName("GameLayer"), game);
}

TEST_F(ReplayViewerTest, TheTimelineSeeksWhereItIsTouchedAndKeysWorkTheViewer) {
    ASSERT_NO_FATAL_FAILURE(loseByTheEdge());
    clickButton("btn_end_watch");
    GameLayer* v = viewer();
    ASSERT_NE(v, nullptr);
    const uint64_t length = v->getPlayback()->length();
    const kite::Vec2 quarter(ReplayControls::kBarLeft + ReplayControls::kBarWidth / 4.f, ReplayControls::kBarY);
    events().touchBegan(4, quarter);
    events().touchEnded(4, quarter);
    EXPECT_NEAR(static_cast<double>(v->getPlayback()->position()), length / 4.0, 1.0);

    events().keyReleased(kite::KeyCode::Space);
    EXPECT_FALSE(v->isWatchPlaying());
    const uint64_t at = v->getPlayback()->position();
    step(matchtest::kFrame, 10);
    EXPECT_EQ(v->getPlayback()->position(), at);
    events().keyReleased(kite::KeyCode::Left);
    EXPECT_EQ(v->getPlayback()->position(), at > 300 ? at - 300 : 0);
    events().keyReleased(kite::KeyCode::Down);
    EXPECT_EQ(v->getWatchSpeed(), 0.5f);
    events().keyReleased(kite::KeyCode::Space);
    step(matchtest::kFrame, 10);
    EXPECT_EQ(v->getPlayback()->position(), (at > 300 ? at - 300 : 0) + 5);
    // Escape leaves the viewer, and only the viewer: the ended match's panel is still up.
    events().keyReleased(kite::KeyCode::Escape);
    EXPECT_EQ(viewer(), nullptr);
    EXPECT_FALSE(game->getIsPause());
}

TEST_F(ReplayViewerTest, AStoreThatCannotKeepTheReplayLogsAndShowsTheNotice) {
    // A file where the replays folder should be.
    std::ofstream(fs::path(profileDir) / "replays") << "in the way";
    ASSERT_NO_FATAL_FAILURE(loseByTheEdge());
    EXPECT_TRUE(game->getKeptReplay().empty());
    EXPECT_NE(matchtest::sharedScene()->getChildByName(SaveNotice::kName), nullptr);
    int lines = 0;
    for (const std::string& line : kite::recentLogLines(50))
        if (line.find("the replay of this match could not be kept") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
    // The match itself is counted as ever.
    EXPECT_EQ(DataManager::getInstance()->getPlayCount(), 1);
}

} // namespace
