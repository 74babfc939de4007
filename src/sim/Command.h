#pragma once
// What a player ball is told in one step. Every input source (touch stick, keys, pad, pointer,
// input script, a replay) is turned into these, one per player ball per step.
#include "engine/base/Math.h"

namespace sim {

struct Command {
    // Steering: when steer is set, direction's heading becomes the ball's target heading; a
    // zero direction holds the ball's present heading. Unset: the target stays as it was.
    bool steer = false;
    kite::Vec2 direction;

    // The player's items and moves. Read from the first command only (the player's own ball):
    // spit and split go from it along the last steering direction; shield and grow act on every
    // ball of the player.
    bool speedUp = false;   // the five-second speed-up
    bool slowDown = false;  // ends a running boost at once (its item timer runs on)
    bool spit = false;
    bool split = false;
    bool shield = false;
    bool grow = false;
};

} // namespace sim
