#include "engine/base/Random.h"
#include <cmath>
#include <cstdlib>

namespace kite::random {

void seed(long s) { srand48(s); }

float toUniform01(long raw31) {
    // NOTE: draws above 2^31 - 64 round up to 2^31 as a float, which would give exactly 1 and
    // let "scale by n and truncate" pick index n. Keep the result inside [0, 1).
    float v = static_cast<float>(raw31) / 2147483648.f;
    if (v >= 1.f) v = std::nextafter(1.f, 0.f);
    if (v < 0.f) v = 0.f;
    return v;
}

float uniform01() { return toUniform01(lrand48()); }

float uniformSigned() { return 2.f * uniform01() - 1.f; }

} // namespace kite::random
