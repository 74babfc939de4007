#pragma once
// A small match played from a fixed seed with busy input, recorded as the live game records it,
// ending when the player's ball runs into the arena's edge.
#include <cmath>
#include "replay/ReplayRecorder.h"
#include "sim/World.h"

namespace replaytest {

struct RecordedMatch {
    replay::Replay replay;
    uint64_t finalHash = 0;
};

// Steers `turn` radians further every `every` steps, spits and pauses now and then; after `steps` steps
// heads straight for the left edge.
inline RecordedMatch recordMatch(long seed, int steps, int every = 10, float turn = 0.37f) {
    sim::MatchSetup setup;
    setup.randomState = kite::Rand48::fromSeed(seed).state();
    sim::World world(setup);
    replay::ReplayRecorder recorder(setup, sim::Mode::Classic, "test", 1700000000);
    std::vector<sim::Command> commands;
    for (int s = 0; !world.isOver() && s < 100000; ++s) {
        commands.clear();
        sim::Command c;
        c.steer = true;
        if (s < steps) {
            const float a = turn * static_cast<float>(s / every) + 0.001f * static_cast<float>(seed);
            c.direction = {std::cos(a), std::sin(a)};
            c.spit = s % 97 == 50;
            c.speedUp = s % 401 == 200;
        } else {
            c.direction = {-1.f, 0.f};
        }
        const int own = 1 + world.splitCount();
        for (int i = 0; i < own; ++i) commands.push_back(c);
        if (s == 120) commands.front().split = true;
        const bool paused = s >= 300 && s < 330;
        if (s == 300) {
            recorder.noteStopBalls(true);
            world.stopBalls(true);
        }
        if (s == 330) {
            recorder.noteStopBalls(false);
            world.stopBalls(false);
        }
        world.setPaused(paused);
        recorder.noteStep(commands, paused);
        world.step(commands);
    }
    recorder.finish(world);
    return {recorder.replay(), world.hash()};
}

} // namespace replaytest
