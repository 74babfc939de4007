#pragma once
// Counters that stop at the ends of int instead of wrapping: a profile holding the largest
// count stays there.
#include <climits>

inline int saturatingAdd(int a, int b) {
    int sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? INT_MAX : INT_MIN;
}
