#include "online/SnapshotInterpolator.h"
#include <algorithm>
#include <cmath>
#include "online/WireUnits.h"

namespace online {
namespace {

constexpr size_t kKept = 32;
// Behind or ahead by more than this (steps), the moment shown is set at once (a stall ended).
constexpr double kJumpSteps = 30.0;
// The share of the gap to the wanted moment taken each step.
constexpr double kPull = 0.05;
// The best lead forgets a little every step, so that a slower path is followed in time.
constexpr double kLeadForget = 0.02;

ShownBall shownOf(const net::BallState& s) {
    return {.key = s.key, .position = positionOf(s), .heading = headingFromWire(s.heading), .radius = fromWire(s.radius),
            .score = static_cast<int>(s.score), .name = s.name, .skin = s.skin, .flags = s.flags};
}

float lerpAngle(float a, float b, float t) {
    float d = std::fmod(b - a, 6.2831853f);
    if (d > 3.1415927f) d -= 6.2831853f;
    if (d < -3.1415927f) d += 6.2831853f;
    return a + d * t;
}

} // namespace

void SnapshotInterpolator::add(const net::View& view, uint64_t now) {
    if (!views_.empty() && view.step <= views_.back().step) {
        // Late and out of order: kept in its place if still useful.
        if (view.step < views_.front().step) return;
        auto it = std::lower_bound(views_.begin(), views_.end(), view.step,
                                   [](const net::View& v, uint32_t s) { return v.step < s; });
        if (it != views_.end() && it->step == view.step) return;
        views_.insert(it, view);
    } else {
        views_.push_back(view);
    }
    while (views_.size() > kKept) views_.pop_front();
    const double lead = static_cast<double>(view.step) - static_cast<double>(now);
    if (!haveLead_) {
        lead_ = lead;
        haveLead_ = true;
    } else {
        lead_ = std::max(lead_ - kLeadForget * static_cast<double>(now - leadAt_), lead);
    }
    leadAt_ = now;
}

void SnapshotInterpolator::advance(uint64_t now) {
    balls_.clear();
    if (views_.empty()) return;
    const double wanted = static_cast<double>(now) + lead_ - kDelaySteps;
    if (shown_ < 0.0 || std::fabs(wanted - shown_) > kJumpSteps) {
        shown_ = wanted;
    } else {
        shown_ += 1.0 + (wanted - shown_) * kPull;
    }
    const double newest = views_.back().step;
    const double oldest = views_.front().step;
    stalled_ = shown_ >= newest;
    shown_ = std::clamp(shown_, oldest, newest);

    // The two views around the moment shown.
    size_t later = 0;
    while (later + 1 < views_.size() && views_[later].step < shown_) ++later;
    const net::View& b = views_[later];
    const net::View& a = later > 0 ? views_[later - 1] : b;
    const double span = static_cast<double>(b.step) - static_cast<double>(a.step);
    const float t = span > 0.0 ? static_cast<float>((shown_ - a.step) / span) : 1.f;
    balls_.reserve(b.balls.size());
    size_t ia = 0;
    for (const net::BallState& s : b.balls) {
        if (s.key == b.own) continue;
        ShownBall shown = shownOf(s);
        while (ia < a.balls.size() && a.balls[ia].key < s.key) ++ia;
        if (&a != &b && ia < a.balls.size() && a.balls[ia].key == s.key) {
            const ShownBall from = shownOf(a.balls[ia]);
            shown.position = from.position + (shown.position - from.position) * t;
            shown.radius = from.radius + (shown.radius - from.radius) * t;
            shown.heading = lerpAngle(from.heading, shown.heading, t);
        }
        balls_.push_back(shown);
    }
}

void SnapshotInterpolator::clear() {
    views_.clear();
    shown_ = -1.0;
    haveLead_ = false;
    stalled_ = false;
    balls_.clear();
}

} // namespace online
