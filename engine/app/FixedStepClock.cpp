#include "engine/app/FixedStepClock.h"
#include <algorithm>
#include <cmath>

namespace kite {
namespace {
// NOTE: display ticks jitter around their period; a step is taken up to this share of a step
// early, so that a 60 Hz display runs one step every tick instead of zero, then two. What is
// taken early is paid back, so the long-run rate stays exact.
constexpr double kEarlyShare = 0.25;
} // namespace

FixedStepClock::FixedStepClock(double step, int maxSteps) : step_(step > 0.0 ? step : 1.0 / 60.0), maxSteps_(std::max(1, maxSteps)) {}

void FixedStepClock::setStep(double step) {
    if (step > 0.0) step_ = step;
}

int FixedStepClock::advance(double seconds) {
    if (seconds > 0.0 && std::isfinite(seconds)) owed_ += seconds;
    const double whole = std::floor(owed_ / step_ + kEarlyShare);
    if (whole <= 0.0) return 0;
    if (whole > static_cast<double>(maxSteps_)) {
        owed_ = 0.0;
        return maxSteps_;
    }
    owed_ -= whole * step_;
    return static_cast<int>(whole);
}

} // namespace kite
