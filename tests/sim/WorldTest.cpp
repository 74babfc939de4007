// The match world through its interface: commands in, events and state out. Scenes are set up
// by reaching in (WorldAccess); everything is then stepped as a match steps.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

#include "pilot/Pilot.h"
#include "support/WorldAccess.h"

using worldtest::BallHandle;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Gives each test its own world from one seed, so no test sees what another did. Most scenes start
// with quiet(), free the balls they need, step, and then read the state and the events of that
// last step.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override { world = std::make_unique<sim::World>(pilot::seeded(11)); }

    BallHandle player() { return {world.get(), world->player()->key}; }
    BallHandle ai(size_t i) { return worldtest::aiBalls(*world).at(i); }

    // An empty arena: no food, every AI ball stopped far away along the top; only the player
    // (and what a test frees) moves.
    void quiet() {
        // stopBalls halts the player too, which is why it is freed again at the end. The nine AI
        // balls stand at x = 100, 350 and so on to 2100, far enough apart not to touch each other.
        sim::WorldAccess::clearFood(*world);
        world->stopBalls(true);
        float x = 100.f;
        for (BallHandle b : worldtest::aiBalls(*world)) {
            b->place({x, 2800.f});
            x += 250.f;
        }
        player()->ball().canMove = true;
    }
    // Undoes for one ball the stop made by quiet().
    void free(BallHandle b) { b->ball().canMove = true; }

    // Each step takes exactly one command. The default one asks for nothing, so the ball keeps its
    // heading and a running boost goes on.
    void step(const sim::Command& c = {}) { world->step({&c, 1}); }
    // Only the events of the last of these steps can be read afterwards.
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    // Searches the latest step's events only, so call it straight after the step in question.
    // Leaving out the ball, or passing kNoKey, matches an event of that kind for any ball.
    bool happened(sim::EventKind kind, sim::BallKey ball = sim::kNoKey) const {
        for (const sim::Event& e : world->events())
            if (e.kind == kind && (ball == sim::kNoKey || e.ball == ball)) return true;
        return false;
    }

    std::unique_ptr<sim::World> world;
};

} // namespace

TEST_F(WorldTest, AMatchStartsWithThePlayerNineAiBallsAndFourHundredFood) {
    const auto& balls = world->balls();
    ASSERT_EQ(balls.size(), 10u);
    EXPECT_EQ(world->foodCount(false), 400);
    EXPECT_EQ(world->foodCount(true), 0);
    const sim::Ball& p = balls[0];
    EXPECT_FALSE(p.ai);
    EXPECT_EQ(p.id, 0);
    EXPECT_EQ(p.score, 50);
    EXPECT_EQ(p.position, kite::Vec2(1696.f, 1472.f));
    EXPECT_EQ(p.length, 9);
    EXPECT_FLOAT_EQ(p.scale, 0.32f);
    // Seeded with the player's name, so a size of 10 at the end proves that the AI names differ
    // from each other and from the player's.
    std::set<int> names{p.nameIndex};
    for (size_t i = 1; i < balls.size(); ++i) {
        EXPECT_TRUE(balls[i].ai);
        EXPECT_EQ(balls[i].id, static_cast<int>(i));
        EXPECT_GE(balls[i].score, 0);
        EXPECT_LT(balls[i].score, 1000);
        names.insert(balls[i].nameIndex);
    }
    EXPECT_EQ(names.size(), 10u) << "nine AI names, none the player's";
    // The scroll holds the player's ball at a fixed point of the view: 1696 - 1184 = 512 and 1472
    // - 1184 = 288. One step up takes 3.5 from y and adds 3.5 to the scroll, so the sum stays the
    // same.
    EXPECT_EQ(world->scroll(), kite::Vec2(-1184.f, -1184.f));

    quiet();
    step();
    EXPECT_EQ(player()->getSnakeHeadPoint(), kite::Vec2(1696.f, 1472.f - 3.5f));
    EXPECT_EQ(world->scroll(), kite::Vec2(-1184.f, -1184.f + 3.5f));
}

// Angles are in radians; after is the heading expected once the given number of steps has run.
struct TurnCase {
    float from, target;
    int steps;
    float after;
};

class TurnTest : public WorldTest, public ::testing::WithParamInterface<TurnCase> {};

