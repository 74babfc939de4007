#pragma once
// One match of one policy through the real simulation, and what it showed.
#include <cstdint>
#include "Policy.h"
#include "sim/Rules.h"

struct MatchRecord {
    bool survived = false;
    float seconds = 0.f;        // survival time
    int score = 0;
    int place = 0;
    int kills = 0;
    bool edgeDeath = false;
    bool contactDeath = false;
    bool killedByAi = false;
    int aiDeaths = 0;
    // Bot slots that lived in the match, and those that sped up at least once.
    int aiSlots = 0;
    int aiSlotsBoosted = 0;

    // Looks at the screen every `lookSteps` steps (a person's reaction), steps the world in
    // between with "nothing new".
    static MatchRecord play(const sim::Rules& rules, Policy::Kind policy, long seed, int lookSteps = 6);
};
