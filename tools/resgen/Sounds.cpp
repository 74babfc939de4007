// The six sounds, synthesised from fixed patterns and encoded as mono 44.1 kHz MP3: the
// background loop and five effects.
#include <cmath>
#include <string>
#include <vector>
#include "resgen/Jobs.h"
#include "resgen/Mp3Encoder.h"
#include "resgen/Synth.h"

namespace resgen {

namespace {

using namespace synth;

// --- background music: 16 bars of 4/4 at 120 bpm = exactly 32 s, mixed into a wrapping buffer
// so every tail that rings past the end lands at the start: the loop has no seam to fade.
constexpr int kBeat = kRate / 2;
// A beat is 22050 samples and a bar 88200, so bar lines fall on whole samples and sixteen bars
// make 1411200 samples.
constexpr int kBar = kBeat * 4;
constexpr int kBars = 16;
// Onsets start 10 ms in and nothing starts in the last half beat, so both ends are quiet.
constexpr int kPreDelay = kRate / 100;

// MIDI note numbers: `bass` is the root that the bass line adds its intervals to, and the other
// three are sounded together by keys().
struct Chord { int bass; int n1, n2, n3; };
const Chord C_{36, 60, 64, 67}, G_{43, 59, 62, 67}, Am{45, 57, 60, 64}, F_{41, 57, 60, 65};
// Indexed by bar number, so it needs kBars entries; a missing one would be zero-filled and play as
// MIDI note 0.
const Chord kProgression[kBars] = {C_, G_, Am, F_, C_, G_, F_, G_, Am, F_, C_, G_, Am, F_, F_, G_};

// `beat` counts from the start of the bar, and both `beat` and `len` are in beats, not seconds.
struct Note { int bar; double beat, len; int midi; };
const Note kMelody[] = {
    {0, 0, 1, 76}, {0, 1, .5, 79}, {0, 1.5, .5, 76}, {0, 2, 1, 72}, {0, 3, .5, 74}, {0, 3.5, .5, 76},
    {1, 0, 1, 74}, {1, 1, .5, 71}, {1, 1.5, .5, 74}, {1, 2, 1.5, 79},
    {2, 0, .5, 72}, {2, .5, .5, 76}, {2, 1, 1, 81}, {2, 2, .5, 79}, {2, 2.5, .5, 76}, {2, 3, 1, 72},
    {3, 0, 1, 77}, {3, 1, .5, 76}, {3, 1.5, .5, 74}, {3, 2, 1.5, 72},
    {4, 0, .5, 76}, {4, .5, .5, 76}, {4, 1, 1, 79}, {4, 2, 1, 84}, {4, 3, .5, 83}, {4, 3.5, .5, 81},
    {5, 0, 1.5, 79}, {5, 1.5, .5, 74}, {5, 2, .5, 79}, {5, 2.5, .5, 81}, {5, 3, 1, 83},
    {6, 0, 1, 81}, {6, 1, .5, 79}, {6, 1.5, .5, 77}, {6, 2, 1, 76}, {6, 3, 1, 74},
    {7, 0, .5, 74}, {7, .5, .5, 76}, {7, 1, .5, 77}, {7, 1.5, .5, 79}, {7, 2, 1, 71}, {7, 3, 1, 74},
    {8, 0, 1, 76}, {8, 1, 1, 81}, {8, 2, .5, 79}, {8, 2.5, .5, 76}, {8, 3, 1, 72},
    {9, 0, .5, 77}, {9, .5, .5, 81}, {9, 1, 1, 84}, {9, 2, .5, 81}, {9, 2.5, .5, 77}, {9, 3, 1, 81},
    {10, 0, 1.5, 79}, {10, 1.5, .5, 76}, {10, 2, 1, 72}, {10, 3, 1, 76},
    {11, 0, 1, 74}, {11, 1, .5, 79}, {11, 1.5, .5, 83}, {11, 2, 1.5, 86},
    {12, 0, .5, 84}, {12, .5, .5, 83}, {12, 1, 1, 81}, {12, 2, 1, 76}, {12, 3, 1, 81},
    {13, 0, 1, 84}, {13, 1, .5, 81}, {13, 1.5, .5, 77}, {13, 2, 1.5, 81},
    {14, 0, .5, 81}, {14, .5, .5, 79}, {14, 1, .5, 77}, {14, 1.5, .5, 76}, {14, 2, 1, 77}, {14, 3, 1, 81},
    {15, 0, 1.5, 79}, {15, 1.5, .5, 77}, {15, 2, 1, 74}, {15, 3, .5, 71},
};

// Sample index of a beat. Bar 1, beat 1.5 gives 441 + 88200 + 33075 = 121716.
long onset(int bar, double beat) { return kPreDelay + static_cast<long>(bar) * kBar + static_cast<long>(beat * kBeat); }
// Nothing may start in the final half beat of the loop.
bool beforeTail(int bar, double beat) { return !(bar == kBars - 1 && beat >= 3.5); }

// The pitch moves with the vibrato, so the phase is summed sample by sample; computing it as hz *
// t would make the wave jump. The release ends at 0.85 * seconds + 0.07, before the loop does, so
// the note reaches silence: a 0.46 s note is quiet from 0.461 s and the loop runs to 0.54 s.
void lead(Mix& mix, long at, double seconds, double hz, double amp) {
    const int n = static_cast<int>((seconds + 0.08) * kRate);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        // Vibrato of 0.4 % either way, held back for 0.15 s so that short notes start at a steady
        // pitch.
        double vib = t > 0.15 ? 0.004 * std::sin(kTwoPi * 5.5 * t) : 0;
        phase += hz * (1 + vib) / kRate;
        double env = ar(t, 0.008, seconds * 0.85, 0.07) * (0.75 + 0.25 * std::exp(-t / 0.25));
        double v = 0.62 * triangle(phase) + 0.22 * std::sin(kTwoPi * 2 * phase) + 0.1 * std::sin(kTwoPi * 3 * phase);
        mix.add(at + i, v * env * amp);
    }
}

// The pitch is constant here, so hz * t serves directly as the phase. The three notes are added on
// top of each other, and `amp` applies to each one, not to the chord.
void keys(Mix& mix, long at, const Chord& c, double amp) {
    const int n = static_cast<int>(0.22 * kRate);
    for (int note : {c.n1, c.n2, c.n3}) {
        double hz = midiHz(note);
        for (int i = 0; i < n; ++i) {
            double t = double(i) / kRate;
            double v = 0.7 * triangle(hz * t) + 0.3 * std::sin(kTwoPi * 2 * hz * t);
            mix.add(at + i, v * pluck(t, 0.004, 0.07) * amp);
        }
    }
}

void bass(Mix& mix, long at, double seconds, double hz, double amp) {
    const int n = static_cast<int>((seconds + 0.05) * kRate);
    Svf lp;
    lp.set(900, 0.8);
    for (int i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        // Past the written length the note fades with a 12 ms time constant instead of stopping
        // dead; the extra 0.05 s in `n` takes the gate down to about 1.5 %.
        double gate = t < seconds ? 1 : std::exp(-(t - seconds) / 0.012);
        lp.process(softSquare(hz * t, 5));
        double v = 0.7 * std::sin(kTwoPi * hz * t) + 0.45 * lp.low();
        mix.add(at + i, v * pluck(t, 0.004, 0.22) * gate * amp);
    }
}

void kick(Mix& mix, long at, double amp) {
    const int n = static_cast<int>(0.32 * kRate);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        // The pitch drops from 140 Hz towards 45 Hz and is near 80 Hz after 35 ms. This fall gives
        // the drum its knock.
        phase += (45 + 95 * std::exp(-t / 0.035)) / kRate;
        mix.add(at + i, std::sin(kTwoPi * phase) * std::exp(-t / 0.11) * amp);
    }
}

