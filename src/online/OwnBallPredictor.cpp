#include "online/OwnBallPredictor.h"
#include "online/WireUnits.h"
#include "sim/World.h"

namespace online {
namespace {

// The share of a correction still shown after a step: gone in about a quarter of a second.
constexpr float kEase = 0.85f;
// A correction this far (a respawn, a long stall) is taken at once.
constexpr float kSnapDistance = 160.f;
// Commands older than this are dropped even unconfirmed (the server lost them).
constexpr size_t kMaxUnapplied = 240;

} // namespace

void OwnBallPredictor::step(uint32_t sequence, const sim::Command& c) {
    unapplied_.emplace_back(sequence, c);
    while (unapplied_.size() > kMaxUnapplied) unapplied_.pop_front();
    if (!ball_) return;
    sim::World::steerAlone(*ball_, c);
    sim::World::moveAlone(*ball_, rules_);
    offset_ = offset_ * kEase;
}

void OwnBallPredictor::reconcile(const net::BallState& state, uint32_t applied) {
    while (!unapplied_.empty() && applied != net::kNone && unapplied_.front().first <= applied) {
        lastApplied_ = unapplied_.front().second;
        unapplied_.pop_front();
    }
    const bool had = ball_.has_value();
    const kite::Vec2 shownBefore = shown();
    const kite::Vec2 predictedBefore = predicted();

    sim::Ball b;
    b.key = state.key;
    b.remote = true;
    b.position = positionOf(state);
    b.direction = headingFromWire(state.heading);
    b.target = b.direction;
    b.score = static_cast<int>(state.score);
    b.scale = fromWire(state.radius) / 32.f;
    b.speedRate = (state.flags & 2) ? 2.f : 1.f;
    // The sprint's time left is not sent: a running one lasts at least the renewal's length.
    b.boostLeft = (state.flags & 2) ? 0.25f : 0.f;
    if (lastApplied_ && lastApplied_->steer && lastApplied_->direction != kite::Vec2())
        b.target = sim::World::headingOf(lastApplied_->direction);
    for (const auto& [seq, c] : unapplied_) {
        sim::World::steerAlone(b, c);
        sim::World::moveAlone(b, rules_);
    }
    ball_ = b;
    if (had) {
        const kite::Vec2 error = shownBefore - b.position;
        lastCorrection_ = predictedBefore.distance(b.position);
        offset_ = error.length() > kSnapDistance ? kite::Vec2() : error;
    } else {
        offset_ = {};
        lastCorrection_ = 0.f;
    }
}

void OwnBallPredictor::reset() {
    ball_.reset();
    offset_ = {};
}

kite::Vec2 OwnBallPredictor::shown() const { return ball_ ? ball_->position + offset_ : kite::Vec2(); }

} // namespace online