// Heading and target are set apart, so the turn happens in the steps and not in the setter.
TEST_P(TurnTest, TurningTakesTenDegreesAStepTheShortWayAndSnapsNearTheTarget) {
    const TurnCase& c = GetParam();
    quiet();
    player()->setSnakeDirection(c.from);
    player()->setTargetDirection(c.target);
    steps(c.steps);
    EXPECT_NEAR(player()->getSnakeDirection(), c.after, 1e-5f);
}

// Towards 85 degrees, eight steps reach 80; the 5 left are less than one turn, so the ninth lands
// on the target itself. From 0.05 to 6.2 the short way is 2π - 6.15, about 0.13, which is under
// the 0.17 of one step. For the opposite heading 35π/18 is 350 degrees, a turn of 10 downwards
// from 0.
INSTANTIATE_TEST_SUITE_P(
    Table, TurnTest,
    ::testing::Values(TurnCase{0.f, 85.f * kPi / 180.f, 1, 10.f * kPi / 180.f},
                      TurnCase{0.f, 85.f * kPi / 180.f, 8, 80.f * kPi / 180.f},
                      TurnCase{0.f, 85.f * kPi / 180.f, 9, 85.f * kPi / 180.f},
                      TurnCase{0.05f, 6.2f, 1, 6.2f},                 // across the seam at once
                      TurnCase{0.f, kPi, 1, 35.f * kPi / 18.f}));     // opposite: clockwise

TEST_F(WorldTest, BoostDoublesTheStepAndCostsThreeEveryThirteenSteps) {
    quiet();
    player()->setScore(10);
    sim::Command go;
    go.speedUp = true;
    step(go);
    EXPECT_TRUE(happened(sim::EventKind::BoostStarted));
    EXPECT_EQ(player()->getSpeedRate(), 2.f);
    const kite::Vec2 before = player()->getSnakeHeadPoint();
    // No speedUp in this command: a boost once started runs on by itself, and the ball covers 2 x
    // 3.5 = 7.
    step();
    EXPECT_NEAR(before.y - player()->getSnakeHeadPoint().y, 7.f, 1e-3f);
    steps(11);   // 13 boosted steps in all
    EXPECT_EQ(player()->getScore(), 7);
    // Three more charges take the score from 7 to 4 to 1, and the last finds only 1 point to take,
    // so the score stops at 0 and the boost ends.
    steps(13 * 3);
    EXPECT_EQ(player()->getScore(), 0);
    EXPECT_EQ(player()->getSpeedRate(), 1.f);
    // Nothing to pay: no boost.
    step(go);
    EXPECT_FALSE(happened(sim::EventKind::BoostStarted));
    EXPECT_EQ(player()->getSpeedRate(), 1.f);
}

// One meal and its outcome, starting from the player's opening score of 50 and length of 9.
struct EatCase {
    int kind;          // 1 ordinary, 2 big
    float score;       // what the food is worth
    int grow;          // the ball's grow speed
    int scoreAfter, lengthAfter;
};

class EatTest : public WorldTest, public ::testing::WithParamInterface<EatCase> {};

TEST_P(EatTest, EatingRaisesTheScoreAndGrowsThroughTheThresholds) {
    const EatCase& c = GetParam();
    quiet();
    player()->setGrowUp(c.grow == 5);
    // The ball moves up 3.5 before it eats, so the food is put where the head will be.
    const kite::Vec2 at = player()->getSnakeHeadPoint() + kite::Vec2(0.f, -3.5f);
    const sim::Food* f = sim::WorldAccess::addFoodAt(*world, c.kind, at);
    ASSERT_NE(f, nullptr);
    // The worth is set by hand so that the expected score does not hang on what the new food was
    // given.
    sim::WorldAccess::food(*world, f->key)->score = c.score;
    step();
    ASSERT_TRUE(happened(sim::EventKind::FoodEaten, player().getKey()));
    EXPECT_EQ(player()->getScore(), c.scoreAfter);
    EXPECT_EQ(player()->getLength(), c.lengthAfter);
    // Ordinary food is restocked elsewhere; big food is not.
    EXPECT_EQ(world->foodCount(false), c.kind == 1 ? 1 : 0);
}

