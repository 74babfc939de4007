#pragma once
// The numbers that make a match what it is. Classic is the default; another rule set is another
// value of this struct, handed to the World when the match is built.
#include "engine/base/Math.h"

namespace sim {

struct Rules {
    float arenaSize = 2880.f;
    float cellSize = 48.f;
    int seedFood = 400;
    int aiBalls = 9;

    kite::Vec2 playerSpawn{1696.f, 1472.f};
    // Where the arena sits under a 1024 x 576 screen that shows the player's spawn at its centre.
    kite::Vec2 scrollAtSpawn{-1184.f, -1184.f};
    int playerScore = 50;

    // One step of the match, in seconds: the world advances only in these.
    float stepSeconds = 1.f / 60.f;
    float matchSeconds = 600.f;
    float shieldSeconds = 60.f;
    float speedUpSeconds = 5.f;
    float boardPeriod = 1.f;

    // Spitting food: the ball must keep 5 growth steps; the food flies 340 points in 0.6 s from
    // 40 points ahead and lands inside the arena.
    int spitMinGrowth = 5;
    int spitLength = 5;
    float spitFoodScore = 5.f;
    float spitDistance = 340.f;
    float spitStart = 40.f;
    float spitSeconds = 0.6f;
    float spitMin = 50.f;
    float spitMax = 2800.f;
    // A split-off ball appears this far ahead of the player's ball.
    float splitDistance = 50.f;
};

} // namespace sim