// Seeded white noise through one filter; `voice(filter, t)` picks the output and shapes it.
template <typename Voice>
void filteredNoise(Mix& mix, long at, double seconds, double amp, uint64_t seed, double hz, double q, Voice voice) {
    const int n = static_cast<int>(seconds * kRate);
    Random rng(seed);
    Svf filter;
    filter.set(hz, q);
    for (int i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        filter.process(rng.range(-1, 1));
        mix.add(at + i, voice(filter, t) * amp);
    }
}

void clap(Mix& mix, long at, double amp, uint64_t seed) {
    filteredNoise(mix, at, 0.2, amp, seed, 1400, 1.4, [](const Svf& bp, double t) {
        // Three quick hand slaps, then the room.
        double env = std::exp(-t / 0.06);
        // Each slap adds 0.8 and falls to nothing in 8 ms, leaving 3 ms gaps. At 15 ms the second
        // is half gone, so the envelope is 0.78 + 0.4 = 1.18.
        for (double s : {0.0, 0.011, 0.022})
            if (t >= s && t < s + 0.008) env += 0.8 * (1 - (t - s) / 0.008);
        return bp.band() * env;
    });
}

void hat(Mix& mix, long at, double amp, uint64_t seed) {
    // 7000 Hz lies just below the 7350 Hz at which Svf::set caps the cutoff, so a higher value
    // would change little.
    filteredNoise(mix, at, 0.06, amp, seed, 7000, 0.9,
                  [](const Svf& hp, double t) { return hp.high() * std::exp(-t / 0.016); });
}

