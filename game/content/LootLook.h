#pragma once
// How loot reads on screen: an item's shown name ("钢剑"), its grade as stars
// ("★★★", so colour is never the only cue) and its grade's colour. The
// catalogue's names, which the save files hold, stay as they are.

#include <string>

#include <glm/glm.hpp>

#include "data/Records.h"

namespace game {

// Material by grade (木 铁 钢 秘银 黄金) and the kind ("剑"); potions are "生命药水".
std::string itemShownName(const DataItem& item);
// One ★ per grade, 0 to 5.
std::string starText(int grade);
// The grade's colour, as the equipment models wear it.
glm::vec4 gradeColour(int grade);

}  // namespace game
