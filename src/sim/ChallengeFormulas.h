#pragma once
// Challenge's size, speed and contact rules as plain functions of the tuning: size follows the
// score both ways, bigger balls are slower, and a contact goes to the ball that covers the
// other's centre while being clearly bigger.
#include <algorithm>
#include <cmath>
#include "engine/base/Math.h"
#include "sim/Rules.h"

namespace sim {

// What a bot is doing between two choices.
enum class BotIntent : uint8_t { Graze, Hunt, Flee, Contest, Wander, GiveWay };

inline float challengeRadius(int score, const ChallengeTuning& t) {
    const float s = static_cast<float>(std::max(score, 0));
    return std::min(t.maxRadius, t.baseRadius + t.radiusPerRootScore * std::sqrt(s));
}

// The ball's scale (contact radius / 32) for a score.
inline float challengeScale(int score, const ChallengeTuning& t) { return challengeRadius(score, t) / 32.f; }

inline float challengeSpeed(float radius, const ChallengeTuning& t) {
    const float f = std::pow(t.speedRadius / std::max(radius, 1.f), t.speedExponent);
    return std::clamp(f, t.minSpeed, t.maxSpeed);
}

// True when a ball of radius ra at a eats one of radius rb at b.
inline bool challengeEats(kite::Vec2 a, float ra, kite::Vec2 b, float rb, const ChallengeTuning& t) {
    if (ra < rb * t.eatRatio) return false;
    return a.distance(b) < ra;
}

// What one charge of a boost costs a ball of this score.
inline int challengeBoostCharge(int score, const ChallengeTuning& t) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(score) * t.boostCost)));
}

} // namespace sim
