#pragma once
// The hero's equipment-derived attributes: maximum hit points, attack,
// defence and critical chance from the base values and the six worn items.

#include <memory>
#include <string_view>
#include <vector>

#include "data/Records.h"

namespace game {

// Mode texts of UpdateAttribute: after a level-up, and after an equipment change.
inline constexpr std::string_view kRestoreCurrentHp = "恢复当前血量";
inline constexpr std::string_view kKeepCurrentHp = "保持当前血量";

// The most critical chance equipment can give, in per cent.
inline constexpr int kMaxCriticalChance = 30;

// Sets hero.maxHp = baseHp + helmet + boots (and currentHp = maxHp in the
// restore mode), currentAttack = baseAttack + sword + gloves, currentDefence
// = baseDefence + shield + armour, criticalChance = the worn items' sum capped
// at 30. `equip` is indexed sword, gloves, shield, armour, helmet, boots;
// a missing slot or item counts 0. Sums saturate at the 32-bit range.
void ApplyEquipmentAttributes(DataPlayer& hero, const std::vector<std::shared_ptr<DataSlot>>& equip,
                              std::string_view mode);

}  // namespace game
