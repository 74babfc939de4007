// The fixed-step clock and the frames that run several steps: a second of play is a second of
// real time at any display rate.
#include <cmath>
#include "core_fixture.h"
#include "engine/app/FixedStepClock.h"
#include "engine/scene/Scheduler.h"

namespace kite::test {
namespace {

struct RateCase {
    double hz;
    double jitter;   // share of a display tick each tick is early or late, alternating
};

class FixedStepRateTest : public ::testing::TestWithParam<RateCase> {};

TEST_P(FixedStepRateTest, TenSecondsOfTicksRunSixHundredSteps) {
    const RateCase c = GetParam();
    FixedStepClock clock(1.0 / 60.0, 4);
    const double tick = 1.0 / c.hz;
    const int ticks = static_cast<int>(std::lround(10.0 * c.hz));
    long steps = 0;
    int most = 0;
    for (int i = 0; i < ticks; ++i) {
        const double late = (i % 2 == 0 ? 1.0 : -1.0) * c.jitter * tick;
        // Jitter moves a tick, not the clock: an early tick makes the next one late.
        const double dt = tick + (i == 0 ? late : 2.0 * late);
        const int n = clock.advance(dt);
        steps += n;
        most = std::max(most, n);
    }
    EXPECT_NEAR(static_cast<double>(steps), 600.0, 1.0) << c.hz << " Hz";
    // No frame runs more steps than its time calls for (a 30 Hz frame two, faster ones one).
    EXPECT_LE(most, static_cast<int>(std::ceil(60.0 / c.hz + 0.5)));
}

INSTANTIATE_TEST_SUITE_P(Displays, FixedStepRateTest,
                         ::testing::Values(RateCase{30, 0.0}, RateCase{45, 0.0}, RateCase{60, 0.0}, RateCase{90, 0.0},
                                           RateCase{120, 0.0}, RateCase{144, 0.0}, RateCase{60, 0.1},
                                           RateCase{59.5, 0.05}, RateCase{144, 0.1}, RateCase{30, 0.1}));

TEST(FixedStepClockTest, SteadySixtyHertzTicksRunOneStepEach) {
    FixedStepClock clock(1.0 / 60.0, 4);
    // Ticks a little early and late around 60 Hz never run zero then two.
    const double ticks[] = {0.0160, 0.0173, 0.0162, 0.0171, 0.0166, 0.0158, 0.0175};
    for (double t : ticks) EXPECT_EQ(clock.advance(t), 1) << t;
}

TEST(FixedStepClockTest, AStallRunsAtMostTheCapAndOwesNothingAfterwards) {
    FixedStepClock clock(1.0 / 60.0, 4);
    EXPECT_EQ(clock.advance(2.0), 4);
    EXPECT_EQ(clock.advance(1.0 / 60.0), 1);
    EXPECT_EQ(clock.advance(-1.0), 0);
    EXPECT_EQ(clock.advance(NAN), 0);
    clock.advance(0.01);
    clock.reset();
    EXPECT_EQ(clock.advance(0.005), 0);
}

class MultiStepFrameTest : public CoreTest {};

TEST_F(MultiStepFrameTest, AFrameRunsItsStepsWithTheStepLengthAndOneHook) {
    int hooks = 0;
    std::vector<float> updates;
    director().setFrameHook([&](uint64_t) { ++hooks; });
    Node* n = addNode();
    n->schedule([&](float dt) { updates.push_back(dt); }, 0.f, "count");
    const uint64_t before = director().getTotalSteps();
    director().stepFrame(kFrame, 3);
    EXPECT_EQ(hooks, 1);
    ASSERT_EQ(updates.size(), 3u);
    for (float dt : updates) EXPECT_FLOAT_EQ(dt, kFrame);
    EXPECT_EQ(director().getTotalSteps(), before + 3);

    // A tick that owes no step: input and the queue run, the game stands still.
    bool queued = false;
    director().getMainThreadQueue().post([&] { queued = true; });
    director().stepFrame(kFrame, 0);
    EXPECT_EQ(hooks, 2);
    EXPECT_TRUE(queued);
    EXPECT_EQ(updates.size(), 3u);
    EXPECT_EQ(director().getTotalSteps(), before + 3);
}

TEST_F(MultiStepFrameTest, ASceneReplacedInOneStepRunsTheNextStep) {
    RefPtr<Scene> next = Scene::create();
    int oldSteps = 0, newSteps = 0;
    addNode()->schedule([&](float) {
        ++oldSteps;
        director().replaceScene(next.get());
    }, 0.f, "old");
    auto* child = Node::create();
    next->addChild(child);
    child->schedule([&](float) { ++newSteps; }, 0.f, "new");
    director().stepFrame(kFrame, 3);
    EXPECT_EQ(director().getRunningScene(), next.get());
    EXPECT_EQ(oldSteps, 1);
    EXPECT_EQ(newSteps, 2);
}

TEST_F(MultiStepFrameTest, EndingTheRunStopsTheFramesSteps) {
    int steps = 0;
    addNode()->schedule([&](float) {
        ++steps;
        director().end();
    }, 0.f, "end");
    director().stepFrame(kFrame, 4);
    EXPECT_EQ(steps, 1);
}

} // namespace
} // namespace kite::test
