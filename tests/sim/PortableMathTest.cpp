/*
 * Checks the portable sin, cos and acos for exact equality, first by counting mismatches over a
 * dense sweep and then at chosen edge values and at inputs that have no real answer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include "sim/PortableMath.h"

namespace {

// The portable functions give the double-precision result rounded to float, which the C
// libraries' float functions do not always give (and do not give alike).
TEST(PortableMath, GivesTheRoundedDoubleResultAcrossTheCircle) {
    int differ = 0;
    // The 200001 samples take a from -7 to 13, past a full turn on both sides of zero, and c over
    // acos's whole domain, -1 to 1.
    for (int i = 0; i <= 200000; ++i) {
        const float a = -7.f + 20.f * static_cast<float>(i) / 200000.f;
        differ += sim::portable::sin(a) != static_cast<float>(std::sin(static_cast<double>(a)));
        differ += sim::portable::cos(a) != static_cast<float>(std::cos(static_cast<double>(a)));
        const float c = -1.f + 2.f * static_cast<float>(i) / 200000.f;
        differ += sim::portable::acos(c) != static_cast<float>(std::acos(static_cast<double>(c)));
    }
    EXPECT_EQ(differ, 0);
}

TEST(PortableMath, EdgesOfTheRange) {
    struct Case {
        float got, want;
    } cases[] = {
        {sim::portable::cos(0.f), 1.f},           {sim::portable::sin(0.f), 0.f},
        {sim::portable::acos(1.f), 0.f},          {sim::portable::acos(-1.f), static_cast<float>(M_PI)},
        {sim::portable::acos(0.f), static_cast<float>(M_PI / 2)},
        {sim::portable::sin(4.712389f), -1.f},    {sim::portable::cos(3.1415927f), -1.f},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
    // NaN equals nothing, itself included, so these cases cannot stand in the table above.
    EXPECT_TRUE(std::isnan(sim::portable::acos(1.5f)));
    EXPECT_TRUE(std::isnan(sim::portable::cos(INFINITY)));
}

} // namespace
