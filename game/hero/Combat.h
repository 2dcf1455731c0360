#pragma once
// The damage formula, the same in both directions (hero on enemy, enemy on
// hero), and the experience requirement per level. Integer arithmetic.

#include "data/Saturating.h"

namespace game {

inline constexpr int kMinimumDamage = 1;
inline constexpr int kCriticalMultiplier = 2;
inline constexpr int kHighestLevel = 100;
inline constexpr int kBaseHpPerLevel = 50;
inline constexpr int kBaseAttackPerLevel = 10;
inline constexpr int kBaseDefencePerLevel = 6;
inline constexpr float kLevelUpEffectLife = 2.0f;  // seconds

// max(attack - defence, 1), doubled when the blow is critical.
constexpr int BlowDamage(int attack, int defence, bool isCritical) {
    // In 64 bits: extreme values read from a save must not overflow.
    long long damage = static_cast<long long>(attack) - static_cast<long long>(defence);
    if (damage < kMinimumDamage) damage = kMinimumDamage;
    if (isCritical) damage *= kCriticalMultiplier;
    return damage > 0x7fffffffLL ? 0x7fffffff : static_cast<int>(damage);
}

// The defender's hit points after a blow: never below 0.
constexpr int HpAfterBlow(int hp, int damage) {
    const long long left = static_cast<long long>(hp) - static_cast<long long>(damage);
    return left < 0 ? 0 : static_cast<int>(left);
}

// Experience needed at a level: level x 10, 20, 30, 40 or 50 by band of
// twenty levels (saturating: a level read from a save may be any number).
constexpr int NeedExpForLevel(int level) {
    const int k = level <= 20 ? 10 : level <= 40 ? 20 : level <= 60 ? 30 : level <= 80 ? 40 : 50;
    return MulSaturating(level, k);
}

}  // namespace game
