/*
 * A xoshiro256** generator, seeded through splitmix64, with helpers that map its output to ranges.
 * Each draw advances the shared state s_, so equal seeds give equal results only if the calls come
 * in the same order. digest folds the state into one number without advancing it.
 */
#include "engine/Random.h"

namespace engine {
namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// k must lie in 1..63; a shift by 64 is undefined.
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::reseed(std::uint64_t seed) {
    std::uint64_t x = seed;
    // Mixing keeps the state from being all zero, even for seed 0; from such a state next would
    // return zero forever.
    for (auto& s : s_) s = splitmix(x);
}

std::uint64_t Random::next() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

std::uint64_t Random::digest() const {
    std::uint64_t x = s_[0];
    for (int i = 1; i < 4; ++i) x = rotl(x, 17) ^ s_[i];
    return x;
}

// n must not be 0. The limit is a multiple of n, so each remainder has equally many draws below
// it.
std::uint64_t Random::uniformBelow(std::uint64_t n) {
    // Rejection sampling keeps every value equally likely.
    const std::uint64_t limit = ~std::uint64_t{0} - (~std::uint64_t{0} % n);
    std::uint64_t x;
    do x = next();
    while (x >= limit);
    return x % n;
}

int Random::intInclusive(int a, int b) {
    if (a >= b) return a;
    // Widened to 64 bits so that the full int range fits. From -2 to 3 the span is 6.
    const std::uint64_t span = std::uint64_t(std::int64_t(b) - std::int64_t(a)) + 1;
    return int(std::int64_t(a) + std::int64_t(uniformBelow(span)));
}

int Random::intExclusive(int a, int b) {
    // An empty range returns a without a draw; 4 to 5 also gives 4 but uses one.
    if (a >= b) return a;
    const std::uint64_t span = std::uint64_t(std::int64_t(b) - std::int64_t(a));
    return int(std::int64_t(a) + std::int64_t(uniformBelow(span)));
}

float Random::floatInclusive(float a, float b) {
    // 24 random bits over [0, 2^24] inclusive, so both ends can come up.
    const double u = double(uniformBelow((1u << 24) + 1)) / double(1u << 24);
    return float(double(a) + (double(b) - double(a)) * u);
}

}  // namespace engine
