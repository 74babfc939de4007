// The match screen on a room: the arena's pictures, the board and the end panel follow what the
// client sees, stepped frame by frame with a room over the fake link.
#include <gtest/gtest.h>
#include "match/ChallengeHud.h"
#include "match/GameLayer.h"
#include "online/FakeLink.h"
#include "screen/SceneManager.h"
#include "sim/Camera.h"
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

struct RoomRulesCase {
    const char* name;
    sim::Rules rules;
    bool challengeHud;
};

// The screen takes the room's rules from its answer: a Classic room is drawn with Classic's
// camera (no zoom, the ball's picture four times its contact radius) and HUD (no minimap, no
// kill feed), a Challenge room with Challenge's.
TEST_F(OnlineMatchTest, TheRoomsRulesChooseTheCameraAndTheHud) {
    const RoomRulesCase cases[] = {
        {"classic", sim::Rules::classic(), false},
        {"challenge", sim::Rules::challengeRules(), true},
    };
    // The rooms outlive the screens on them (a screen leaving says goodbye to its room).
    std::vector<std::unique_ptr<testing_online::FakeLink>> rooms;
    for (const RoomRulesCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing_online::FakeLink& room = *rooms.emplace_back(std::make_unique<testing_online::FakeLink>(6, 1, 7, 8, c.rules));
        GameLayer* match = GameLayer::createOnlineLayer(std::make_unique<OnlineClient>(
            [&room] { return room.connect(); }, net::Hello{.intent = net::Intent::CreatePrivate, .name = 4}));
        ASSERT_NE(match, nullptr);
        SceneManager::getInstance()->addLayer(match);
        for (int i = 0; i < 240; ++i) {
            room.step();
            step(1);
        }
        ASSERT_EQ(match->getOnline()->status(), OnlineStatus::Playing);
        const sim::World& w = match->getWorld();
        EXPECT_EQ(w.isChallenge(), c.rules.isChallenge());
        EXPECT_EQ(match->getChallengeHud() != nullptr, c.challengeHud);
        const sim::Ball* own = w.player();
        ASSERT_NE(own, nullptr);
        const SnakeMap* map = match->getSnakeMap();
        const SnakeSprite* sprite = map->findBall(own->key);
        ASSERT_NE(sprite, nullptr);
        // The own ball sits at the screen's middle, drawn at the size the mode draws it.
        const kite::Vec2 onScreen = map->convertToWorldSpace(sprite->getSnakeHead()->getPosition());
        EXPECT_NEAR(onScreen.x, sim::Camera::kScreenWidth / 2.f, 1.f);
        EXPECT_NEAR(onScreen.y, sim::Camera::kScreenHeight / 2.f, 1.f);
        const float drawnRadius = sprite->getSnakeHead()->getScale() * 128.f * map->getScale();
        const float expected = c.rules.isChallenge() ? own->radius() * sim::Camera::zoomFor(own->radius(), c.rules)
                                                     : own->radius() * 4.f;
        EXPECT_NEAR(drawnRadius, expected, expected * 0.05f);
        if (!c.rules.isChallenge()) {
            EXPECT_FLOAT_EQ(map->getScale(), 1.f);
        }
        SceneManager::getInstance()->addLayer(SceneManager::getInstance()->createScreen("MainLayer"));
        step(2);
    }
}

} // namespace
