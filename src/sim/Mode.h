#pragma once
// Which game a match plays (sim::Mode, with the rules in sim/Rules.h), and the version of the
// rules that step it. A recorded match plays back only under the rules version it was made with.
#include <cstdint>
#include <optional>
#include "sim/Rules.h"

namespace sim {

// Raised whenever a step of the world may come out differently from the same input.
constexpr uint32_t kRulesVersion = 1;

// The rules of a mode this build can play; none for a mode it does not know.
inline std::optional<Rules> rulesFor(Mode mode) {
    if (mode == Mode::Classic) return Rules::classic();
    if (mode == Mode::Challenge) return Rules::challengeRules();
    return std::nullopt;
}

inline const char* modeName(Mode mode) { return mode == Mode::Classic ? "classic" : "challenge"; }

} // namespace sim
