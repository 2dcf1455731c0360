#pragma once
// Gold arithmetic that never wraps around.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "data/Records.h"

namespace game {

// money + amount, held within the 32-bit range (saturating at INT32_MAX).
inline int AddGoldSaturating(int money, std::int64_t amount) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    // Clamp the amount first so the sum itself cannot overflow 64 bits.
    const std::int64_t a = std::clamp<std::int64_t>(amount, 2 * lo, 2 * hi);
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t(money) + a, lo, hi));
}

// Adds gold to the hero, saturating at INT32_MAX.
inline void AddGold(DataPlayer& hero, std::int64_t amount) { hero.SetMoney(AddGoldSaturating(hero.Money(), amount)); }

}  // namespace game
