/*
 * Takes loot colours from the hero models' star palette, keeping both alike.
 */
#include "content/LootLook.h"

#include "content/HeroModels.h"
#include "data/Catalogue.h"

namespace game {

glm::vec4 gradeColour(int grade) { return heromodels::starColor(grade); }

}  // namespace game