// The gain is the worth times the grow speed: 50 + 3 x 1 = 53, 50 + 25 x 1 = 75 and 50 + 6 x 5 =
// 80.
INSTANTIATE_TEST_SUITE_P(Table, EatTest,
                         ::testing::Values(EatCase{1, 3.f, 1, 53, 13}, EatCase{2, 25.f, 1, 75, 34},
                                           EatCase{1, 6.f, 5, 80, 14}));

TEST_F(WorldTest, FoodIsEatenStrictlyInsideTheEatRadius) {
    quiet();
    // The eat radius is the ball's radius (0.32 x 32) plus 30; the ball moves 3.5 first.
    const kite::Vec2 head = player()->getSnakeHeadPoint() + kite::Vec2(0.f, -3.5f);
    // 10.24 + 30 = 40.24. One food lies at just that distance and must stay; the other lies 0.01
    // nearer and must go, which pins the comparison as strict.
    const float reach = 0.32f * 32.f + 30.f;
    const sim::Food* out = sim::WorldAccess::addFood(*world, 2, head + kite::Vec2(reach, 0.f));
    const sim::Food* in = sim::WorldAccess::addFood(*world, 2, head + kite::Vec2(-(reach - 0.01f), 0.f));
    ASSERT_TRUE(out && in);
    // The keys are copied before the step, since the eaten food is gone after it and its pointer
    // must not be used.
    const sim::FoodKey outKey = out->key, inKey = in->key;
    step();
    EXPECT_NE(world->findFood(outKey), nullptr);
    bool eaten = false;
    for (const sim::Event& e : world->events()) eaten = eaten || (e.kind == sim::EventKind::FoodEaten && e.food == inKey);
    EXPECT_TRUE(eaten);
}

// The two scores, which ball moves into the other, and who should die of it.
struct ContactCase {
    int playerScore, aiScore;
    bool aiRunsIntoPlayer;   // whose step finds the contact
    bool playerDies;
};

class ContactTest : public WorldTest, public ::testing::WithParamInterface<ContactCase> {};

// Only one ball moves in each case, so it is known whose pass finds the contact: the player going
// up into a ball 20 above, or the AI ball going up from 20 below a halted player.
TEST_P(ContactTest, TheLowerScoreDiesAndOnTiesTheFinderSurvives) {
    const ContactCase& c = GetParam();
    quiet();
    BallHandle p = player();
    BallHandle a = ai(0);
    p->setScore(c.playerScore);
    a->setScore(c.aiScore);
    const kite::Vec2 at = p->getSnakeHeadPoint();
    if (c.aiRunsIntoPlayer) {
        p->ball().canMove = false;
        a->place(at + kite::Vec2(0.f, 20.f));
        // Heading and target are both set to straight up, since y grows downwards; with a
        // different target the ball would turn away from its line.
        a->setSnakeDirection(3.f * kPi / 2.f);
        a->setTargetDirection(3.f * kPi / 2.f);
        free(a);
    } else {
        a->place(at + kite::Vec2(0.f, -20.f));
    }
    // Read before the step, because an AI ball that dies is removed and can no longer be asked.
    const sim::BallKey aiKey = a.getKey();
    const int aiId = a->getSnakeId();
    const int aiName = a->getNameIndex();
    step();
    ASSERT_TRUE(happened(sim::EventKind::BallsTouched));
    EXPECT_EQ(world->isLost(), c.playerDies);
    EXPECT_EQ(p->getIsAlive(), !c.playerDies);
    // The player's ball stays readable after its death, unlike an AI ball, and the lost match
    // halts every ball.
    if (c.playerDies) {
        EXPECT_EQ(a->getKillNum(), 1);
        for (const sim::Ball& b : world->balls()) EXPECT_FALSE(b.canMove);
    } else {
        EXPECT_EQ(p->getKillNum(), 1);
        EXPECT_EQ(world->findBall(aiKey), nullptr);
        // Replaced at once under the same id and name, and its ball turned into big food.
        int replacements = 0;
        // The spawn event names the new ball in ball and the one it replaces in other, which ties
        // the replacement to this death.
        for (const sim::Event& e : world->events())
            if (e.kind == sim::EventKind::BallSpawned && e.other == aiKey) {
                ++replacements;
                EXPECT_EQ(world->findBall(e.ball)->id, aiId);
                EXPECT_EQ(world->findBall(e.ball)->nameIndex, aiName);
            }
        EXPECT_EQ(replacements, 1);
        EXPECT_EQ(worldtest::aiBalls(*world).size(), 9u);
    }
}

