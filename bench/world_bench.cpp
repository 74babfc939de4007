// The match world alone (the simulation library, nothing drawn): one step of the classic world
// (the player, nine AI balls, 400 food), the same with 10 and 100 times the food and with 100
// balls, a whole
// ten-minute match, how many whole matches one core runs in a minute, a snapshot and a hash.
#include <benchmark/benchmark.h>

#include "pilot/Pilot.h"
#include "sim/World.h"

namespace {

sim::MatchSetup setupWith(int food, int aiBalls, long seed) {
    sim::MatchSetup setup = pilot::seeded(seed);
    setup.rules.seedFood = food;
    setup.rules.aiBalls = aiBalls;
    return setup;
}

void runSteps(benchmark::State& state, int food, int aiBalls) {
    sim::World world(setupWith(food, aiBalls, 20240611));
    for (auto _ : state) {
        const sim::Command c = pilot::circleCentre(world);
        world.step({&c, 1});
        if (world.isOver()) {
            state.PauseTiming();
            world = sim::World(setupWith(food, aiBalls, static_cast<long>(world.stepCount())));
            state.ResumeTiming();
        }
    }
    state.counters["balls"] = static_cast<double>(world.balls().size());
}

void BM_WorldStep(benchmark::State& state) { runSteps(state, 400, 9); }
void BM_WorldStep_Food10x(benchmark::State& state) { runSteps(state, 4000, 9); }
void BM_WorldStep_Food100x(benchmark::State& state) { runSteps(state, 40000, 9); }
void BM_WorldStep_100Balls(benchmark::State& state) { runSteps(state, 400, 99); }

// A whole match: ten minutes unless the player dies first (then the steps are fewer).
void BM_WholeMatch(benchmark::State& state) {
    long seed = 1;
    double steps = 0;
    for (auto _ : state) {
        sim::World world(setupWith(400, 9, seed++));
        while (!world.isOver()) {
            const sim::Command c = pilot::circleCentre(world);
            world.step({&c, 1});
        }
        steps += static_cast<double>(world.stepCount());
        benchmark::DoNotOptimize(world.hash());
    }
    state.counters["steps_per_match"] = steps / static_cast<double>(state.iterations());
    state.counters["matches_per_minute"] =
        benchmark::Counter(60.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Snapshot(benchmark::State& state) {
    sim::World world(setupWith(400, 9, 3));
    for (int i = 0; i < 600; ++i) world.step({});
    for (auto _ : state) benchmark::DoNotOptimize(world.snapshot());
}

void BM_Hash(benchmark::State& state) {
    sim::World world(setupWith(400, 9, 3));
    for (int i = 0; i < 600; ++i) world.step({});
    for (auto _ : state) benchmark::DoNotOptimize(world.hash());
}

} // namespace

BENCHMARK(BM_WorldStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldStep_Food10x)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldStep_Food100x)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldStep_100Balls)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeMatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Snapshot)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Hash)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
