#pragma once
// The other balls drawn a little in the past (about 100 ms), between the two snapshots around
// that moment, so that they move smoothly however unevenly the snapshots come. The moment
// shown runs one step a step, and is drawn gently towards the newest snapshot less the delay;
// it never runs past the newest (the balls wait out a stall) and jumps only after a long one.
#include <cstdint>
#include <deque>
#include <vector>
#include "engine/base/Math.h"
#include "net/Protocol.h"

namespace online {

struct ShownBall {
    uint32_t key = 0;
    kite::Vec2 position;
    float heading = 0.f;
    float radius = 0.f;
    int score = 0;
    int name = 1, skin = 1;
    uint8_t flags = 0;   // as sent: bit 0 a person, 1 boosting, 2 guarded
};

class SnapshotInterpolator {
public:
    static constexpr float kDelaySteps = 6.f;

    // A snapshot arrived at the client's step `now`.
    void add(const net::View& view, uint64_t now);
    // Moves the moment shown to the client's step `now` and works out the balls there.
    void advance(uint64_t now);
    // Every ball but the player's own, by key.
    const std::vector<ShownBall>& balls() const { return balls_; }
    // The moment shown, in the server's steps.
    double shownStep() const { return shown_; }
    // The moment shown has caught up with the newest snapshot (nothing newer came).
    bool stalled() const { return stalled_; }
    void clear();

private:
    std::deque<net::View> views_;   // by step, oldest first
    double shown_ = -1.0;
    double lead_ = 0.0;             // the newest server step less the client's, at best
    bool haveLead_ = false;
    uint64_t leadAt_ = 0;
    bool stalled_ = false;
    std::vector<ShownBall> balls_;
};

} // namespace online
