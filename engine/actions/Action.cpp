#include "engine/actions/Action.h"
#include <algorithm>

namespace kite {
namespace {

// Frame times summed in floats fall a hair short of the duration (6 x 1/60 vs 0.1).
constexpr float kTimeEpsilon = 1e-4f;

} // namespace

bool FiniteTimeAction::initWithDuration(float d) {
    duration_ = std::max(0.f, d);
    return true;
}

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.f;
    firstTick_ = true;
}

void FiniteTimeAction::step(float dt) {
    firstTick_ = false;
    elapsed_ += dt;
    float t = 1.f;
    if (elapsed_ + kTimeEpsilon < duration_) t = std::clamp(elapsed_ / duration_, 0.f, 1.f);
    update(t);
}

bool FiniteTimeAction::isDone() const { return !firstTick_ && elapsed_ + kTimeEpsilon >= duration_; }

} // namespace kite
