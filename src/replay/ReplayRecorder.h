#pragma once
// Keeps what a live match gives its world, step by step, so that the match can be saved as a
// replay when it ends.
#include <span>
#include "replay/Replay.h"
#include "replay/ReplayFormat.h"
#include "sim/World.h"

namespace replay {

class ReplayRecorder {
public:
    ReplayRecorder(const sim::MatchSetup& setup, sim::Mode mode, std::string gameVersion, int64_t date);

    // Before World::stopBalls: the call goes with the next step.
    void noteStopBalls(bool stop) { pendingStop = stop ? 1 : 0; }
    // Before World::step, with the same commands and the world's pause flag.
    void noteStep(std::span<const sim::Command> commands, bool paused);
    // After the step that ended the match: the results and the state it ended in.
    void finish(const sim::World& world);

    bool finished() const { return done; }
    // More steps than a replay may hold (a match left paused for hours): nothing is kept.
    bool tooLong() const { return recorded.summary.steps > kMaxRecordedSteps || overflow; }
    static constexpr uint64_t kMaxRecordedSteps = kMaxSteps;
    const Replay& replay() const { return recorded; }

private:
    Replay recorded;
    StepInput scratch;
    int8_t pendingStop = -1;
    bool done = false;
    bool overflow = false;
    uint64_t noted = 0;
};

} // namespace replay
