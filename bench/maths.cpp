// The platform-independent maths against the C library's, per call, over
// the angles the game feeds them (a few turns either way), and one Euler
// rotation (three sine/cosine pairs), which the rig asks for seven times a
// character each frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/Math.h"
#include "engine/Transform.h"

namespace {

std::vector<float> angles() {
    std::vector<float> v(4096);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = -12.0f + 24.0f * static_cast<float>(i) / 4096.0f;
    return v;
}

template <float (*F)(float)>
void unary(benchmark::State& state) {
    const std::vector<float> xs = angles();
    for (auto _ : state)
        for (float x : xs) benchmark::DoNotOptimize(F(x));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(xs.size()));
}

template <float (*F)(float, float)>
void binary(benchmark::State& state) {
    const std::vector<float> xs = angles();
    for (auto _ : state)
        for (std::size_t i = 0; i < xs.size(); ++i) benchmark::DoNotOptimize(F(xs[i], xs[xs.size() - 1 - i]));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(xs.size()));
}

float libSin(float x) { return std::sin(x); }
float libAtan2(float y, float x) { return std::atan2(y, x); }
float libAsin(float x) { return std::asin(x * (1.0f / 12.0f)); }
float oursAsin(float x) { return engine::math::asin(x * (1.0f / 12.0f)); }

BENCHMARK(unary<engine::math::sin>)->Name("sin/engine::math");
BENCHMARK(unary<libSin>)->Name("sin/C library");
BENCHMARK(binary<engine::math::atan2>)->Name("atan2/engine::math");
BENCHMARK(binary<libAtan2>)->Name("atan2/C library");
BENCHMARK(unary<oursAsin>)->Name("asin/engine::math");
BENCHMARK(unary<libAsin>)->Name("asin/C library");

void eulerToQuat(benchmark::State& state) {
    const std::vector<float> xs = angles();
    for (auto _ : state)
        for (std::size_t i = 0; i < xs.size(); ++i)
            benchmark::DoNotOptimize(engine::eulerToQuat({xs[i] * 10.0f, xs[xs.size() - 1 - i] * 20.0f, xs[i]}));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(xs.size()));
}
BENCHMARK(eulerToQuat);

}  // namespace

BENCHMARK_MAIN();
