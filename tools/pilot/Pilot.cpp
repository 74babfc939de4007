/*
 * Works out the player's commands from nothing but the step count and the ball's position, so
 * equal worlds get equal play; the world must have a player.
 */
#include "pilot/Pilot.h"

#include <cmath>

namespace pilot {

sim::Command circleCentre(const sim::World& world) {
    sim::Command c;
    c.steer = true;
    const uint64_t step = world.stepCount();
    const kite::Vec2 at = world.player()->position;
    const kite::Vec2 toCentre = kite::Vec2(1440.f, 1440.f) - at;
    if (toCentre.length() > 700.f) {
        c.direction = toCentre;
    } else {
        // One degree a step, so a full turn takes 360 steps: step 450 gives 90 degrees, the
        // direction (0, 1).
        const float a = static_cast<float>(step % 360) * 0.0174533f;
        c.direction = {std::cos(a), std::sin(a)};
    }
    return c;
}

sim::Command play(const sim::World& world) {
    sim::Command c = circleCentre(world);
    const uint64_t step = world.stepCount();
    // The remainders 0, 600 and 450 keep the three buttons from ever falling on the same step.
    c.shield = step % 3600 == 0;
    c.speedUp = step % 1200 == 600;
    c.spit = step % 900 == 450;
    return c;
}

sim::MatchSetup seeded(long seed) {
    sim::MatchSetup setup;
    setup.randomState = kite::Rand48::fromSeed(seed).state();
    return setup;
}

} // namespace pilot
