#pragma once
// How loot reads on screen: an item's shown name and stars (from the item
// name table, inventory/ItemNames.h, the same the item panel uses) and its
// grade's colour.

#include <glm/glm.hpp>

#include "inventory/ItemNames.h"

namespace game {

// The grade's colour, as the equipment models wear it.
glm::vec4 gradeColour(int grade);

}  // namespace game
