#pragma once
// The one random source of a world (xoshiro256**, seeded by splitmix64), so a
// run with a given seed replays draw for draw on every platform. The ends of
// each draw are in its name.

#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);

    std::uint64_t next();
    // a <= x <= b (a > b gives a).
    int intInclusive(int a, int b);
    // a <= x < b (a >= b gives a).
    int intExclusive(int a, int b);
    // a <= x <= b for reals.
    float floatInclusive(float a, float b);
    // A hash of where the source stands, for checking that two runs drew alike.
    std::uint64_t digest() const;

private:
    std::uint64_t uniformBelow(std::uint64_t n);  // 0 <= x < n, unbiased
    std::uint64_t s_[4];
};

}  // namespace engine