std::vector<float> backgroundMusic() {
    Mix mix(static_cast<size_t>(kBar) * kBars, true);
    // Each clap and hat takes the next seed, so no two share their noise. Bar 0 uses 1 to 10 and
    // bar 1 starts at 11; adding or removing a hit changes the noise of all later ones.
    uint64_t seed = 1;
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = kProgression[bar];
        // Bass: root, root, fifth, octave, fifth, root.
        const struct { double beat, len; int add; } bassLine[] = {{0, .45, 0}, {1, .4, 0}, {1.5, .4, 7}, {2, .45, 12}, {3, .45, 7}, {3.5, .4, 0}};
        // Lengths turn from beats into seconds here: 0.45 * 22050 / 44100 = 0.225 s.
        for (const auto& b : bassLine)
            if (beforeTail(bar, b.beat)) bass(mix, onset(bar, b.beat), b.len * kBeat / double(kRate), midiHz(c.bass + b.add), 0.34);
        for (double beat : {0.5, 1.5, 2.5, 3.5})
            if (beforeTail(bar, beat)) keys(mix, onset(bar, beat), c, 0.075);
        // Kicks and claps skip beforeTail() because none of their beats reaches 3.5.
        kick(mix, onset(bar, 0), 0.6);
        kick(mix, onset(bar, 2), 0.55);
        if (bar % 2 == 1) kick(mix, onset(bar, 2.5), 0.35);
        clap(mix, onset(bar, 1), 0.5, seed++);
        clap(mix, onset(bar, 3), 0.5, seed++);
        for (int e = 0; e < 8; ++e)
            if (beforeTail(bar, e * 0.5)) hat(mix, onset(bar, e * 0.5), e % 2 ? 0.16 : 0.1, seed++);
    }
    // The 0.5 is the seconds in a beat and must follow kBeat if the tempo changes. The 0.92
    // shortens each note a little to part it from the next. The table is not checked by
    // beforeTail(), so its last note must start before beat 3.5 of bar 15.
    for (const Note& n : kMelody) lead(mix, onset(n.bar, n.beat), n.len * 0.5 * 0.92, midiHz(n.midi), 0.3);
    return mix.finish(0.82);
}

// --- effects (not looping: the buffer is just long enough).

std::vector<float> buttonPop() {
    Mix mix(static_cast<size_t>(0.14 * kRate), false);
    double phase = 0;
    for (int i = 0; i < static_cast<int>(mix.size()); ++i) {
        double t = double(i) / kRate;
        // A bubble: pitch rises fast, then the pop decays.
        double hz = 520 + 900 * (1 - std::exp(-t / 0.018));
        phase += hz / kRate;
        double v = std::sin(kTwoPi * phase) * pluck(t, 0.002, 0.035);
        v += 0.3 * std::sin(kTwoPi * phase * 2) * pluck(t, 0.001, 0.015);
        mix.add(i, v * 0.9);
    }
    return mix.finish(0.8);
}

// A sad trombone: four falling notes, the last one long and wobbling.
std::vector<float> failTones() {
    // The last note fills the buffer exactly: 1.08 + 0.9 + 0.12 = 2.1 s. Mix drops whatever runs
    // past the end, so longer notes need a longer buffer.
    Mix mix(static_cast<size_t>(2.1 * kRate), false);
    const struct { double at, len; int midi; } notes[] = {{0, .32, 67}, {.36, .32, 66}, {.72, .32, 65}, {1.08, .9, 64}};
    for (const auto& n : notes) {
        double phase = 0;
        Svf lp;
        int len = static_cast<int>((n.len + 0.12) * kRate);
        for (int i = 0; i < len; ++i) {
            double t = double(i) / kRate;
            // Only the long note wobbles, by up to 2.5 %, and the depth grows over the first 0.2
            // s.
            double wob = n.len > 0.5 ? 0.025 * std::sin(kTwoPi * 6 * t) * std::min(1.0, t / 0.2) : 0;
            double bend = n.len > 0.5 ? -0.03 * t : -0.012 * t;
            // Sounds an octave below the table: 67 plays as 55, about 196 Hz.
            phase += midiHz(n.midi - 12) * (1 + wob + bend) / kRate;
            double env = ar(t, 0.03, n.len, 0.12);
            // The cutoff follows the envelope from 500 to 2300 Hz, so the tone brightens as it
            // swells. set() leaves the filter's state alone, so it can be called for every sample.
            lp.set(500 + 1800 * env, 1.2);
            lp.process(softSaw(phase, 10));
            mix.add(static_cast<long>(n.at * kRate) + i, lp.low() * env * 0.9);
        }
    }
    return mix.finish(0.8);
}

