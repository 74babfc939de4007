// Feeds arbitrary bytes to the world's restore: they are refused (and the world is unchanged)
// or taken, and then the bytes read back the same and the world steps without fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>
#include "sim/World.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sim::MatchSetup setup;
    setup.rules.seedFood = 20;
    sim::World world(setup);
    const uint64_t before = world.hash();
    if (!world.restore(std::span<const uint8_t>(data, size))) {
        if (world.hash() != before) std::abort();
        return 0;
    }
    const std::vector<uint8_t> again = world.snapshot();
    if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
    sim::Command c;
    c.steer = true;
    c.direction = {1.f, 0.5f};
    for (int i = 0; i < 40; ++i) {
        c.spit = i % 7 == 0;
        c.split = i == 3;
        c.shield = i == 5;
        c.speedUp = i == 9;
        world.step({&c, 1});
    }
    return 0;
}