// The two ties differ only in the finder: at 50 to 50 the AI ball dies when the player runs into
// it, and the player dies when the AI ball does the running. With unequal scores the lower one
// dies whoever moves.
INSTANTIATE_TEST_SUITE_P(Table, ContactTest,
                         ::testing::Values(ContactCase{50, 10, false, false}, ContactCase{10, 50, false, true},
                                           ContactCase{50, 50, false, false}, ContactCase{50, 50, true, true},
                                           ContactCase{10, 50, true, true}, ContactCase{50, 10, true, false}));

// The scores are 10 against 500 with the AI ball as finder, a contact that kills the player when
// no shield runs.
TEST_F(WorldTest, WhileTheShieldRunsNoContactKillsThePlayersBalls) {
    quiet();
    BallHandle p = player();
    BallHandle a = ai(0);
    p->setScore(10);
    a->setScore(500);
    sim::Command shield;
    shield.shield = true;
    step(shield);
    ASSERT_TRUE(p->getIsShielded());
    // A bigger AI ball runs into the shielded player: its pass finds the contact.
    p->ball().canMove = false;
    a->place(p->getSnakeHeadPoint() + kite::Vec2(0.f, 20.f));
    a->setSnakeDirection(3.f * kPi / 2.f);
    a->setTargetDirection(3.f * kPi / 2.f);
    free(a);
    step();
    EXPECT_TRUE(happened(sim::EventKind::BallsTouched));
    EXPECT_TRUE(p->getIsAlive());
    EXPECT_FALSE(world->isOver());
    // Neither ball dies of the touch, so no kill is counted for the bigger one.
    EXPECT_EQ(a->getKillNum(), 0);
    // The shield still lets the ball eat.
    const sim::Food* f = sim::WorldAccess::addFood(*world, 2, p->getSnakeHeadPoint());
    ASSERT_NE(f, nullptr);
    const int score = p->getScore();
    // The player was halted for the contact and has to be freed again before this step. Food at
    // its head is still well within reach after a move of 3.5.
    free(p);
    step();
    EXPECT_GT(p->getScore(), score);
}

// Starts at x = 11 heading left, so that the first step, to 7.5, already brings the ball into the
// margin.
TEST_F(WorldTest, ThePlayersBallDiesOnceAtTheMarginAndEveryBallStops) {
    quiet();
    player()->place({11.f, 1440.f});
    player()->setSnakeDirection(kPi);
    player()->setTargetDirection(kPi);
    step();
    ASSERT_TRUE(world->isLost());
    int edgeDeaths = 0;
    for (const sim::Event& e : world->events()) edgeDeaths += e.kind == sim::EventKind::BallDied && e.death == sim::Death::Edge;
    EXPECT_EQ(edgeDeaths, 1);
    EXPECT_TRUE(happened(sim::EventKind::MatchEnded));
    EXPECT_FALSE(world->results().success);
    // The match ended on its first step, so not one whole second was survived.
    EXPECT_EQ(world->results().survivalSeconds, 0);
    steps(10);
    // Sees the last of the ten steps: the dead ball lying in the margin is not reported as dying
    // again.
    EXPECT_FALSE(happened(sim::EventKind::BallDied));
}

// 36000 steps make 600 seconds at 60 steps a second. Stopping one step short first shows that the
// end comes neither early nor late. The player is halted so that no edge or ball ends the match
// sooner.
TEST_F(WorldTest, TheMatchEndsAsASuccessAfterExactlyTenMinutesOfSteps) {
    quiet();
    player()->ball().canMove = false;
    steps(36000 - 1);
    EXPECT_FALSE(world->isOver());
    EXPECT_EQ(world->stepsLeft(), 1);
    step();
    ASSERT_TRUE(world->isOver());
    EXPECT_TRUE(happened(sim::EventKind::MatchEnded));
    EXPECT_TRUE(world->results().success);
    EXPECT_EQ(world->results().survivalSeconds, 600);
    EXPECT_EQ(world->results().coins, 1);
}

struct EdgeCase {
    kite::Vec2 at;
    float heading;
};

class EdgeTest : public WorldTest, public ::testing::WithParamInterface<EdgeCase> {};

