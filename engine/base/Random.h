#pragma once
// The process-wide random generator: the C library's 48-bit generator (srand48/lrand48).
namespace kite::random {

void seed(long s);
// lrand48() / 2147483648 as a float: uniform in [0, 1).
float uniform01();
// 2 * uniform01() - 1: uniform in [-1, 1).
float uniformSigned();
// The conversion used by uniform01 for a non-negative 31-bit draw, kept strictly below 1.
float toUniform01(long raw31);

} // namespace kite::random
