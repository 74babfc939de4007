/*
 * Builds a look by copying the player's place, deriving the visible rectangle from the camera's
 * zoom, and keeping the balls and food that fall inside it. Motion comes from matching each ball
 * against the previous look. The wall functions read just the fields that look() fills in.
 */
#include "ScreenView.h"

#include <cmath>
#include "sim/Camera.h"

namespace {
// Far beyond a shown distance, so a test for a near wall fails without a separate flag.
constexpr float kNotShown = 1e6f;
}

float ScreenView::wallLeft() const { return self.x <= halfWidth ? self.x : kNotShown; }
float ScreenView::wallRight() const { return arenaSize - self.x <= halfWidth ? arenaSize - self.x : kNotShown; }
float ScreenView::wallBottom() const { return self.y <= halfHeight ? self.y : kNotShown; }
float ScreenView::wallTop() const { return arenaSize - self.y <= halfHeight ? arenaSize - self.y : kNotShown; }

// The world must have a player: its pointer is used unchecked.
ScreenView ScreenView::look(const sim::World& world, const ScreenView* previous) {
    ScreenView v;
    const sim::Rules& rules = world.rules();
    const sim::Ball* player = world.player();
    v.self = player->position;
    v.selfRadius = sim::Camera::drawnRadius(*player, rules);
    const float zoom = sim::Camera::zoomFor(player->radius(), rules);
    // Dividing by the zoom turns screen units into arena points: at zoom 0.5 the view reaches
    // twice as far as at 1.
    v.halfWidth = sim::Camera::kScreenWidth * 0.5f / zoom;
    v.halfHeight = sim::Camera::kScreenHeight * 0.5f / zoom;
    v.arenaSize = rules.arenaSize;
    // The margin r admits a ball whose centre is outside but whose edge may show: with halfWidth
    // 500 and r 40, a centre 530 away passes.
    auto inView = [&](kite::Vec2 p, float r) {
        return std::fabs(p.x - v.self.x) < v.halfWidth + r && std::fabs(p.y - v.self.y) < v.halfHeight + r;
    };
    for (const sim::Ball& b : world.balls()) {
        if (!b.alive || !b.listed || &b == player || !b.ai) continue;
        const float r = sim::Camera::drawnRadius(b, rules);
        if (!inView(b.position, r)) continue;
        SeenBall s{b.position, r, {}};
        if (previous) {
            // The nearest ball seen last time of about the same size is taken to be this one.
            float best = 30.f;
            for (const SeenBall& o : previous->balls) {
                const float d = o.position.distance(b.position);
                // Both limits are strict: a radius of 40 accepts a difference under 10. Without a
                // match the velocity stays zero.
                if (d < best && std::fabs(o.radius - r) < 0.2f * r + 2.f) {
                    best = d;
                    // Movement per look, not per second.
                    s.velocity = b.position - o.position;
                }
            }
        }
        v.balls.push_back(s);
    }
    for (size_t slot = 0; slot < world.foodSlots().size(); ++slot) {
        if (!world.isFoodSlotUsed(slot)) continue;
        const sim::Food& f = world.foodSlots()[slot];
        if (!inView(f.position, 0.f)) continue;
        (f.kind == 2 ? v.bigFood : v.food).push_back(f.position);
    }
    return v;
}