// Checks the target and not the heading, because the ball turns only ten degrees a step and may
// still be far from it.
TEST_P(EdgeTest, AnAiBallTurnsStraightAwayFromTheNearestEdge) {
    quiet();
    BallHandle a = ai(0);
    a->setLength(18);   // scale 0.5: an edge margin of 64
    a->place(GetParam().at);
    free(a);
    player()->ball().canMove = false;
    step();
    EXPECT_FLOAT_EQ(a->getTargetDirection(), GetParam().heading);
}

// The arena is 2880 wide and high, so each ball is 20 to 40 from one edge, inside the margin of
// 64, and far from the others. The headings lead right, left, up and down, in that order.
INSTANTIATE_TEST_SUITE_P(Table, EdgeTest,
                         ::testing::Values(EdgeCase{{30.f, 1440.f}, 0.f}, EdgeCase{{2850.f, 1440.f}, 3.1415927f},
                                           EdgeCase{{1440.f, 2840.f}, 4.712389f},
                                           EdgeCase{{1440.f, 20.f}, 1.5707964f}));

TEST_F(WorldTest, ASplitOffBallStartsAheadWithThePlayersIdAndNameAndPassesThroughIt) {
    quiet();
    sim::Command split;
    split.steer = true;
    split.direction = {1.f, 0.f};
    step(split);   // the steering direction is taken in the tick
    split.split = true;
    step(split);
    ASSERT_EQ(world->splitCount(), 1);
    BallHandle s = worldtest::splitBalls(*world)[0];
    EXPECT_EQ(s->getSnakeId(), 0);
    EXPECT_EQ(s->getNameIndex(), player()->getNameIndex());
    // The new ball takes over the player's id and name but starts with no score of its own.
    EXPECT_EQ(s->getScore(), 0);
    // Same id: the player's ball crossing it causes nothing.
    s->place(player()->getSnakeHeadPoint());
    steps(3);
    EXPECT_FALSE(world->isOver());
}

// The 700 steps bring the pilot's shield, spit and boost commands into the past of the snapshot,
// so it is taken from a match in full run and not from a fresh one.
TEST_F(WorldTest, ARestoredSnapshotStepsExactlyAsTheOriginal) {
    for (int i = 0; i < 700; ++i) {
        const sim::Command c = pilot::play(*world);
        step(c);
    }
    const std::vector<uint8_t> bytes = world->snapshot();
    // Built from another seed, so whatever restore failed to take from the bytes, the random state
    // included, would show as a difference.
    sim::World copy(pilot::seeded(99));
    ASSERT_TRUE(copy.restore(bytes));
    EXPECT_EQ(copy.hash(), world->hash());
    EXPECT_EQ(copy.snapshot(), bytes);
    for (int i = 0; i < 2000; ++i) {
        // The command is worked out from one world and given to both. Comparing hashes at every
        // step stops the test at the first step where they part.
        const sim::Command c = pilot::play(*world);
        step(c);
        copy.step({&c, 1});
        ASSERT_EQ(copy.hash(), world->hash()) << "step " << i;
    }
    // The hash sees a change of state.
    const uint64_t h = world->hash();
    player()->setScore(player()->getScore() + 1);
    EXPECT_NE(world->hash(), h);
}

// Tries bytes cut short, one byte too many, a changed first byte and no bytes at all. The hash is
// compared once after all four, so none of them may have left a trace.
TEST_F(WorldTest, BytesThatAreNotASnapshotAreRefusedAndChangeNothing) {
    const std::vector<uint8_t> good = world->snapshot();
    const uint64_t h = world->hash();
    std::vector<uint8_t> truncated(good.begin(), good.end() - 7);
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    std::vector<uint8_t> wrongMagic = good;
    wrongMagic[0] ^= 0xff;
    for (const auto* bytes : {&truncated, &longer, &wrongMagic}) EXPECT_FALSE(world->restore(*bytes));
    EXPECT_FALSE(world->restore({}));
    EXPECT_EQ(world->hash(), h);
}

