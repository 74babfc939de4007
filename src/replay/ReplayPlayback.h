#pragma once
// Plays a replay through the world: forward a step at a time, or to any step at once. Opening
// plays the whole match once, to check that it ends as it was recorded and to keep a snapshot
// every few seconds, so that a seek re-simulates only from the nearest one.
#include <memory>
#include <string>
#include <vector>
#include "replay/Replay.h"
#include "sim/World.h"

namespace replay {

class ReplayPlayback {
public:
    static constexpr uint64_t kSnapshotEvery = 300;   // 5 s of match

    // False, with the problem in one line, when the replay cannot be played here or does not
    // play back to the state it was recorded to end in.
    bool open(Replay replay, std::string& problem);

    const Replay& replay() const { return recorded; }
    sim::World& world() { return *live; }
    const sim::World& world() const { return *live; }
    // Steps played so far, 0..length().
    uint64_t position() const { return at; }
    uint64_t length() const { return recorded.summary.steps; }
    bool atEnd() const { return at >= length(); }

    // One step; nothing at the end.
    void stepForward();
    // The world as it was after `step` steps (clamped to the match).
    void seek(uint64_t step);

private:
    static sim::MatchSetup setupOf(const Header& h);
    void play(sim::World& world, uint64_t step);
    size_t runOf(uint64_t step) const;

    Replay recorded;
    std::vector<uint64_t> runStart;   // the first step of every run
    std::vector<std::vector<uint8_t>> snapshots;   // after 0, every, 2 * every, ... steps
    std::unique_ptr<sim::World> live;
    uint64_t at = 0;
    size_t run = 0;   // the run of step `at`, kept while playing forward
};

} // namespace replay
