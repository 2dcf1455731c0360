/*
 * Builds sound clips from sample-by-sample oscillators and a filter, plus operations on whole
 * buffers. The oscillators and the filter carry phase or state from one sample to the next, so
 * each voice needs its own object and must call it once per sample. The buffer functions work in
 * place and accept an empty buffer. Their order matters: subtracting a mean after fading would
 * move the faded ends off zero again.
 */
#include "content/audio/Synth.h"

#include <algorithm>
#include <array>

namespace game::synth {

namespace {

// The polyBLEP residual that rounds off a step of the wave at phase 0.
double blep(double t, double dt) {
    // Covers the sample just after the step: the value runs from -1 at t = 0 to 0 at t = dt, so a
    // saw at phase 0 gives -1 - (-1) = 0, the middle of its jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

const float* detail::sineTable() {
    static const std::array<float, kSineTableSize + 1> table = [] {
        std::array<float, kSineTableSize + 1> t{};
        for (int i = 0; i <= kSineTableSize; ++i)
            t[std::size_t(i)] = float(std::sin(2.0 * kPi * double(i) / kSineTableSize));
        return t;
    }();
    return table.data();
}

float Osc::saw(double hz) {
    // Capped at half a cycle so that the two correction windows in blep, after and before the
    // step, cannot overlap.
    const double dt = std::min(hz / kRate, 0.5);
    const double p = advance(hz);
    return float(2.0 * p - 1.0 - blep(p, dt));
}

float Osc::square(double hz, double width) {
    const double dt = std::min(hz / kRate, 0.5);
    const double p = advance(hz);
    double v = p < width ? 1.0 : -1.0;
    v += blep(p, dt);
    // q is the phase counted from the falling edge; with width 0.5, p = 0.3 gives -0.2 and wraps
    // to 0.8.
    double q = p - width;
    if (q < 0.0) q += 1.0;
    v -= blep(q, dt);
    return float(v);
}

float Osc::triangle(double hz) {
    // Harmonics of a triangle fall off as 1/n², so aliasing stays inaudible without correction.
    const double p = advance(hz);
    return float(4.0 * std::abs(p - 0.5) - 1.0);
}

void Svf::set(double cutoffHz, double q) {
    // tan grows without bound at half the sample rate, so the cutoff stops at 49 % of it, 21609
    // Hz.
    const double fc = std::clamp(cutoffHz, 10.0, kRate * 0.49);
    const double g = std::tan(kPi * fc / kRate);
    k_ = 1.0 / std::max(q, 0.05);
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

void Svf::process(float x) {
    const double v3 = double(x) - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    low = float(v2);
    band = float(v1);
    high = float(double(x) - k_ * v1 - v2);
}

void place(Buffer& out, double start, const Buffer& note, float gain, bool wrap) {
    const std::size_t n = out.size();
    if (n == 0) return;
    const std::size_t first = samplesFor(start);
    for (std::size_t i = 0; i < note.size(); ++i) {
        std::size_t at = first + i;
        if (at >= n) {
            if (!wrap) break;
            // A remainder, not one subtraction, because a note may be longer than the loop. With n
            // = 100 and first = 90, note sample 10 lands at 0.
            at %= n;
        }
        out[at] += gain * note[i];
    }
}

void normalizePeak(Buffer& b, float peak) {
    float m = 0.0f;
    for (float s : b) m = std::max(m, std::abs(s));
    if (m <= 0.0f) return;
    const float g = peak / m;
    for (float& s : b) s *= g;
}

void removeDc(Buffer& b) {
    if (b.empty()) return;
    double sum = 0.0;
    for (float s : b) sum += s;
    const float mean = float(sum / double(b.size()));
    for (float& s : b) s -= mean;
}

void fadeEdges(Buffer& b, double inSeconds, double outSeconds) {
    const std::size_t n = b.size();
    const std::size_t in = std::min(n, samplesFor(inSeconds));
    const std::size_t out = std::min(n, samplesFor(outSeconds));
    for (std::size_t i = 0; i < in; ++i) b[i] *= smooth01(double(i) / double(in));
    for (std::size_t i = 0; i < out; ++i) b[n - 1 - i] *= smooth01(double(i) / double(out));
}

void loopLowPass(Buffer& b, double cutoffHz) {
    if (b.empty()) return;
    const float a = float(1.0 - std::exp(-2.0 * kPi * cutoffHz / kRate));
    const Buffer dry = b;
    float y = 0.0f;
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < dry.size(); ++i) {
            // Reads the untouched copy, so the second pass filters the same input again, starting
            // from the y left at the loop's end.
            y += a * (dry[i] - y);
            b[i] = y;
        }
}

void loopEcho(Buffer& b, double delaySeconds, float feedback, float mix) {
    const std::size_t n = b.size();
    const std::size_t d = samplesFor(delaySeconds);
    if (n == 0 || d == 0 || d >= n) return;
    Buffer wet(n, 0.0f);
    // The second pass reads the first pass's tail across the seam; what it still
    // misses has faded by feedback^(n/d), far below hearing for a loop of many echoes.
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < n; ++i) {
            // Adding n first keeps the unsigned difference from going below zero: n = 10, d = 3, i
            // = 0 reads sample 7.
            const std::size_t from = (i + n - d) % n;
            wet[i] = b[from] + feedback * wet[from];
        }
    for (std::size_t i = 0; i < n; ++i) b[i] += mix * wet[i];
}

}  // namespace game::synth
