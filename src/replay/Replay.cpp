/*
 * Tells whether two steps got the same input, and packs a match's steps into runs. appendStep
 * compares a step with the last run alone, so steps A, A, B, A become three runs of 2, 1 and 1
 * steps, and walking the runs gives the recorded order back.
 */
#include "replay/Replay.h"


namespace replay {

bool sameCommand(const sim::Command& a, const sim::Command& b) {
    return a.steer == b.steer && floatBits(a.direction.x) == floatBits(b.direction.x) &&
           floatBits(a.direction.y) == floatBits(b.direction.y) &&
           a.speedUp == b.speedUp && a.slowDown == b.slowDown && a.spit == b.spit && a.split == b.split &&
           a.shield == b.shield && a.grow == b.grow;
}

bool StepInput::operator==(const StepInput& o) const {
    if (paused != o.paused || stopBalls != o.stopBalls || commands.size() != o.commands.size()) return false;
    for (size_t i = 0; i < commands.size(); ++i)
        if (!sameCommand(commands[i], o.commands[i])) return false;
    return true;
}

uint64_t Replay::stepCount() const {
    uint64_t n = 0;
    for (const Run& r : runs) n += r.steps;
    return n;
}

void Replay::appendStep(const StepInput& input) {
    // A run whose counter is full is followed by a new one, as the count would otherwise wrap to
    // 0.
    if (!runs.empty() && runs.back().input == input && runs.back().steps < UINT32_MAX) {
        ++runs.back().steps;
        return;
    }
    runs.push_back({1, input});
}

} // namespace replay
