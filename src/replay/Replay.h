#pragma once
// A recorded match: what it was started from, how it ended, and the input of every step as runs
// of equal steps. Together with the rules of its version this is the whole match.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include "sim/Command.h"
#include "sim/Mode.h"

namespace replay {

// A float's bits (std::bit_cast is missing from the browser build's library).
inline uint32_t floatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
inline float bitsFloat(uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// Bit for bit: the world must see exactly the direction that was recorded.
bool sameCommand(const sim::Command& a, const sim::Command& b);

// What one step was given. stopBalls is a call made before the step (-1: none, 0: release,
// 1: stop), paused the pause flag the step ran with.
struct StepInput {
    bool paused = false;
    int8_t stopBalls = -1;
    std::vector<sim::Command> commands;

    bool operator==(const StepInput& o) const;
};

struct Run {
    uint32_t steps = 0;
    StepInput input;
};

struct Header {
    uint32_t rulesVersion = sim::kRulesVersion;
    std::string gameVersion;
    sim::Mode mode = sim::Mode::Classic;
    uint64_t randomState = 0;
    int skin = 1;
    int nameIndex = 1;
    int64_t date = 0;   // seconds since 1970-01-01 UTC
};

// How the match ended, for lists, and to check that it plays back the same.
struct Summary {
    bool success = false;
    int score = 0;
    int kills = 0;
    int place = 0;
    int survivalSeconds = 0;
    uint64_t steps = 0;
    uint64_t finalHash = 0;
};

struct Replay {
    Header header;
    Summary summary;
    std::vector<Run> runs;

    uint64_t stepCount() const;
    // The input of every step in order, for a player that walks them.
    void appendStep(const StepInput& input);
};

} // namespace replay
