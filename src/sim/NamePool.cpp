#include "sim/NamePool.h"

namespace sim {
namespace {
constexpr int kMaxDraws = 1000;
}

void NamePool::reset(int playerName) {
    player_ = playerName;
    used_.fill(false);
    if (playerName >= 1 && playerName <= kNames) used_[static_cast<size_t>(playerName - 1)] = true;
}

int NamePool::draw(kite::Rand48& rng) {
    auto isFree = [this](int name) { return !used_[static_cast<size_t>(name - 1)] && name != player_; };
    for (int d = 0; d < kMaxDraws; ++d) {
        const int name = static_cast<int>(rng.uniform01() * kNames) + 1;
        if (name >= 1 && name <= kNames && isFree(name)) {
            used_[static_cast<size_t>(name - 1)] = true;
            return name;
        }
    }
    // NOTE: the draws can only all fail when (nearly) every name is taken. Rather than loop for
    // ever, take the lowest free name; with none left, lend the player's neighbour unmarked.
    for (int name = 1; name <= kNames; ++name) {
        if (isFree(name)) {
            used_[static_cast<size_t>(name - 1)] = true;
            return name;
        }
    }
    return ((player_ % kNames) + kNames) % kNames + 1;
}

} // namespace sim
