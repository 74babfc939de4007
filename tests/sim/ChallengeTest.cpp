// Challenge's own rules: contacts by cover, size from score both ways, speed from size, the
// fair start, walls, bots replaced, and a snapshot that steps on as the original.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "pilot/Pilot.h"
#include "sim/Camera.h"
#include "sim/ChallengeFormulas.h"
#include "support/WorldAccess.h"

using worldtest::BallHandle;

namespace {

sim::MatchSetup challengeSetup(long seed) {
    sim::MatchSetup setup = pilot::seeded(seed);
    setup.rules = sim::Rules::challengeRules();
    return setup;
}

class ChallengeTest : public ::testing::Test {
protected:
    void SetUp() override { world = std::make_unique<sim::World>(challengeSetup(11)); }

    const sim::ChallengeTuning& tuning() const { return world->rules().challenge; }
    BallHandle player() { return {world.get(), world->player()->key}; }
    std::vector<BallHandle> bots() { return worldtest::aiBalls(*world); }

    // An empty arena: no food, every bot stopped along the top, nobody guarded; only the
    // player moves.
    void clearArena() {
        sim::WorldAccess::clearFood(*world);
        world->stopBalls(true);
        float x = 100.f;
        for (BallHandle b : bots()) {
            b->place({x, 2700.f});
            b->ball().score = 20;
            b->ball().scale = sim::challengeScale(20, tuning());
            b->ball().guard = 0.f;
            b->ball().guardFading = false;
            x += 170.f;
        }
        player()->ball().guard = 0.f;
        player()->ball().guardFading = false;
        player()->ball().canMove = true;
        sim::WorldAccess::refresh(*world);
    }
    void setScore(BallHandle b, int score) {
        b->ball().score = score;
        b->ball().scale = sim::challengeScale(score, tuning());
        sim::WorldAccess::refresh(*world);
    }
    void step(const sim::Command& c = {}) { world->step({&c, 1}); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    bool died(sim::BallKey key) const {
        for (const sim::Event& e : world->events())
            if (e.kind == sim::EventKind::BallDied && e.ball == key) return true;
        return false;
    }

    std::unique_ptr<sim::World> world;
};

// ---------------------------------------------------------------- contact

struct ContactCase {
    const char* name;
    int playerScore;
    int botScore;
    float gap;          // centre to centre, as a share of the bigger radius
    int winner;         // 0 nobody, 1 the player, 2 the bot
};

class ChallengeContactTest : public ChallengeTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(ChallengeContactTest, TheBiggerBallWinsOnlyByCoveringTheCentre) {
    const ContactCase& c = GetParam();
    clearArena();
    BallHandle bot = bots().front();
    setScore(player(), c.playerScore);
    setScore(bot, c.botScore);
    const float bigger = std::max(player()->ball().radius(), bot->ball().radius());
    // The player stands still facing away (one step of a stopped ball does not move it), the
    // bot is put beside it and takes one step towards it.
    world->stopBalls(true);
    bot->ball().canMove = true;
    player()->place({1440.f, 1440.f});
    bot->ball().direction = bot->ball().target = 3.1415927f;   // towards -x, i.e. the player
    const float speed = sim::challengeSpeed(bot->ball().radius(), tuning()) * sim::Ball::kStepLength;
    bot->place({1440.f + c.gap * bigger + speed, 1440.f});
    bot->ball().minX = bot->ball().maxX = bot->ball().position.x;
    sim::WorldAccess::refresh(*world);
    const sim::BallKey p = player().getKey();
    const sim::BallKey b = bot.getKey();
    step();
    EXPECT_EQ(died(p), c.winner == 2) << c.name;
    EXPECT_EQ(died(b), c.winner == 1) << c.name;
    if (c.winner == 1) {
        EXPECT_GT(world->player()->score, c.playerScore) << "the winner takes a share of the loser's score";
        EXPECT_EQ(world->player()->kills, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChallengeContactTest,
    ::testing::Values(ContactCase{"bot clearly bigger, centre covered", 60, 400, 0.6f, 2},
                      ContactCase{"player clearly bigger, centre covered", 400, 60, 0.6f, 1},
                      ContactCase{"bigger but only overlapping, centre not covered", 60, 400, 1.05f, 0},
                      ContactCase{"equal sizes never eat", 200, 200, 0.2f, 0},
                      ContactCase{"a little bigger is not enough", 200, 215, 0.2f, 0}),
    [](const ::testing::TestParamInfo<ContactCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(ChallengeTest, AGuardedBallIsNotEatenAndItsGuardEndsOnlyOutsideBiggerBalls) {
    clearArena();
    BallHandle bot = bots().front();
    setScore(player(), 60);
    setScore(bot, 900);
    player()->place({1440.f, 1440.f});
    bot->place({1440.f, 1440.f});
    player()->ball().guard = 0.1f;
    player()->ball().guardFading = true;
    sim::WorldAccess::refresh(*world);
    steps(12);   // the guard's time is over, but the bot still covers the ball
    ASSERT_FALSE(world->isOver());
    EXPECT_TRUE(player()->ball().guarded());
    // Out of the bot's reach the guard ends, and nothing eats the ball there.
    steps(60);
    ASSERT_GT(player()->getSnakeHeadPoint().distance(bot->getSnakeHeadPoint()), bot->ball().radius());
    EXPECT_FALSE(player()->ball().guarded());
    EXPECT_FALSE(world->isOver());
}

// ---------------------------------------------------------------- growth, speed and spending

TEST_F(ChallengeTest, SizeFollowsTheScoreBothWays) {
    // A table of scores: the radius grows with the score and never beyond its cap.
    const int scores[] = {0, 10, 60, 250, 1000, 5000, 100000};
    float last = 0.f;
    for (int s : scores) {
        const float r = sim::challengeRadius(s, tuning());
        EXPECT_GT(r, last) << s;
        EXPECT_LE(r, tuning().maxRadius);
        last = r;
    }
    EXPECT_FLOAT_EQ(sim::challengeRadius(100000, tuning()), tuning().maxRadius);

    clearArena();
    setScore(player(), 200);
    const float before = player()->ball().radius();
    sim::Command boost;
    boost.speedUp = true;
    step(boost);
    steps(60);
    EXPECT_LT(player()->getScore(), 200) << "boosting pays out of the score";
    EXPECT_LT(player()->ball().radius(), before) << "and the ball shrinks with it";

    sim::Command ahead;
    ahead.steer = true;
    ahead.direction = {1.f, 0.f};
    step(ahead);
    const int beforeSpit = player()->getScore();
    const float radiusBeforeSpit = player()->ball().radius();
    sim::Command spit;
    spit.spit = true;
    step(spit);
    EXPECT_EQ(player()->getScore(), beforeSpit - tuning().spitPrice);
    EXPECT_LT(player()->ball().radius(), radiusBeforeSpit);

    // Eating grows it again.
    const int beforeMeal = player()->getScore();
    const float radiusBeforeMeal = player()->ball().radius();
    ASSERT_NE(sim::WorldAccess::addFoodAt(*world, 1, player()->getSnakeHeadPoint()), nullptr);
    step();
    EXPECT_GT(player()->getScore(), beforeMeal);
    EXPECT_GT(player()->ball().radius(), radiusBeforeMeal);
}

TEST_F(ChallengeTest, SplittingHalvesTheScoreAndLosingASplitOffDoesNotEndTheMatch) {
    clearArena();
    setScore(player(), 400);
    player()->place({1440.f, 1440.f});
    sim::Command split;
    split.steer = true;
    split.direction = {1.f, 0.f};
    step(split);
    split.steer = false;
    split.split = true;
    step(split);
    ASSERT_EQ(world->splitCount(), 1);
    const sim::Ball& off = *std::find_if(world->balls().begin(), world->balls().end(),
                                         [](const sim::Ball& b) { return !b.ai && !b.leader; });
    EXPECT_FALSE(off.ai);
    EXPECT_EQ(off.score + world->player()->score, 400);
    EXPECT_NEAR(off.radius(), sim::challengeRadius(200, tuning()), 0.01f);

    // A big bot eats the split-off far from the player: the player's own ball plays on.
    BallHandle splitOff{world.get(), off.key};
    splitOff->place({2200.f, 1440.f});
    BallHandle bot = bots().front();
    setScore(bot, 5000);
    bot->place({2200.f, 1440.f});
    bot->ball().canMove = true;
    sim::WorldAccess::refresh(*world);
    step();
    EXPECT_EQ(world->splitCount(), 0);
    EXPECT_FALSE(world->isOver());
}

TEST_F(ChallengeTest, BiggerBallsAreSlower) {
    // A table of sizes: each step is shorter than the last, within the bounds.
    float last = 1e9f;
    for (int s : {0, 60, 300, 1500, 8000}) {
        const float v = sim::challengeSpeed(sim::challengeRadius(s, tuning()), tuning());
        EXPECT_LT(v, last) << s;
        EXPECT_GE(v, tuning().minSpeed);
        EXPECT_LE(v, tuning().maxSpeed);
        last = v;
    }
    // In the world: one step of a small and of a big ball.
    for (int s : {40, 3000}) {
        clearArena();
        setScore(player(), s);
        player()->place({1440.f, 1440.f});
        player()->ball().direction = player()->ball().target = 0.f;
        const kite::Vec2 from = player()->getSnakeHeadPoint();
        step();
        const float moved = player()->getSnakeHeadPoint().distance(from);
        EXPECT_NEAR(moved, sim::challengeSpeed(player()->ball().radius(), tuning()) * sim::Ball::kStepLength, 1e-3f)
            << s;
    }
}

TEST_F(ChallengeTest, TheEdgeIsAWallNotADeath) {
    clearArena();
    player()->place({100.f, 1440.f});
    player()->ball().direction = player()->ball().target = 3.1415927f;   // straight at the left edge
    sim::WorldAccess::refresh(*world);
    steps(200);
    EXPECT_FALSE(world->isOver());
    EXPECT_GE(player()->getSnakeHeadPoint().x, 0.f);
    EXPECT_LT(player()->getSnakeHeadPoint().x, player()->ball().radius());
}

// ---------------------------------------------------------------- the fair start

TEST(ChallengeStartTest, EverySeedStartsFairly) {
    for (long seed = 1; seed <= 40; ++seed) {
        const sim::World w(challengeSetup(seed));
        const sim::Rules& rules = w.rules();
        const sim::Ball& p = *w.player();
        ASSERT_EQ(w.balls().size(), static_cast<size_t>(1 + rules.aiBalls)) << seed;
        EXPECT_FALSE(p.ai);
        EXPECT_FLOAT_EQ(p.guard, rules.challenge.spawnGuard);
        for (const sim::Ball& b : w.balls()) {
            if (&b == &p) continue;
            if (b.score > p.score) {
                EXPECT_GE(b.position.distance(p.position), rules.challenge.spawnClearance) << seed;
            }
        }
        // Facing the middle.
        const kite::Vec2 toMiddle = kite::Vec2(rules.arenaSize / 2, rules.arenaSize / 2) - p.position;
        const kite::Vec2 facing{std::cos(p.direction), std::sin(p.direction)};
        EXPECT_GT(facing.x * toMiddle.x + facing.y * toMiddle.y, 0.99f * toMiddle.length()) << seed;
        // The view starts on the ball.
        EXPECT_FLOAT_EQ(w.scroll().x, 512.f - p.position.x);
        EXPECT_FLOAT_EQ(w.scroll().y, 288.f - p.position.y);
    }
}

TEST(ChallengeStartTest, TheStartShieldLastsThreeSeconds) {
    for (long seed = 1; seed <= 10; ++seed) {
        sim::World w(challengeSetup(seed));
        const sim::Command none;
        for (int i = 0; i < 179; ++i) w.step({&none, 1});
        ASSERT_FALSE(w.isOver()) << seed;
        EXPECT_TRUE(w.player()->guarded()) << "seed " << seed << " just before 3 s";
        w.step({&none, 1});
        w.step({&none, 1});
        // Ends on time unless a bigger ball covers it (then it ends once clear).
        bool covered = false;
        for (const sim::Ball& b : w.balls())
            if (b.ai && b.alive && b.radius() > w.player()->radius() &&
                b.position.distance(w.player()->position) < b.radius())
                covered = true;
        if (!covered) {
            EXPECT_FALSE(w.player()->guarded()) << "seed " << seed << " just after 3 s";
        }
    }
}

TEST(ChallengeStartTest, AGuardedPlayerLivesThroughItsGuardAndBotsAreReplaced) {
    for (long seed = 1; seed <= 10; ++seed) {
        sim::World w(challengeSetup(seed));
        const size_t balls = w.balls().size();
        const sim::Command none;
        for (int i = 0; i < 60 * 60 && !w.isOver(); ++i) {
            w.step({&none, 1});
            if (i < 180) {
                EXPECT_FALSE(w.isLost()) << "seed " << seed << " step " << i;
            }
            if (!w.isOver()) {
                const auto bots = std::count_if(w.balls().begin(), w.balls().end(),
                                                [](const sim::Ball& b) { return b.ai && !b.piece; });
                EXPECT_EQ(static_cast<size_t>(bots) + 1, balls);
            }
        }
    }
}

TEST(ChallengeStartTest, CameraKeepsThePlayersBallInItsBand) {
    const sim::Rules rules = sim::Rules::challengeRules();
    for (int score : {0, 60, 300, 2000, 20000}) {
        sim::Ball b;
        b.scale = sim::challengeScale(score, rules.challenge);
        const float zoom = sim::Camera::zoomFor(b.radius(), rules);
        const float share = 2.f * sim::Camera::drawnRadius(b, rules) * zoom / sim::Camera::kScreenHeight;
        EXPECT_GE(share, sim::Camera::kMinShare - 1e-4f) << score;
        EXPECT_LE(share, sim::Camera::kMaxShare + 1e-4f) << score;
    }
    EXPECT_FLOAT_EQ(sim::Camera::zoomFor(100.f, sim::Rules::classic()), 1.f);
}

// ---------------------------------------------------------------- bots and snapshots

TEST(ChallengeBotsTest, BotsHuntFleeAndSprintInAMatch) {
    sim::World w(challengeSetup(5));
    std::set<uint8_t> intents;
    int boosts = 0, aiDeaths = 0;
    for (int i = 0; i < 60 * 120 && !w.isOver(); ++i) {
        const sim::Command c = pilot::play(w);
        w.step({&c, 1});
        for (const sim::Ball& b : w.balls())
            if (b.ai) intents.insert(b.intent);
        for (const sim::Event& e : w.events()) {
            if (e.kind == sim::EventKind::BoostStarted && e.ball != w.player()->key) ++boosts;
            if (e.kind == sim::EventKind::BallDied && e.ball != w.player()->key) ++aiDeaths;
        }
    }
    EXPECT_TRUE(intents.count(static_cast<uint8_t>(sim::BotIntent::Hunt)));
    EXPECT_TRUE(intents.count(static_cast<uint8_t>(sim::BotIntent::Flee)));
    EXPECT_TRUE(intents.count(static_cast<uint8_t>(sim::BotIntent::Graze)));
    EXPECT_GT(boosts, 15);
    EXPECT_GT(aiDeaths, 0);
}

TEST(ChallengeBotsTest, EveryBotDashesOnItsFirstLookWhateverItsScore) {
    sim::World w(challengeSetup(3));
    std::vector<BallHandle> bots = worldtest::aiBalls(w);
    // One bot too small for an ordinary sprint.
    bots.front()->ball().score = w.rules().challenge.boostMinScore - 10;
    bots.front()->ball().scale = sim::challengeScale(bots.front()->ball().score, w.rules().challenge);
    sim::WorldAccess::refresh(w);
    // By slot: a bot eaten before its first look is replaced, and the newcomer dashes instead.
    std::set<int> dashed;
    const sim::Command none;
    for (int i = 0; i < 60; ++i) {   // longer than the slowest bot's first look
        w.step({&none, 1});
        for (const sim::Event& e : w.events()) {
            if (e.kind != sim::EventKind::BoostStarted) continue;
            for (const sim::Ball& b : w.balls())
                if (b.key == e.ball) dashed.insert(b.id);
        }
    }
    for (const sim::Ball& b : w.balls()) {
        if (b.ai) {
            EXPECT_TRUE(dashed.count(b.id)) << "bot " << b.id;
        }
    }
}

// Which balls a big bot hunts: those there from the start at once, a newcomer only after its grace.
struct QuarryCase {
    const char* name;
    bool joinedLater;
    int ageSeconds;
    bool hunted;
};

class ChallengeQuarryTest : public ChallengeTest, public ::testing::WithParamInterface<QuarryCase> {};

TEST_P(ChallengeQuarryTest, ABotHuntsOnlyBallsPastTheirNewcomersGrace) {
    const QuarryCase& c = GetParam();
    // Some time into the match (only 5 s for a bot there from the start), everyone but the player
    // standing still.
    const uint64_t now = 60 * (c.joinedLater ? 25 : 5);
    clearArena();
    steps(static_cast<int>(now));
    player()->place({300.f, 300.f});
    BallHandle hunter = bots()[0];
    BallHandle quarry = bots()[1];
    setScore(hunter, 500);
    setScore(quarry, 100);
    hunter->ball().canMove = true;
    hunter->place({1440.f, 1440.f});
    quarry->place({1440.f + hunter->ball().radius() + quarry->ball().radius() + 150.f, 1440.f});
    hunter->ball().direction = hunter->ball().target = 0.f;
    hunter->ball().thinkIn = 1;
    hunter->ball().boostReadyAt = std::numeric_limits<uint64_t>::max();   // chases, does not split
    sim::WorldAccess::setBornAt(*world, quarry.getKey(),
                                c.joinedLater ? now - static_cast<uint64_t>(60 * c.ageSeconds) : 0);
    sim::WorldAccess::refresh(*world);
    step();
    EXPECT_EQ(hunter->ball().intent == static_cast<uint8_t>(sim::BotIntent::Hunt), c.hunted) << c.name;
    EXPECT_EQ(hunter->ball().quarry == quarry.getKey(), c.hunted) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChallengeQuarryTest,
    ::testing::Values(QuarryCase{"there from the start", false, 0, true},
                      QuarryCase{"joined a moment ago", true, 1, false},
                      QuarryCase{"joined just inside the grace", true, 19, false},
                      QuarryCase{"joined past the grace", true, 24, true}),
    [](const auto& info) {
        std::string n = info.param.name;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

// How a bot meets the player's ball coming straight at it: a newcomer it could eat is given
// way to, an old hand is hunted, a bigger player is fled from.
struct MeetingCase {
    const char* name;
    int playerAgeSeconds;
    int playerScore;
    int botScore;
    sim::BotIntent intent;     // what the bot settles on first
    bool playerLives;          // after four seconds on that course
};

class ChallengeMeetingTest : public ChallengeTest, public ::testing::WithParamInterface<MeetingCase> {};

TEST_P(ChallengeMeetingTest, ABotGivesWayToANewcomerOnlyWhileItIsNew) {
    const MeetingCase& c = GetParam();
    clearArena();
    world->stopBalls(true);
    steps(60 * 40);   // the world's clock past every grace
    const uint64_t now = 60 * 40;
    BallHandle bot = bots().front();
    setScore(player(), c.playerScore);
    setScore(bot, c.botScore);
    sim::WorldAccess::setBornAt(*world, player().getKey(), now - static_cast<uint64_t>(60 * c.playerAgeSeconds));
    // Head on: the player runs along +x at the bot, which faces it.
    player()->ball().canMove = true;
    player()->place({900.f, 1440.f});
    player()->ball().direction = player()->ball().target = 0.f;
    bot->ball().canMove = true;
    bot->place({900.f + 150.f + player()->ball().radius() + bot->ball().radius(), 1440.f});
    bot->ball().direction = bot->ball().target = 3.1415927f;
    bot->ball().thinkIn = 1;
    bot->ball().boostReadyAt = std::numeric_limits<uint64_t>::max();   // runs and chases, does not split
    sim::WorldAccess::refresh(*world);
    step();
    EXPECT_EQ(bot->ball().intent, static_cast<uint8_t>(c.intent)) << c.name;
    for (int i = 0; i < 240 && !world->isOver(); ++i) step();
    EXPECT_EQ(!world->isLost(), c.playerLives) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChallengeMeetingTest,
    ::testing::Values(MeetingCase{"newcomer", 5, 60, 400, sim::BotIntent::GiveWay, true},
                      MeetingCase{"newcomer a little smaller than the bot", 5, 60, 70, sim::BotIntent::GiveWay, true},
                      MeetingCase{"player past its grace", 30, 60, 400, sim::BotIntent::Hunt, false},
                      MeetingCase{"newcomer bigger than the bot", 5, 400, 60, sim::BotIntent::Flee, true}),
    [](const auto& info) {
        std::string n = info.param.name;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

TEST_F(ChallengeTest, ABotSplitsAtQuarryHalfOfItCanEatAndTheHalvesJoinAgain) {
    clearArena();
    BallHandle bot = bots().front();
    setScore(bot, 500);
    setScore(player(), 60);
    // The player's ball is an old hand (no newcomer's grace) standing close in front of the bot.
    sim::WorldAccess::setBornAt(*world, player().getKey(), 0);
    for (int i = 0; i < 60 * 30; ++i) step();   // past the grace and the start guard
    world->stopBalls(true);
    bot->ball().canMove = true;
    player()->place({1440.f, 1440.f});
    bot->place({1440.f + bot->ball().radius() + player()->ball().radius() + 60.f, 1440.f});
    bot->ball().direction = bot->ball().target = 3.1415927f;
    bot->ball().thinkIn = 1;
    bot->ball().courage = 1.f;
    bot->ball().boostReadyAt = 1;   // has had its opening dash, rested
    sim::WorldAccess::refresh(*world);
    step();
    const auto pieces = [&] {
        return std::count_if(world->balls().begin(), world->balls().end(), [](const sim::Ball& b) { return b.piece; });
    };
    ASSERT_EQ(pieces(), 1) << "the bot threw half of itself";
    const sim::Ball& piece = *std::find_if(world->balls().begin(), world->balls().end(), [](const sim::Ball& b) { return b.piece; });
    EXPECT_EQ(piece.score + bot->getScore(), 500);
    EXPECT_EQ(piece.id, bot->getSnakeId());
    // Later the halves join again, and the bot is whole (the player's ball kept out of it).
    world->stopBalls(false);
    player()->ball().canMove = false;
    player()->ball().guard = 1e6f;
    sim::WorldAccess::refresh(*world);
    bool merged = false;
    for (int i = 0; i < 60 * 20 && !merged; ++i) {
        step();
        for (const sim::Event& e : world->events()) merged = merged || e.kind == sim::EventKind::BallsMerged;
    }
    EXPECT_TRUE(merged);
    EXPECT_EQ(pieces(), 0);
    EXPECT_FALSE(world->isOver());
}

TEST(ChallengeBotsTest, ARestoredChallengeWorldStepsAsTheOriginal) {
    sim::World a(challengeSetup(3));
    for (int i = 0; i < 900; ++i) {
        const sim::Command c = pilot::play(a);
        a.step({&c, 1});
    }
    sim::World b(pilot::seeded(99));   // a Classic world takes the Challenge state over
    ASSERT_TRUE(b.restore(a.snapshot()));
    EXPECT_TRUE(b.isChallenge());
    for (int i = 0; i < 900; ++i) {
        const sim::Command c = pilot::play(a);
        a.step({&c, 1});
        b.step({&c, 1});
    }
    EXPECT_EQ(a.hash(), b.hash());

    // Challenge balls grow past Classic's biggest size: such a world is still a sound one.
    sim::World big(challengeSetup(4));
    sim::Ball& giant = sim::WorldAccess::balls(big)[1];
    giant.score = 20000;
    giant.scale = sim::challengeScale(giant.score, big.rules().challenge);
    ASSERT_GT(giant.scale, sim::Ball::kMaxScale);
    sim::WorldAccess::refresh(big);
    EXPECT_TRUE(big.isSane());
    sim::World back(pilot::seeded(1));
    EXPECT_TRUE(back.restore(big.snapshot()));
    EXPECT_EQ(back.hash(), big.hash());

    // A Challenge snapshot with a number no match could hold is refused, the world unchanged.
    sim::World bad(challengeSetup(3));
    sim::WorldAccess::balls(bad).front().position.x = std::numeric_limits<float>::quiet_NaN();
    const uint64_t before = b.hash();
    EXPECT_FALSE(b.restore(bad.snapshot()));
    EXPECT_EQ(b.hash(), before);
}

} // namespace
