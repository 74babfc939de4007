#pragma once
// What a person sees on the screen during a match: the player's ball, the other balls and the
// food inside the view, at their drawn places and sizes, and the arena's border where it shows.
// Never a score or anything else the screen does not draw.
#include <vector>
#include "engine/base/Math.h"
#include "sim/World.h"

struct SeenBall {
    kite::Vec2 position;
    float radius = 0.f;        // drawn
    kite::Vec2 velocity;       // from where it was drawn on the last look (zero when new)
};

struct ScreenView {
    kite::Vec2 self;
    float selfRadius = 0.f;    // drawn
    float halfWidth = 0.f;     // the view's half size in arena points
    float halfHeight = 0.f;
    float arenaSize = 0.f;     // the border: shown where it lies inside the view
    std::vector<SeenBall> balls;
    std::vector<kite::Vec2> food;
    std::vector<kite::Vec2> bigFood;

    // How far the border is from the ball on each side, where it shows (else a large number).
    float wallLeft() const;
    float wallRight() const;
    float wallBottom() const;
    float wallTop() const;

    // Looks at the world as its screen shows it now; `previous` gives the drawn motion.
    static ScreenView look(const sim::World& world, const ScreenView* previous);
};
