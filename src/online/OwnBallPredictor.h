#pragma once
// The own ball between two snapshots: moved at once by each step's command with the world's own
// motion, and set back on the server's word whenever a snapshot says which command it applied
// last (the commands after it are played again on top). What is shown eases out the difference
// a correction makes, so the ball never jumps for a small one.
#include <cstdint>
#include <deque>
#include <optional>
#include "net/Protocol.h"
#include "sim/Ball.h"
#include "sim/Command.h"
#include "sim/Rules.h"

namespace online {

class OwnBallPredictor {
public:
    explicit OwnBallPredictor(const sim::Rules& rules) : rules_(rules) {}

    // A step's command, numbered as it was sent: the predicted ball takes it now.
    void step(uint32_t sequence, const sim::Command& c);
    // The server's state of the ball after it applied command `applied` (net::kNone: none yet).
    void reconcile(const net::BallState& state, uint32_t applied);
    // The ball is gone (died): nothing is predicted until the next reconcile.
    void reset();

    bool active() const { return ball_.has_value(); }
    // Where the ball is drawn: the prediction less what is still being eased out.
    kite::Vec2 shown() const;
    kite::Vec2 predicted() const { return ball_ ? ball_->position : kite::Vec2(); }
    float heading() const { return ball_ ? ball_->direction : 0.f; }
    const sim::Ball* ball() const { return ball_ ? &*ball_ : nullptr; }
    // The distance the last correction moved the prediction.
    float lastCorrection() const { return lastCorrection_; }

private:
    sim::Rules rules_;
    std::optional<sim::Ball> ball_;
    // Commands the server may not have applied yet, oldest first.
    std::deque<std::pair<uint32_t, sim::Command>> unapplied_;
    std::optional<sim::Command> lastApplied_;
    kite::Vec2 offset_;   // shown = predicted + offset; shrinks every step
    float lastCorrection_ = 0.f;
};

} // namespace online
