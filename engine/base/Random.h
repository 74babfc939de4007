#pragma once
// The process-wide random generator: a 48-bit generator with the C library's drand48 recurrence
// (so a seed gives the sequence srand48/lrand48 would). Its state can be read and set, so that
// an owner of its own generator can carry the one sequence on.
#include <cstdint>

namespace kite::random {

void seed(long s);
// next31() / 2147483648 as a float: uniform in [0, 1).
float uniform01();
// 2 * uniform01() - 1: uniform in [-1, 1).
float uniformSigned();
// The conversion used by uniform01 for a non-negative 31-bit draw, kept strictly below 1.
float toUniform01(long raw31);

uint64_t state();
void setState(uint64_t s);

} // namespace kite::random
