// The match screen on a room: the arena's pictures, the board and the end panel follow what the
// client sees, stepped frame by frame with a room over the fake link.
#include <gtest/gtest.h>
#include "match/GameLayer.h"
#include "online/FakeLink.h"
#include "screen/SceneManager.h"
#include "support/MainSceneEnvironment.h"
#include "world/SnakeMap.h"
#include "world/SnakeSprite.h"

namespace {

using namespace online;

class OnlineMatchTest : public gametest::MainSceneEnvironment {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(useFreshProfile("online-match"));
        gametest::useGeneratedResources();
        resetDirector();
        recordAudio();
        ASSERT_NO_FATAL_FAILURE(runMainScene());
    }
    // One frame of the screen with the room's step before it.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            link.step();
            step(1);
        }
    }
    // A full room: more balls than the board has rows, so names come and go on it.
    testing_online::FakeLink link{6, 1, 7, 20};
};

TEST_F(OnlineMatchTest, TheArenaShowsEveryBallTheClientSeesAndTheBoardOnlyTheRoomsTopTen) {
    GameLayer* match = GameLayer::createOnlineLayer(std::make_unique<OnlineClient>(
        [this] { return link.connect(); }, net::Hello{.intent = net::Intent::CreatePrivate, .name = 4}));
    ASSERT_NE(match, nullptr);
    SceneManager::getInstance()->addLayer(match);
    frames(1800);
    ASSERT_EQ(match->getOnline()->status(), OnlineStatus::Playing);
    const sim::World& w = match->getWorld();
    ASSERT_NE(w.player(), nullptr);
    EXPECT_EQ(w.player()->nameIndex, 4);
    // Every ball of the mirror has its picture, where the mirror has it.
    int pictures = 0;
    for (const sim::Ball& b : w.balls()) {
        SnakeSprite* s = match->getSnakeMap()->findBall(b.key);
        ASSERT_NE(s, nullptr) << "ball " << b.key;
        EXPECT_LT(s->getSnakeHead()->getPosition().distance(b.position), 0.5f) << "ball " << b.key;
        ++pictures;
    }
    int listed = 0;
    for (const sim::Ball& b : link.room().world().balls()) listed += b.listed && b.alive ? 1 : 0;
    EXPECT_EQ(pictures, listed);
    // The board's visible rows are the room's top ten, each once.
    const auto& board = match->getOnline()->state().view()->board;
    ASSERT_FALSE(board.empty());
    int shown = 0;
    for (int n = 1; n <= 40; ++n) {
        kite::Sprite* row = match->getRankSprite(n);
        if (!row || !row->isVisible()) continue;
        ++shown;
        const bool listed = std::any_of(board.begin(), board.begin() + std::min<size_t>(10, board.size()),
                                        [n](const net::BoardRow& r) { return r.name == n; });
        EXPECT_TRUE(listed) << "name " << n << " is on no row of the board";
    }
    EXPECT_GT(shown, 0);
    EXPECT_LE(shown, 10);
    EXPECT_FALSE(match->isLifePanelShown());
}

} // namespace
