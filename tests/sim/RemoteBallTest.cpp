// Balls steered from outside the world, as online rooms use them.
#include <gtest/gtest.h>
#include <cmath>
#include "sim/World.h"

namespace {

// The rules come in by value, so the caller's set keeps its own host and bot settings. The fixed
// seed makes each world built from the same rules start alike.
sim::World roomWorld(sim::Rules rules) {
    rules.hostBall = false;
    rules.aiBalls = 19;
    sim::MatchSetup setup;
    setup.rules = rules;
    setup.randomState = kite::Rand48::fromSeed(21).state();
    return sim::World(setup);
}

int remoteCount(const sim::World& w) {
    int n = 0;
    for (const sim::Ball& b : w.balls()) n += b.listed && b.remote;
    return n;
}

TEST(RemoteBall, AWorldWithAHostBallTakesNone) {
    sim::World w(sim::MatchSetup{});
    EXPECT_EQ(w.joinRemote(3, 2), sim::kNoKey);
    EXPECT_TRUE(w.player()->leader);
}

// Runs under both rule sets. The remote ball may be killed by a bot along the way, so it is looked
// up afresh and its movement is checked only if it is still there.
TEST(RemoteBall, ARoomWorldHasNoLeaderAndSteersItsRemoteBalls) {
    for (const sim::Rules& rules : {sim::Rules::classic(), sim::Rules::challengeRules()}) {
        sim::World w = roomWorld(rules);
        for (const sim::Ball& b : w.balls()) EXPECT_FALSE(b.leader);
        EXPECT_EQ(w.botCount(), 19);
        const sim::BallKey key = w.joinRemote(5, 3);
        ASSERT_NE(key, sim::kNoKey);
        sim::Command c;
        c.steer = true;
        c.direction = {0.f, -1.f};   // up
        ASSERT_TRUE(w.steerRemote(key, c));
        const float before = w.findBall(key) ? w.findBall(key)->position.y : 0.f;
        for (int i = 0; i < 40 && w.findBall(key); ++i) {
            w.steerRemote(key, c);
            w.step({});
        }
        if (const sim::Ball* b = w.findBall(key)) {
            EXPECT_LT(b->position.y, before) << "rules " << static_cast<int>(rules.mode);
            EXPECT_NEAR(b->target, sim::World::headingOf({0.f, -1.f}), 1e-4f);
        }
        // A bot cannot be steered from outside.
        EXPECT_FALSE(w.steerRemote(w.balls().front().key, c));
    }
}

TEST(RemoteBall, ADeadRemoteBallIsNotReplacedAndBotsCanMakeRoom) {
    sim::Rules rules = sim::Rules::classic();
    sim::World w = roomWorld(rules);
    const sim::BallKey key = w.joinRemote(5, 3);
    sim::Command c;
    c.steer = true;
    c.direction = {1.f, 0.f};
    bool died = false;
    for (int i = 0; i < 2000 && !died; ++i) {
        w.steerRemote(key, c);
        w.step({});
        // The event list covers the latest step, so a death must be looked for after each one.
        for (const sim::Event& e : w.events()) died |= e.kind == sim::EventKind::BallDied && e.ball == key;
    }
    ASSERT_TRUE(died);
    // A dead remote ball leaves the world altogether: its key finds nothing and no ball takes its
    // place, while the bots stay at 19.
    EXPECT_EQ(w.findBall(key), nullptr);
    EXPECT_EQ(remoteCount(w), 0);
    EXPECT_EQ(w.botCount(), 19);
    EXPECT_FALSE(w.isOver());   // nobody's death ends a room's match
    // The removal is counted after a further step, 19 to 18, whereas addBot below shows in the
    // count at once.
    ASSERT_TRUE(w.removeBall(w.balls().back().key));
    w.step({});
    EXPECT_EQ(w.botCount(), 18);
    w.addBot();
    EXPECT_EQ(w.botCount(), 19);
}

TEST(RemoteBall, ARoomWorldRestoresItsRemoteBalls) {
    sim::World w = roomWorld(sim::Rules::challengeRules());
    w.joinRemote(5, 3);
    for (int i = 0; i < 30; ++i) w.step({});
    sim::World copy = roomWorld(sim::Rules::challengeRules());
    ASSERT_TRUE(copy.restore(w.snapshot()));
    EXPECT_EQ(copy.hash(), w.hash());
    // Compared with the source world and not with 1, because the remote ball may have died within
    // the 30 steps.
    EXPECT_EQ(remoteCount(copy), remoteCount(w));
}

} // namespace
