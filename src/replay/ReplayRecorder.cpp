/*
 * Builds one Replay in order: the constructor fills the header, each noted step is appended to the
 * runs, and finish adds the results, the step count and the world's hash. Steps noted after
 * finish, or once the limit is passed, are ignored.
 */
#include "replay/ReplayRecorder.h"

namespace replay {

ReplayRecorder::ReplayRecorder(const sim::MatchSetup& setup, sim::Mode mode, std::string gameVersion, int64_t date) {
    Header& h = recorded.header;
    h.mode = mode;
    h.gameVersion = std::move(gameVersion);
    h.randomState = setup.randomState;
    h.skin = setup.playerSkin;
    h.nameIndex = setup.playerName;
    h.date = date;
}

void ReplayRecorder::noteStep(std::span<const sim::Command> commands, bool paused) {
    if (done || overflow) return;
    // The step numbered kMaxRecordedSteps is still kept; the one after it empties the runs for
    // good.
    if (++noted > kMaxRecordedSteps) {
        overflow = true;
        recorded.runs.clear();
        return;
    }
    scratch.paused = paused;
    scratch.stopBalls = pendingStop;
    // A stop request belongs to a single step; -1 marks the steps after it as having none.
    pendingStop = -1;
    scratch.commands.assign(commands.begin(), commands.end());
    // A direction the world does not read is not kept: equal steps then make one run.
    for (sim::Command& c : scratch.commands)
        if (!c.steer) c.direction = {};
    recorded.appendStep(scratch);
}

void ReplayRecorder::finish(const sim::World& world) {
    // A second call leaves the first results in place.
    if (done) return;
    done = true;
    const sim::MatchResults& r = world.results();
    Summary& s = recorded.summary;
    s.success = r.success;
    s.score = r.score;
    s.kills = r.kills;
    s.place = r.place;
    s.survivalSeconds = r.survivalSeconds;
    s.steps = recorded.stepCount();
    s.finalHash = world.hash();
}

} // namespace replay
