#pragma once
// A fixed way of playing whole matches without a person, shared by the tests and the
// benchmarks: the player circles about the arena's centre and heads back in when it strays.
#include "sim/World.h"

namespace pilot {

// Steering alone, no button: what the world's benchmarks time.
sim::Command circleCentre(const sim::World& world);

// The steering with the buttons on a fixed beat (the shield every minute, a boost every 20 s,
// a spit every 15 s), so that a match uses them too.
sim::Command play(const sim::World& world);

// A classic match set up from `seed`.
sim::MatchSetup seeded(long seed);

} // namespace pilot
