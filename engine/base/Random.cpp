#include "engine/base/Random.h"
#include <cmath>
#include "engine/base/Rand48.h"

namespace kite {

float Rand48::uniform01() { return random::toUniform01(next31()); }

namespace random {
namespace {

Rand48& processGenerator() {
    static Rand48 generator;
    return generator;
}

} // namespace

void seed(long s) { processGenerator() = Rand48::fromSeed(s); }

float toUniform01(long raw31) {
    // NOTE: draws above 2^31 - 64 round up to 2^31 as a float, which would give exactly 1 and
    // let "scale by n and truncate" pick index n. Keep the result inside [0, 1).
    float v = static_cast<float>(raw31) / 2147483648.f;
    if (v >= 1.f) v = std::nextafter(1.f, 0.f);
    if (v < 0.f) v = 0.f;
    return v;
}

float uniform01() { return processGenerator().uniform01(); }

float uniformSigned() { return 2.f * uniform01() - 1.f; }

uint64_t state() { return processGenerator().state(); }

void setState(uint64_t s) { processGenerator().setState(s); }

} // namespace random
} // namespace kite
