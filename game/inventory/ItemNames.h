#pragma once
// How an item reads to the player: its shown name by kind and grade ("钢剑"),
// its kind ("剑"), whether it has an equipment slot and the line its main
// attribute shows. The catalogue's names, which the save files hold, stay as
// they are; only what is drawn changes.

#include <string>
#include <string_view>

#include "data/Records.h"

namespace game {

// Material by grade (木 铁 钢 秘银 黄金) and the kind ("剑"); potions are "生命药水".
std::string itemShownName(const DataItem& item);
// The kind alone ("剑", "药水"); an unknown type shows as it is.
std::string itemKindName(const DataItem& item);
// Position in the equipment list (sword, glove, shield, armour, helmet, boots)
// of an item's type, or -1 when it has no slot (bows, axes, hammers, staffs, potions).
int equipPositionOf(std::string_view type);
// The main attribute's name: 攻击力, 防御力 or 生命值; empty for the rest.
std::string_view attributeNameOf(std::string_view type);
// One ★ per grade, 0 to 5.
std::string starText(int grade);

}  // namespace game
