#pragma once
// One contestant: a single ball that turns towards its target heading, steps every step, grows
// with its score, can boost and be shielded.
#include <cstdint>
#include "engine/base/Math.h"
#include "sim/Event.h"

namespace sim {

struct Ball {
    static constexpr float kBaseScale = 0.3f;
    static constexpr float kMaxScale = 1.6f;
    static constexpr float kStepLength = 3.5f;
    static constexpr int kSpawnLength = 9;
    static constexpr float kDown = 4.712389f;

    BallKey key = kNoKey;
    int id = 0;             // balls of equal id never collide (the player and its split-offs: 0)
    int nameIndex = 1;
    int skin = 1;
    bool ai = true;
    // Steered from outside the world (a person in an online room): an AI-kind ball that never
    // thinks for itself and is not replaced when it dies.
    bool remote = false;
    bool leader = false;    // the player's own ball: scrolls the view, dies at the arena's margin
    bool fromStart = false; // built with the match: steps before the match's own tick
    bool listed = true;     // false once a dead AI ball has left the list
    bool canMove = true;
    bool alive = true;
    bool shielded = false;
    bool outOfArena = false;
    int score = 0;
    int length = 1;
    int growSpeed = 1;
    int randomCount = 100;
    int kills = 0;
    float speedScale = 1.f;
    float scale = kBaseScale;
    float speedRate = 1.f;
    float boostCounter = 0.f;
    float target = kDown;
    float direction = kDown;
    kite::Vec2 stepVector;
    kite::Vec2 position;
    // Challenge only: spawn protection left (seconds), a bot's boost left (seconds), and the
    // bot's mind: steps to its next choice, its skills and what it is doing.
    float guard = 0.f;
    bool guardFading = false;    // the guard has yet to run out
    uint64_t bornAt = 0;         // the step it joined the match
    float boostLeft = 0.f;
    int thinkIn = 0;
    int reaction = 12;      // steps between two choices
    float aim = 0.5f;       // 0 aims where the quarry is, 1 where it will be
    float courage = 0.5f;   // how near a bigger ball may come, how far a smaller one is chased
    uint8_t intent = 0;     // BotIntent
    BallKey quarry = kNoKey;
    uint64_t chaseSince = 0;     // the step the present chase began
    BallKey ignored = kNoKey;    // a quarry given up on, until ignoreUntil
    uint64_t ignoreUntil = 0;
    uint64_t boostReadyAt = 0;   // the first step another boost may start
    bool piece = false;          // a bot's split-off: goes back into its bot, never replaced
    uint64_t mergeAt = 0;        // a split bot's halves may join again from this step on
    int shieldSteps = 0;         // a remote ball's own shield: steps left
    // Every place the ball has been.
    float minX = 0.f, maxX = 0.f, minY = 0.f, maxY = 0.f;

    float radius() const { return scale * 32.f; }
    bool guarded() const { return shielded || guard > 0.f; }
    // The visited bounds grown by the radius and 32 points, as (min x, max x, min y, max y).
    void box(float& x0, float& x1, float& y0, float& y1) const {
        const float r = scale * 32.f + 32.f;
        x0 = minX - r;
        y0 = minY - r;
        // Width and height first, then added to the origin: the box the collision rule has
        // always used, rounding included.
        x1 = x0 + ((maxX - minX) + 2.f * r);
        y1 = y0 + ((maxY - minY) + 2.f * r);
    }
};

} // namespace sim
