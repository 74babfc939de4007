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

    // The world advances only in steps of 1/60 s; every time of the match counts them.
    int stepsPerSecond = 60;
    float stepSeconds = 1.f / 60.f;
    int matchSteps = 36000;    // ten minutes
    int shieldSteps = 3600;    // one minute
    int speedUpSteps = 300;    // five seconds
    // The board is refreshed in the first step, then every 61st (the first step past a second).
    int boardPeriodSteps = 61;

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
