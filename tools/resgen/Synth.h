#pragma once
// Small synthesis helpers for the sounds: oscillators, envelopes, a state-variable filter and a
// mono mix buffer that can wrap around (for seamless music loops).
#include <cmath>
#include <cstddef>
#include <vector>
#include "resgen/Random.h"

namespace resgen::synth {

inline constexpr int kRate = 44100;
inline constexpr double kTwoPi = 6.283185307179586;

inline double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Band-limited enough for our soft timbres: a few harmonics.
inline double triangle(double phase) {
    double p = phase - std::floor(phase);
    return 4 * std::abs(p - 0.5) - 1;
}
inline double softSaw(double phase, int harmonics = 8) {
    double s = 0;
    for (int k = 1; k <= harmonics; ++k) s += std::sin(kTwoPi * phase * k) / k;
    return s * 0.55;
}
inline double softSquare(double phase, int harmonics = 7) {
    double s = 0;
    for (int k = 1; k <= harmonics * 2; k += 2) s += std::sin(kTwoPi * phase * k) / k;
    return s * 0.9;
}

// Attack, then exponential decay with time constant `decay` (seconds), cut at `length`.
inline double pluck(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}
// Attack, sustain at 1 until `hold`, then linear release.
inline double ar(double t, double attack, double hold, double release) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    if (t < hold) return 1;
    if (t < hold + release) return 1 - (t - hold) / release;
    return 0;
}

// Chamberlin state-variable filter: low, band and high outputs.
class Svf {
public:
    void set(double cutoffHz, double q) {
        f_ = 2 * std::sin(M_PI * std::min(cutoffHz, kRate / 6.0) / kRate);
        damp_ = 1.0 / q;
    }
    void process(double in) {
        low_ += f_ * band_;
        high_ = in - low_ - damp_ * band_;
        band_ += f_ * high_;
    }
    double low() const { return low_; }
    double band() const { return band_; }
    double high() const { return high_; }

private:
    double f_ = 0.1, damp_ = 1, low_ = 0, band_ = 0, high_ = 0;
};

class Mix {
public:
    Mix(size_t samples, bool wrap) : buf_(samples, 0.0), wrap_(wrap) {}
    // Adds a sample at index i (wrapping for loops, dropped past the end otherwise).
    void add(long i, double v) {
        long n = static_cast<long>(buf_.size());
        if (wrap_) i = ((i % n) + n) % n;
        else if (i < 0 || i >= n) return;
        buf_[static_cast<size_t>(i)] += v;
    }
    size_t size() const { return buf_.size(); }
    // Soft-clips and scales so the loudest sample reaches `peak`.
    std::vector<float> finish(double peak) const {
        double mx = 1e-9;
        for (double v : buf_) mx = std::max(mx, std::abs(std::tanh(v)));
        std::vector<float> out(buf_.size());
        for (size_t i = 0; i < buf_.size(); ++i) out[i] = static_cast<float>(std::tanh(buf_[i]) / mx * peak);
        return out;
    }

private:
    std::vector<double> buf_;
    bool wrap_;
};

} // namespace resgen::synth
