#pragma once
// A 48-bit linear congruential generator, the recurrence of the C library's drand48 family:
// the same seed gives the same sequence as srand48/lrand48, and the whole state is one number,
// so it can be copied, saved and restored.
#include <cstdint>

namespace kite {

class Rand48 {
public:
    // The C library's state before any srand48 call.
    static constexpr uint64_t kDefaultState = 0x1234ABCD330EULL;

    constexpr Rand48() = default;
    constexpr explicit Rand48(uint64_t state) : state_(state & kMask) {}
    // As srand48(seed): only the low 32 bits of the seed count.
    static constexpr Rand48 fromSeed(long seed) {
        return Rand48((static_cast<uint64_t>(static_cast<uint32_t>(seed)) << 16) | 0x330EULL);
    }

    // The next non-negative 31-bit number, as lrand48().
    constexpr long next31() {
        state_ = (kMultiplier * state_ + kIncrement) & kMask;
        return static_cast<long>(state_ >> 17);
    }
    // next31() / 2^31 as a float, kept inside [0, 1).
    float uniform01();
    // 2 * uniform01() - 1: in [-1, 1).
    float uniformSigned() { return 2.f * uniform01() - 1.f; }

    constexpr uint64_t state() const { return state_; }
    constexpr void setState(uint64_t s) { state_ = s & kMask; }
    constexpr bool operator==(const Rand48&) const = default;

private:
    static constexpr uint64_t kMultiplier = 0x5DEECE66DULL;
    static constexpr uint64_t kIncrement = 0xBULL;
    static constexpr uint64_t kMask = (1ULL << 48) - 1;
    uint64_t state_ = kDefaultState;
};

} // namespace kite
