#pragma once
// Sine, cosine and arc cosine computed the same way on every platform: the C libraries of the
// desktop and of the browser build round some results differently in the last bit, and one bit
// is enough for two runs of the same input to part. Only IEEE double +, -, *, / and sqrt are
// used (exactly rounded everywhere); the result is then rounded to float.
#include <cmath>

namespace sim::portable {

namespace detail {

constexpr double kHalfPi = 1.5707963267948966;
// π/2 in three parts, so that x - n·π/2 loses nothing for the angles a match sees.
constexpr double kHalfPi1 = 1.5707963267341256;
constexpr double kHalfPi2 = 6.0771005065061922e-11;
constexpr double kHalfPi3 = 2.0222662487959506e-21;

// Taylor series on [-π/4, π/4]: the first term left out is below 1e-19.
inline double sinKernel(double r) {
    const double r2 = r * r;
    double s = 1.0 / 355687428096000.0;   // 1/17!
    s = s * r2 - 1.0 / 1307674368000.0;
    s = s * r2 + 1.0 / 6227020800.0;
    s = s * r2 - 1.0 / 39916800.0;
    s = s * r2 + 1.0 / 362880.0;
    s = s * r2 - 1.0 / 5040.0;
    s = s * r2 + 1.0 / 120.0;
    s = s * r2 - 1.0 / 6.0;
    return r + r * r2 * s;
}

inline double cosKernel(double r) {
    const double r2 = r * r;
    double c = -1.0 / 6402373705728000.0;   // -1/18!
    c = c * r2 + 1.0 / 20922789888000.0;
    c = c * r2 - 1.0 / 87178291200.0;
    c = c * r2 + 1.0 / 479001600.0;
    c = c * r2 - 1.0 / 3628800.0;
    c = c * r2 + 1.0 / 40320.0;
    c = c * r2 - 1.0 / 720.0;
    c = c * r2 + 1.0 / 24.0;
    return 1.0 - 0.5 * r2 + r2 * r2 * c;
}

// The quadrant of x and what is left of it in [-π/4, π/4].
inline double reduce(double x, long long& quadrant) {
    const double n = std::nearbyint(x * (1.0 / kHalfPi));
    quadrant = static_cast<long long>(n);
    return ((x - n * kHalfPi1) - n * kHalfPi2) - n * kHalfPi3;
}

// atan on [0, 1]: near 0 by its series, above tan(π/12) moved down by π/6.
inline double atanUnit(double t) {
    constexpr double kSqrt3 = 1.7320508075688772;
    constexpr double kTanPi12 = 0.2679491924311227;
    double base = 0.0;
    if (t > kTanPi12) {
        t = (t * kSqrt3 - 1.0) / (t + kSqrt3);
        base = 0.5235987755982988;   // π/6
    }
    const double t2 = t * t;
    double s = 0.0;
    for (int k = 31; k >= 3; k -= 2) s = s * t2 + ((k / 2) % 2 ? -1.0 : 1.0) / k;
    return base + t + t * t2 * s;
}

} // namespace detail

inline float sin(float xf) {
    if (!std::isfinite(xf)) return std::nanf("");
    long long q = 0;
    const double r = detail::reduce(xf, q);
    const double v = (q & 1) ? detail::cosKernel(r) : detail::sinKernel(r);
    return static_cast<float>((q & 2) ? -v : v);
}

inline float cos(float xf) {
    if (!std::isfinite(xf)) return std::nanf("");
    long long q = 0;
    const double r = detail::reduce(xf, q);
    const double v = (q & 1) ? detail::sinKernel(r) : detail::cosKernel(r);
    return static_cast<float>(((q + 1) & 2) ? -v : v);
}

// For x in [-1, 1]: acos x = 2 atan(sqrt((1 - x) / (1 + x))).
inline float acos(float xf) {
    if (!(xf >= -1.f && xf <= 1.f)) return std::nanf("");
    const double x = xf;
    if (x == -1.0) return static_cast<float>(2.0 * detail::kHalfPi);
    const double t = std::sqrt((1.0 - x) / (1.0 + x));
    const double a = t <= 1.0 ? detail::atanUnit(t) : detail::kHalfPi - detail::atanUnit(1.0 / t);
    return static_cast<float>(2.0 * a);
}

} // namespace sim::portable
