#pragma once
// The 40 names of a match: the player's own, and a different free one for each AI ball.
#include <array>
#include <cstddef>
#include "engine/base/Rand48.h"

namespace sim {

class NamePool {
public:
    static constexpr int kNames = 40;

    // Frees every name but the player's.
    void reset(int playerName);
    // A free name, drawn at random (and then taken).
    int draw(kite::Rand48& rng);

    const std::array<bool, kNames>& used() const { return used_; }
    void setUsed(int index, bool on) { used_[static_cast<size_t>(index)] = on; }
    int playerName() const { return player_; }

private:
    std::array<bool, kNames> used_{};
    int player_ = 1;
};

} // namespace sim
