#pragma once
// What a screen that follows the player's ball shows: how big a ball is drawn, and how far the
// view is zoomed out. The views draw with these, and anything that plays "by sight" reads them.
#include <algorithm>
#include "sim/Ball.h"
#include "sim/Rules.h"

namespace sim {

struct Camera {
    static constexpr float kScreenWidth = 1024.f;
    static constexpr float kScreenHeight = 576.f;
    // Challenge keeps the player's ball at most this share of the screen's height.
    static constexpr float kMinShare = 0.08f;
    static constexpr float kMaxShare = 0.16f;

    // The drawn radius: Classic draws the ball's picture four times its contact radius,
    // Challenge at its contact size.
    static float drawnRadius(const Ball& b, const Rules& r) { return r.isChallenge() ? b.radius() : b.radius() * 4.f; }

    // The zoom (screen points per arena point) the view settles on for a player ball of this
    // contact radius: 1 while the ball fills between kMinShare and kMaxShare of the height,
    // otherwise the zoom that keeps it at the nearer bound.
    static float zoomFor(float radius, const Rules& r) {
        if (!r.isChallenge()) return 1.f;
        const float share = 2.f * std::max(radius, 1.f) / kScreenHeight;
        if (share < kMinShare) return kMinShare / share;
        if (share > kMaxShare) return kMaxShare / share;
        return 1.f;
    }
};

} // namespace sim
