/*
 * Decides the player's next command from what a screen view shows. Each decision adds up weighted
 * pushes, away from bigger balls and walls or towards food and prey, and scales the sum to a unit
 * direction. A zero vector means "no wish" throughout: the helpers return it, and the decisions
 * use it to fall through from escaping to eating or hunting. The circling angle and the boost
 * cooldown carry over between calls, so a policy object belongs to one match and is asked once per
 * look.
 */
#include "Policy.h"

#include <cmath>

namespace {

// Vectors too short to have a dependable direction become zero, which also avoids dividing by
// zero.
kite::Vec2 unit(kite::Vec2 v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y);
    return l > 1e-4f ? kite::Vec2(v.x / l, v.y / l) : kite::Vec2(0.f, 0.f);
}

bool isZero(kite::Vec2 v) { return v.x == 0.f && v.y == 0.f; }

// A zero direction gives a command with no steering in it.
sim::Command steer(kite::Vec2 d) {
    sim::Command c;
    if (isZero(d)) return c;
    c.steer = true;
    c.direction = d;
    return c;
}

// How near a bigger-looking ball may come before the player turns away, in the ball's sizes.
constexpr float kDangerRadii = 3.f;
constexpr float kDangerPoints = 160.f;

} // namespace

std::string Policy::name(Kind kind) {
    switch (kind) {
    case Kind::Idle: return "idle";
    case Kind::Circling: return "circling";
    case Kind::Fleeing: return "fleeing";
    case Kind::FleeAndEat: return "flee-and-eat";
    case Kind::Hunter: return "hunter";
    case Kind::Reckless: return "reckless";
    }
    return "?";
}

kite::Vec2 Policy::awayFromWalls(const ScreenView& v, float reach) const {
    kite::Vec2 push;
    // The push grows evenly from 0 at the reach to 1 at the wall: a gap of 50 with a reach of 200
    // gives 0.75. In a corner two walls add up to a diagonal.
    auto add = [&](float gap, kite::Vec2 inward) {
        if (gap < reach) push += inward * ((reach - gap) / reach);
    };
    add(v.wallLeft() - v.selfRadius, {1.f, 0.f});
    add(v.wallRight() - v.selfRadius, {-1.f, 0.f});
    add(v.wallBottom() - v.selfRadius, {0.f, 1.f});
    add(v.wallTop() - v.selfRadius, {0.f, -1.f});
    return push;
}

kite::Vec2 Policy::escape(const ScreenView& v) const {
    kite::Vec2 push;
    // A radius of 40 gives 3 * 40 + 160 = 280 points, measured from edge to edge.
    const float danger = kDangerRadii * v.selfRadius + kDangerPoints;
    for (const SeenBall& b : v.balls) {
        // Balls up to 5% bigger are not fled from.
        if (b.radius <= v.selfRadius * 1.05f) continue;
        const float gap = v.self.distance(b.position) - b.radius - v.selfRadius;
        if (gap > danger) continue;
        // Weighs 2 at contact and fades to 0 at the danger distance: a gap of 70 out of 280 gives
        // 1.5.
        push += unit(v.self - b.position) * ((danger - gap) / danger * 2.f);
    }
    // Walls are left out when nobody threatens, or a nearby wall would look like danger to the
    // callers and stop them from eating.
    if (isZero(push)) return push;
    return push + awayFromWalls(v, 200.f) * 1.5f;
}

kite::Vec2 Policy::towardsFood(const ScreenView& v) const {
    const kite::Vec2* best = nullptr;
    float bestCost = 1e9f;
    for (const kite::Vec2& f : v.food) {
        const float d = v.self.distance(f);
        if (d < bestCost) {
            bestCost = d;
            best = &f;
        }
    }
    // Halved distances compete with the small food's full ones: a big piece at 300 costs 150 and
    // beats a small one at 160.
    for (const kite::Vec2& f : v.bigFood) {
        // A big one is worth going a bit further for.
        const float d = v.self.distance(f) * 0.5f;
        if (d < bestCost) {
            bestCost = d;
            best = &f;
        }
    }
    kite::Vec2 d = best ? unit(*best - v.self) : kite::Vec2();
    const kite::Vec2 walls = awayFromWalls(v, 150.f);
    // At a wall the doubled push outweighs the food direction of length 1, so food at the edge
    // can't pull the player into it.
    return isZero(walls) ? d : unit(d + walls * 2.f);
}

sim::Command Policy::decide(const ScreenView& v) {
    // Counts decisions, not world steps: at one look every 6 steps, a cooldown of 60 lasts 360
    // steps.
    if (boostCooldown_ > 0) --boostCooldown_;
    switch (kind_) {
    case Kind::Idle:
        return {};
    case Kind::Circling: {
        // Radians per decision, so a full circle takes about 42 of them.
        circleAngle_ += 0.15f;
        return steer({std::cos(circleAngle_), std::sin(circleAngle_)});
    }
    case Kind::Fleeing: {
        kite::Vec2 d = escape(v);
        if (isZero(d)) d = awayFromWalls(v, 200.f);
        if (isZero(d)) return {};
        return steer(unit(d));
    }
    case Kind::FleeAndEat: {
        const kite::Vec2 d = escape(v);
        if (!isZero(d)) return steer(unit(d));
        return steer(towardsFood(v));
    }
    case Kind::Hunter: {
        const kite::Vec2 d = escape(v);
        if (!isZero(d)) return steer(unit(d));
        const SeenBall* prey = nullptr;
        float best = 1e9f;
        for (const SeenBall& b : v.balls) {
            // Prey must be under 90% of the player's radius; balls between that and the escape
            // limit are neither hunted nor fled from.
            if (b.radius >= v.selfRadius * 0.9f) continue;
            const float gap = v.self.distance(b.position) - b.radius - v.selfRadius;
            if (gap < best) {
                best = gap;
                prey = &b;
            }
        }
        if (!prey) return steer(towardsFood(v));
        // Leads the prey by its drawn motion.
        const kite::Vec2 lead = prey->position + prey->velocity * 4.f;
        sim::Command c = steer(unit(lead - v.self));
        if (best < 120.f && boostCooldown_ == 0) {
            c.speedUp = true;
            boostCooldown_ = 60;
        }
        return c;
    }
    case Kind::Reckless: {
        const SeenBall* nearest = nullptr;
        float best = 1e9f;
        // Size plays no part and escape isn't asked, so this policy heads straight for bigger
        // balls too.
        for (const SeenBall& b : v.balls) {
            const float d = v.self.distance(b.position);
            if (d < best) {
                best = d;
                nearest = &b;
            }
        }
        if (!nearest) return steer(towardsFood(v));
        return steer(unit(nearest->position - v.self));
    }
    }
    return {};
}
