#pragma once
// The numbers that make a match what it is. Classic is the default; another rule set is another
// value of this struct, handed to the World when the match is built.
#include <cstdint>
#include "engine/base/Math.h"

namespace sim {

enum class Mode : uint8_t { Classic, Challenge };

// The numbers only Challenge reads: size from score, speed from size, the fair start and the
// bots' skills. Sizes are contact radii in arena points.
struct ChallengeTuning {
    // radius = baseRadius + radiusPerRootScore * sqrt(score), at most maxRadius.
    float baseRadius = 10.f;
    float radiusPerRootScore = 2.f;
    float maxRadius = 190.f;
    // step length factor = (speedRadius / radius)^speedExponent, within [minSpeed, maxSpeed].
    float speedRadius = 24.f;
    float speedExponent = 0.4f;
    float minSpeed = 0.45f;
    float maxSpeed = 1.15f;
    // The bigger ball must be this much bigger to eat; it takes this share of the victim's score.
    float eatRatio = 1.1f;
    float eatGain = 0.7f;
    // Boosting pays this share of the score every 13 boosted steps (at least 1).
    float boostCost = 0.012f;
    int boostMinScore = 30;
    // Spitting and splitting cost score instead of length.
    int spitMinScore = 40;
    int spitPrice = 12;
    int splitMinScore = 60;
    // The fair start: no bigger ball within spawnClearance, guarded for spawnGuard seconds.
    float spawnClearance = 800.f;
    float spawnGuard = 3.f;
    float respawnGuard = 1.f;
    // New bots start with a score in [botMinScore, botMaxScore).
    int botMinScore = 20;
    int botMaxScore = 300;
    int respawnMinScore = 15;
    int respawnMaxScore = 160;
    // A bot rests about this long between two sprints; gives a chase up after about
    // chaseSeconds and leaves that quarry alone for ignoreSeconds.
    float boostRest = 2.5f;
    float chaseSeconds = 6.f;
    float ignoreSeconds = 5.f;
    // A bot big enough that half of it still eats its quarry splits at it from this close
    // (gap, in arena points); the halves may join again after mergeSeconds.
    float splitReach = 130.f;
    float mergeSeconds = 8.f;
    // How far a bot looks, from its centre (plus its radius).
    float sight = 700.f;
    // The cosine of half the angle a bot sees; a bot chases only quarry worth this share of
    // its own score.
    float sightCone = -0.5f;
    float worthShare = 0.1f;
    // Bots leave the player alone for this long after it joins (a newcomer gets going first),
    // and step out of its way from giveWayReach (gap, in arena points); a bot that has just
    // replaced another is left alone by the others for botNewcomerSeconds.
    float newcomerSeconds = 25.f;
    float giveWayReach = 250.f;
    float botNewcomerSeconds = 20.f;
    // Above decayFloor, this share of the excess is lost every second.
    int decayFloor = 300;
    float decayPerSecond = 0.01f;
};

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

    // False for an online room: the world has no local player's ball, only bots and remote balls.
    bool hostBall = true;

    Mode mode = Mode::Classic;
    ChallengeTuning challenge;

    bool isChallenge() const { return mode == Mode::Challenge; }
    // The two rule sets the game offers.
    static Rules classic() { return Rules{}; }
    static Rules challengeRules() {
        Rules r;
        r.mode = Mode::Challenge;
        r.aiBalls = 18;
        r.seedFood = 560;
        r.matchSteps = 18000;   // five minutes
        r.playerScore = 60;
        return r;
    }
};

} // namespace sim
