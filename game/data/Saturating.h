#pragma once
// Integer arithmetic on values that may come from a save file. A file may
// hold any 32-bit number in any field ("Level": -2147483648), and such odd
// values are kept as read; every sum or product of them is taken in 64 bits
// and held to the 32-bit range, so it saturates instead of overflowing.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace game {

// v held to the 32-bit range.
constexpr int Clamp32(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                     std::numeric_limits<std::int32_t>::max()));
}

// a + b, saturating at the ends of the 32-bit range.
constexpr int AddSaturating(int a, int b) { return Clamp32(std::int64_t(a) + b); }

// a * b, saturating at the ends of the 32-bit range.
constexpr int MulSaturating(int a, int b) { return Clamp32(std::int64_t(a) * b); }

}  // namespace game
