// A whole ten-minute match of the player and nine AI balls from the simulation library alone:
// this program links brevon_sim and nothing else of the game or the engine's media.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "pilot/Pilot.h"

int main(int argc, char** argv) {
    const long seed = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1;
    sim::World world(pilot::seeded(seed));
    while (!world.isOver()) {
        const sim::Command c = pilot::play(world);
        world.step({&c, 1});
    }
    const sim::MatchResults& r = world.results();
    std::printf("seed %ld: %s after %" PRIu64 " steps, score %d, kills %d, place %d, hash %016" PRIx64 "\n", seed,
                r.success ? "won" : "lost", world.stepCount(), r.score, r.kills, r.place, world.hash());
    // The match must have run its ten minutes.
    return r.success && world.stepCount() == static_cast<uint64_t>(world.rules().matchSteps) ? 0 : 1;
}
