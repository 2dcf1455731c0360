#pragma once
// A small synthesiser toolkit for the game's procedural sounds: oscillators,
// envelopes, filters and a voice renderer that mixes into a mono float buffer.
// Everything is deterministic (the noise has its own seed, never the game's
// random source), so every run hears the same clips.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace game::synth {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
using Buffer = std::vector<float>;

// Samples for a length in seconds.
inline std::size_t samplesFor(double seconds) { return std::size_t(std::llround(seconds * kRate)); }
// Equal-tempered pitch of a MIDI note (69 = A4 = 440 Hz).
inline double midiHz(double note) { return 440.0 * std::exp2((note - 69.0) / 12.0); }
// Decibels to a linear gain.
inline float dbGain(float db) { return std::pow(10.0f, db / 20.0f); }

namespace detail {
constexpr int kSineTableSize = 4096;
// One period of sin(2πx) sampled at kSineTableSize + 1 points.
const float* sineTable();
// floor() by truncation: the baseline x86-64 target has no rounding instruction.
inline double floorFast(double x) {
    const double t = double(static_cast<long long>(x));
    return t > x ? t - 1.0 : t;
}
}  // namespace detail

// sin(2π·phase) from a table with linear interpolation (error below 1e-6).
inline float sine(double phase) {
    static const float* const table = detail::sineTable();
    const double p = (phase - detail::floorFast(phase)) * detail::kSineTableSize;
    int i = int(p);
    if (i >= detail::kSineTableSize) i = detail::kSineTableSize - 1;
    const float f = float(p - i);
    return table[i] + (table[i + 1] - table[i]) * f;
}

// e^x for envelopes and sweeps (relative error below 1e-5); std::exp costs
// several times more, and the music calls this for every sample of every voice.
inline double fastExp(double x) {
    if (x < -700.0) return 0.0;
    if (x > 700.0) x = 700.0;
    // 2^(i + f) = 2^i · 2^f, with 2^f for f in [-0.5, 0.5] from a degree-5 polynomial.
    const double y = x * 1.4426950408889634;
    const double i = detail::floorFast(y + 0.5);
    const double f = y - i;
    const double p =
        1.0 +
        f * (0.6931471805599453 +
             f * (0.2402265069591007 + f * (0.0555041086648216 + f * (0.0096181291076285 + f * 0.0013333558146428))));
    const std::uint64_t bits = std::uint64_t(static_cast<long long>(i) + 1023) << 52;
    double scale;
    std::memcpy(&scale, &bits, sizeof scale);
    return p * scale;
}

// White noise in [-1, 1] from a xorshift generator.
class Noise {
public:
    explicit Noise(std::uint32_t seed = 0x9E3779B9u) : state_(seed ? seed : 1u) {}
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return float(state_) * (2.0f / 4294967295.0f) - 1.0f;
    }

private:
    std::uint32_t state_;
};

// A phase accumulator with band-limited (polyBLEP) saw and square waves.
class Osc {
public:
    // Advances one sample at `hz` and returns the wave; phase is in cycles.
    float sine(double hz) { return synth::sine(advance(hz)); }
    float saw(double hz);
    float square(double hz, double width = 0.5);
    float triangle(double hz);
    double phase() const { return phase_; }
    void setPhase(double p) { phase_ = p - std::floor(p); }

private:
    double advance(double hz) {
        const double p = phase_;
        phase_ += hz / kRate;
        if (phase_ >= 1.0 || phase_ < 0.0) phase_ -= std::floor(phase_);
        return p;
    }
    double phase_ = 0.0;
};

// Topology-preserving state-variable filter (stable under fast cutoff sweeps).
class Svf {
public:
    void set(double cutoffHz, double q = 0.707);
    // Runs one sample; read low/band/high afterwards.
    void process(float x);
    float low = 0.0f, band = 0.0f, high = 0.0f;

private:
    double a1_ = 0.0, a2_ = 0.0, a3_ = 0.0, k_ = 1.414;
    double ic1_ = 0.0, ic2_ = 0.0;
};

// ---- envelopes, t in seconds since the voice started

// Smooth 0→1 over [0, 1] (raised cosine).
inline float smooth01(double x) {
    if (x <= 0.0) return 0.0f;
    if (x >= 1.0) return 1.0f;
    return 0.5f - 0.5f * sine(0.5 * x + 0.25);  // 0.5 - 0.5·cos(πx)
}
// Rise over `attack` (smooth), then exponential decay with time constant `tau`.
inline float attackDecay(double t, double attack, double tau) {
    if (t < 0.0) return 0.0f;
    if (t < attack) return smooth01(t / attack);
    return float(fastExp(-(t - attack) / tau));
}
// Rise over `attack`, hold until `length`, then fall over `release` (all smooth).
inline float attackRelease(double t, double attack, double length, double release) {
    if (t < 0.0) return 0.0f;
    const float rise = attack > 0.0 ? smooth01(t / attack) : 1.0f;
    if (t < length) return rise;
    return rise * (1.0f - smooth01((t - length) / release));
}

// ---- mixing

// Calls f(t) once per sample for t = 0, 1/kRate, ... < length and adds the
// result into `out` from `start` seconds on. With `wrap` the samples that run
// past the end land at the beginning, which keeps a music loop seamless.
template <class F>
void addVoice(Buffer& out, double start, double length, F&& f, bool wrap = false) {
    const std::size_t n = out.size();
    if (n == 0) return;
    const std::size_t first = samplesFor(start);
    const std::size_t count = samplesFor(length);
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t at = first + i;
        if (at >= n) {
            if (!wrap) break;
            at %= n;
        }
        out[at] += f(double(i) / kRate);
    }
}

// Renders f(t) for t = 0, 1/kRate, ... < length into a buffer of its own.
template <class F>
Buffer render(double length, F&& f) {
    Buffer b(samplesFor(length), 0.0f);
    addVoice(b, 0.0, length, std::forward<F>(f));
    return b;
}

// Adds `gain` × `note` into `out` from `start` seconds on (wrapping like addVoice).
void place(Buffer& out, double start, const Buffer& note, float gain, bool wrap = false);

// Renders each distinct note once and hands out the same samples for every
// repeat; a loop plays the same kick or chord note dozens of times.
class NoteCache {
public:
    // The note for `key` (the voice's kind and parameters), rendered by make() on first use.
    template <class Make>
    const Buffer& get(const std::vector<double>& key, Make&& make) {
        auto it = notes_.find(key);
        if (it == notes_.end()) it = notes_.emplace(key, make()).first;
        return it->second;
    }

private:
    std::map<std::vector<double>, Buffer> notes_;
};

// Scales so the largest magnitude is `peak` (a silent buffer stays silent).
void normalizePeak(Buffer& b, float peak);
// Removes the mean, so a clip starts and ends at rest.
void removeDc(Buffer& b);
// Raised-cosine fade in and out, so a clip neither starts nor ends with a click.
void fadeEdges(Buffer& b, double inSeconds, double outSeconds);
// One-pole low-pass over a loop treated as periodic (two passes settle the state).
void loopLowPass(Buffer& b, double cutoffHz);
// Feedback echo over a loop treated as periodic: the tail of the end sounds at the start.
void loopEcho(Buffer& b, double delaySeconds, float feedback, float mix);

}  // namespace game::synth
