#pragma once
// One food ball: ordinary (kind 1) or big (kind 2). Its looks are drawn with it (from the
// world's generator, so that the draws stay in order) for the views to show.
#include <cstdint>
#include "engine/base/Math.h"
#include "sim/Event.h"

namespace sim {

struct Food {
    FoodKey key = kNoKey;
    int kind = 1;
    int colour = 0;       // 0..7
    int frame = 0;        // picture 0..4
    float score = 0.f;
    float scale = 0.f;    // the starting scale of its pulse
    float pulseMin = 0.f;
    float pulseMax = 0.f;
    int cellX = 0, cellY = 0;   // where it is filed, fixed when it is placed
    kite::Vec2 position;
    // A spat food flies from `from` to `to`; while it flies its position moves each step.
    bool flying = false;
    float flightElapsed = 0.f;
    kite::Vec2 from;
    kite::Vec2 to;
};

} // namespace sim