// An ascending fanfare: C E G C arpeggio, then the major chord with sparkles.
std::vector<float> successFanfare() {
    Mix mix(static_cast<size_t>(1.9 * kRate), false);
    // Every call has its own phase and filter, so overlapping notes do not disturb each other.
    auto brass = [&](double at, double len, int midi, double amp) {
        double phase = 0;
        Svf lp;
        int n = static_cast<int>((len + 0.2) * kRate);
        for (int i = 0; i < n; ++i) {
            double t = double(i) / kRate;
            phase += midiHz(midi) * (1 + 0.003 * std::sin(kTwoPi * 5 * t)) / kRate;
            double env = ar(t, 0.02, len, 0.2);
            lp.set(800 + 3000 * env, 1.0);
            lp.process(softSaw(phase, 12));
            mix.add(static_cast<long>(at * kRate) + i, lp.low() * env * amp);
        }
    };
    const int arp[4] = {72, 76, 79, 84};
    // Notes start 0.11 s apart but last 0.3 s with their release, so they ring into one another.
    for (int i = 0; i < 4; ++i) brass(i * 0.11, 0.1, arp[i], 0.5);
    for (int m : {72, 76, 79, 84}) brass(0.48, 0.9, m, 0.28);
    // Sparkles: high bell pings.
    const int bells[5] = {96, 100, 103, 108, 103};
    for (int b = 0; b < 5; ++b) {
        long at = static_cast<long>((0.5 + b * 0.12) * kRate);
        double hz = midiHz(bells[b]);
        for (int i = 0; i < static_cast<int>(0.4 * kRate); ++i) {
            double t = double(i) / kRate;
            // The second partial, at 2.76 times the pitch, is not a whole multiple, which makes
            // the ping sound metallic.
            mix.add(at + i, (std::sin(kTwoPi * hz * t) + 0.3 * std::sin(kTwoPi * 2.76 * hz * t)) * pluck(t, 0.002, 0.09) * 0.12);
        }
    }
    return mix.finish(0.82);
}

// A punchy zap: falling sine sweep over a thump and a noise crack.
std::vector<float> killZap() {
    Mix mix(static_cast<size_t>(0.4 * kRate), false);
    Random rng(404);
    double phase = 0, low = 0;
    for (int i = 0; i < static_cast<int>(mix.size()); ++i) {
        double t = double(i) / kRate;
        // The sweep falls from 1680 towards 180 Hz. softSquare adds harmonics up to the seventh,
        // at most 11760 Hz, well under the 22050 Hz limit of the sample rate.
        phase += (180 + 1500 * std::exp(-t / 0.045)) / kRate;
        low += (60 + 90 * std::exp(-t / 0.03)) / kRate;
        double v = 0.6 * softSquare(phase, 4) * pluck(t, 0.001, 0.08);
        v += 0.8 * std::sin(kTwoPi * low) * pluck(t, 0.002, 0.09);
        v += 0.35 * rng.range(-1, 1) * pluck(t, 0.0005, 0.012);
        mix.add(i, v);
    }
    return mix.finish(0.85);
}

// A whoosh: noise through a resonant band-pass sweeping up, swelling then fading.
std::vector<float> burstWhoosh() {
    const double len = 0.75;
    Mix mix(static_cast<size_t>(len * kRate), false);
    Random rng(505);
    Svf bp;
    for (int i = 0; i < static_cast<int>(mix.size()); ++i) {
        double t = double(i) / kRate;
        double x = t / len;
        // Sweeps by equal ratios, from 250 Hz through about 935 Hz halfway to 3500 Hz, so the rise
        // sounds even.
        bp.set(250 * std::pow(14.0, x), 3.0);
        bp.process(rng.range(-1, 1));
        // The power moves the swell forward: it peaks near x = 0.31, about 0.23 s in, and returns
        // to zero at the end.
        double env = std::sin(M_PI * std::pow(x, 0.6)) * (1 - x * 0.3);
        mix.add(i, bp.band() * env * 1.4);
    }
    return mix.finish(0.8);
}

void writeSound(Context& ctx, const std::string& name, const std::vector<float>& pcm, int kbps) {
    ctx.out.writeBytes("audio", name, encodeMp3(pcm, kbps));
}

} // namespace

// Only queues the work; synthesis happens in TaskList::run(), possibly on several threads. The
// tasks hold `ctx` by reference, so it must outlive that run.
void makeSounds(Context& ctx) {
    ctx.tasks.add([&ctx] { writeSound(ctx, "bg_cover.mp3", backgroundMusic(), 96); });
    ctx.tasks.add([&ctx] { writeSound(ctx, "ef_button0.mp3", buttonPop(), 96); });
    ctx.tasks.add([&ctx] { writeSound(ctx, "ef_fail.mp3", failTones(), 96); });
    ctx.tasks.add([&ctx] { writeSound(ctx, "ef_succ.mp3", successFanfare(), 96); });
    ctx.tasks.add([&ctx] { writeSound(ctx, "ef_kill.mp3", killZap(), 96); });
    ctx.tasks.add([&ctx] { writeSound(ctx, "ef_burst.mp3", burstWhoosh(), 96); });
}

} // namespace resgen
