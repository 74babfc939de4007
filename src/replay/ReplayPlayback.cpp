/*
 * Checks a replay by playing it through, then lets a viewer step or jump in it. open builds a
 * world from the header, feeds it the recorded steps, keeps snapshots on the way and compares the
 * final hash; stepForward and seek do nothing until an open has succeeded. They move one live
 * world, with "at" as the next step to play and "run" as a cursor into the runs.
 */
#include "replay/ReplayPlayback.h"

#include <algorithm>

namespace replay {

sim::MatchSetup ReplayPlayback::setupOf(const Header& h) {
    sim::MatchSetup setup;
    setup.rules = sim::rulesFor(h.mode).value_or(sim::Rules{});
    setup.randomState = h.randomState;
    setup.playerSkin = h.skin;
    setup.playerName = h.nameIndex;
    return setup;
}

// Finds the last run starting at or before the step: runs of 3 and 2 steps start at 0 and 3, so
// step 2 is in run 0 and step 3 in run 1.
size_t ReplayPlayback::runOf(uint64_t step) const {
    auto it = std::upper_bound(runStart.begin(), runStart.end(), step);
    return it == runStart.begin() ? 0 : static_cast<size_t>(it - runStart.begin() - 1);
}

// stepForward makes the same calls in the same order; if the two differed, the viewer would see
// another match than the one checked.
void ReplayPlayback::play(sim::World& world, uint64_t step) {
    const StepInput& in = recorded.runs[runOf(step)].input;
    if (in.stopBalls >= 0) world.stopBalls(in.stopBalls == 1);
    world.setPaused(in.paused);
    world.step(in.commands);
}

bool ReplayPlayback::open(Replay replay, std::string& problem) {
    if (!sim::rulesFor(replay.header.mode)) {
        problem = "the replay is of a mode this game cannot play";
        return false;
    }
    recorded = std::move(replay);
    runStart.clear();
    uint64_t start = 0;
    for (const Run& r : recorded.runs) {
        runStart.push_back(start);
        start += r.steps;
    }
    if (start != recorded.summary.steps) {
        problem = "the replay is damaged (its steps do not add up)";
        return false;
    }
    snapshots.clear();
    sim::World world(setupOf(recorded.header));
    for (uint64_t s = 0; s < start; ++s) {
        // Taken before the step is played, so snapshot k is the world after k * kSnapshotEvery
        // steps.
        if (s % kSnapshotEvery == 0) snapshots.push_back(world.snapshot());
        play(world, s);
    }
    // Also gives a replay without steps its one snapshot.
    if (start % kSnapshotEvery == 0) snapshots.push_back(world.snapshot());
    if (world.hash() != recorded.summary.finalHash || !world.isOver()) {
        problem = "the replay does not play back to the match it recorded (made by a different build of the rules?)";
        return false;
    }
    live = std::make_unique<sim::World>(setupOf(recorded.header));
    at = 0;
    run = 0;
    return true;
}

void ReplayPlayback::stepForward() {
    if (!live || atEnd()) return;
    while (run + 1 < runStart.size() && runStart[run + 1] <= at) ++run;
    const StepInput& in = recorded.runs[run].input;
    if (in.stopBalls >= 0) live->stopBalls(in.stopBalls == 1);
    live->setPaused(in.paused);
    live->step(in.commands);
    ++at;
}

void ReplayPlayback::seek(uint64_t step) {
    if (!live) return;
    step = std::min(step, length());
    // Going back needs a snapshot, and a long way forward is shorter from one; a near target is
    // simply played to.
    if (step < at || step - at > kSnapshotEvery) {
        const size_t k = std::min(static_cast<size_t>(step / kSnapshotEvery), snapshots.size() - 1);
        live->restore(snapshots[k]);
        at = static_cast<uint64_t>(k) * kSnapshotEvery;
        // stepForward only moves the cursor forward, so it is set anew after a jump.
        run = runOf(at);
    }
    while (at < step) stepForward();
}

} // namespace replay
