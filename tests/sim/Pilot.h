#pragma once
// A fixed way of playing for whole matches without a person: the player circles about the
// arena's centre and heads back in when it strays; every minute it raises its shield.
#include <cmath>
#include "sim/World.h"

namespace simtest {

inline sim::Command pilot(const sim::World& world) {
    sim::Command c;
    c.steer = true;
    const uint64_t step = world.stepCount();
    const kite::Vec2 at = world.player()->position;
    const kite::Vec2 toCentre = kite::Vec2(1440.f, 1440.f) - at;
    if (toCentre.length() > 700.f) {
        c.direction = toCentre;
    } else {
        const float a = static_cast<float>(step % 360) * 0.0174533f;
        c.direction = {std::cos(a), std::sin(a)};
    }
    c.shield = step % 3600 == 0;
    c.speedUp = step % 1200 == 600;
    c.spit = step % 900 == 450;
    return c;
}

inline sim::MatchSetup seeded(long seed) {
    sim::MatchSetup setup;
    setup.randomState = kite::Rand48::fromSeed(seed).state();
    return setup;
}

} // namespace simtest
