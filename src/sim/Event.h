#pragma once
// What one step did, for the views and the match screen to turn into pictures, sounds, the HUD
// and profile writes. Read after the step; the world never calls out.
#include <cstdint>
#include "engine/base/Math.h"

namespace sim {

// Balls and food are named by serial numbers that are never reused within a match.
using BallKey = uint32_t;
using FoodKey = uint32_t;
constexpr uint32_t kNoKey = 0xffffffffu;

enum class Item : uint8_t { SpeedUp, Shield, Grow };
enum class Death : uint8_t { Contact, Edge };

enum class EventKind : uint8_t {
    FoodSpawned,   // food; spat: thrown by the player (it is in flight)
    FoodEaten,     // food eaten by ball, whose head was at `at`
    FoodSpat,      // ball spat food; `value` is the ball's new length
    BallSpawned,   // ball; other: the dead ball it replaces (kNoKey for a new one)
    BallsTouched,  // ball's pass found a contact with other
    BallDied,      // ball died by `death`; other: the killer (kNoKey at the edge)
    BoostStarted,  // ball started boosting
    ItemStarted,   // item
    ItemEnded,     // item
    BoardChanged,  // the ranking board was refreshed
    MatchEnded,    // success or not; the results are World::results()
    BallsMerged,   // ball (a bot's split-off piece) went back into other, of the same bot
};

struct Event {
    EventKind kind;
    Item item = Item::SpeedUp;
    Death death = Death::Contact;
    bool flag = false;   // FoodSpawned: spat; MatchEnded: success
    BallKey ball = kNoKey;
    BallKey other = kNoKey;
    FoodKey food = kNoKey;
    int value = 0;
    kite::Vec2 at{0.f, 0.f};
};

} // namespace sim
