#pragma once
// The room as the player sees it, held in a world of its own (never stepped): the own ball
// where the prediction has it, the others where the interpolation does, the food near the
// player, the board and the clock. The match screen's views and HUD read it as they read a
// match's world.
#include <memory>
#include <vector>
#include "online/OnlineClient.h"
#include "sim/World.h"

namespace online {

class RoomMirror {
public:
    explicit RoomMirror(const sim::Rules& rules);

    // After each of the client's steps.
    void follow(const OnlineClient& client);
    const sim::World& world() const { return *world_; }
    // The screen holds it as it holds a match's world (its pause flags touch nothing here).
    sim::World& world() { return *world_; }

private:
    std::unique_ptr<sim::World> world_;
    std::vector<sim::MirrorBall> balls_;
    std::vector<sim::MirrorFood> food_;
    std::vector<sim::MirrorKill> kills_;
    std::vector<int> board_;
    std::vector<int> boardScores_;
    int lastSnapshot_ = -1;
};

} // namespace online
