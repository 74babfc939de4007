// Replays: the size of a busy ten-minute match's file, the time to open one (it is played
// through once, to check it and to keep its snapshots) and the time to seek to any point.
#include <benchmark/benchmark.h>

#include <cmath>
#include "replay/ReplayFormat.h"
#include "replay/ReplayPlayback.h"
#include "replay/ReplayRecorder.h"

namespace {

// A whole ten-minute match that ends by time: the stick turned to a new direction every
// `every` steps (a sweep, and back towards the centre near the edge), a spit every 4 s, the
// shield all along.
replay::Replay tenMinutes(int every) {
    sim::MatchSetup setup;
    setup.randomState = kite::Rand48::fromSeed(9).state();
    sim::World world(setup);
    replay::ReplayRecorder rec(setup, sim::Mode::Classic, "bench", 0);
    std::vector<sim::Command> commands;
    float a = 0.f;
    kite::Vec2 direction(1.f, 0.f);
    for (int s = 0; !world.isOver(); ++s) {
        sim::Command c;
        c.steer = true;
        if (s % every == 0) {
            a += 0.21f;
            const kite::Vec2 toCentre = kite::Vec2(1440.f, 1440.f) - world.player()->position;
            // Home when far out, so that the ball lives the whole match.
            direction = toCentre.length() > 900.f ? toCentre * (1.f / toCentre.length())
                                                  : kite::Vec2(std::cos(a), std::sin(a));
        }
        c.direction = direction;
        c.spit = s % 240 == 0;
        // The shield, taken again as it runs out, keeps the ball alive to the clock's end.
        c.shield = s % 3000 == 0;
        commands.assign(static_cast<size_t>(1 + world.splitCount()), c);
        rec.noteStep(commands, false);
        world.step(commands);
    }
    rec.finish(world);
    return rec.replay();
}

void BM_BusyMatchFileBytes(benchmark::State& state) {
    const replay::Replay r = tenMinutes(static_cast<int>(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = replay::encode(r).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["steps"] = static_cast<double>(r.summary.steps);
    state.counters["won"] = r.summary.success ? 1 : 0;
}
// A new direction every 6, 15 and 30 steps (10, 4 and 2 a second).
BENCHMARK(BM_BusyMatchFileBytes)->Arg(6)->Arg(15)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_OpenTenMinuteReplay(benchmark::State& state) {
    const replay::Replay r = tenMinutes(15);
    for (auto _ : state) {
        replay::ReplayPlayback p;
        std::string problem;
        if (!p.open(r, problem)) state.SkipWithError(problem.c_str());
    }
}
BENCHMARK(BM_OpenTenMinuteReplay)->Unit(benchmark::kMillisecond);

// The worst seek: backwards to just before the next snapshot, so that a whole snapshot period
// is played after the restore; spread over the match.
void BM_SeekAnywhere(benchmark::State& state) {
    replay::ReplayPlayback p;
    std::string problem;
    if (!p.open(tenMinutes(15), problem)) {
        state.SkipWithError(problem.c_str());
        return;
    }
    uint64_t k = 0;
    for (auto _ : state) {
        const uint64_t to = (k * 7919 % (p.length() / replay::ReplayPlayback::kSnapshotEvery)) *
                                replay::ReplayPlayback::kSnapshotEvery +
                            replay::ReplayPlayback::kSnapshotEvery - 1;
        p.seek(p.length());
        p.seek(to);
        benchmark::DoNotOptimize(p.world().hash());
        ++k;
    }
}
BENCHMARK(BM_SeekAnywhere)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