// Two worlds stepped in turn would disturb each other if they shared any changing state, such as
// one random generator. Each must therefore end with the hash it reaches when run by itself.
TEST(TwoWorlds, SteppedSideBySideEachGivesWhatItGivesAlone) {
    auto alone = [](long seed) {
        sim::World w(pilot::seeded(seed));
        for (int i = 0; i < 3000; ++i) {
            const sim::Command c = pilot::play(w);
            w.step({&c, 1});
        }
        return w.hash();
    };
    const uint64_t a = alone(1), b = alone(2);
    sim::World x(pilot::seeded(1)), y(pilot::seeded(2));
    for (int i = 0; i < 3000; ++i) {
        const sim::Command cx = pilot::play(x);
        x.step({&cx, 1});
        const sim::Command cy = pilot::play(y);
        y.step({&cy, 1});
    }
    EXPECT_EQ(x.hash(), a);
    EXPECT_EQ(y.hash(), b);
    // Without this, a hash that came out the same for every match would pass the two checks above.
    EXPECT_NE(a, b);
}

// Sets the nearer centre against the smaller gap. With radius 10.24 for the turning ball, the gaps
// are 40 - 10.24 - 10.24 = 19.52 and 70 - 10.24 - 45.44 = 14.32, so a choice by centres alone
// would pick the wrong ball.
TEST_F(WorldTest, AnAiBallTurnsAwayFromTheBallWithTheLeastRoomBetween) {
    quiet();
    player()->ball().canMove = false;
    BallHandle a = ai(0), near = ai(1), far = ai(2);
    for (BallHandle b : {a, near, far}) b->setScore(100);
    // The small ball, listed first, is 40 points away centre to centre and leaves 19.5 between
    // the balls; the big one is 70 away but leaves only 14.3. Both are within the danger gap.
    far->setLength(64);   // scale 1.42, radius 45.4
    near->setLength(9);   // radius 10.24
    const kite::Vec2 at{1440.f, 1440.f};
    a->spawnAt(at);
    a->setSnakeDirection(0.f);
    a->setTargetDirection(0.f);
    // The extra 3.5 in x allows for the ball's own step to the right, so the distances hold at the
    // moment it looks around.
    near->spawnAt(at + kite::Vec2(3.5f, 40.f));        // above the head after its step
    far->spawnAt(at + kite::Vec2(3.5f + 70.f, 0.f));   // ahead of it
    free(a);
    step();
    // Away from the ball ahead (heading π), not from the one above (heading 3π/2).
    EXPECT_NEAR(a->getTargetDirection(), kPi, 1e-4f);
}

TEST_F(WorldTest, ASnapshotOfAWorldNoStepCouldRunIsRefused) {
    // Rules that would divide by zero, and a ball named outside the 40 names.
    sim::MatchSetup broken = pilot::seeded(4);
    // The snapshot is written by a world itself, so its form is right and only the values in it
    // can be the reason for refusal.
    broken.rules.stepsPerSecond = 0;
    EXPECT_FALSE(world->restore(sim::World(broken).snapshot()));
    sim::World named(pilot::seeded(4));
    sim::WorldAccess::balls(named)[3].nameIndex = 99;
    EXPECT_FALSE(world->restore(named.snapshot()));
    // Every byte spoiled in turn: refused with the world unchanged, or taken and stepped.
    const std::vector<uint8_t> good = sim::World(pilot::seeded(5)).snapshot();
    const uint64_t h = world->hash();
    int taken = 0;
    // Takes every 97th byte, which spreads the samples over the snapshot and keeps the run short.
    // The XOR with a value other than zero makes sure that the byte really changes.
    for (size_t at = 0; at < good.size(); at += 97) {
        std::vector<uint8_t> bad = good;
        bad[at] = static_cast<uint8_t>(bad[at] ^ 0xA5);
        // Has the same seed as the fixture's world, which is still as it started, so h is also the
        // hash this one must keep after a refusal.
        sim::World w(pilot::seeded(11));
        if (!w.restore(bad)) {
            ASSERT_EQ(w.hash(), h);
            continue;
        }
        ++taken;
        // A changed byte may still give a valid world, say another score. Such a world must pass
        // its own check and run for a few steps.
        EXPECT_TRUE(w.isSane());
        for (int i = 0; i < 5; ++i) {
            const sim::Command c = pilot::play(w);
            w.step({&c, 1});
        }
    }
    // If every spoiled snapshot were refused, the stepping above would never have been tried.
    EXPECT_GT(taken, 0);
}
