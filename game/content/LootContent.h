#pragma once
// The drops' templates: a chest (its model as child 0 and five hidden grade
// markers as children 1 to 5) and a healing-potion bottle, each with an
// ItemWorld, the tag "Item" and a trigger volume the hero walks into.
// Registered under the resource folder "Loot".

#include <memory>

#include "data/Catalogue.h"
#include "engine/Resources.h"
#include "engine/World.h"

namespace game {

inline constexpr const char* kLootFolder = "Loot";
inline constexpr const char* kChestTemplate = "Chest";
inline constexpr const char* kBottleTemplate = kPotionType;  // named after the item it holds

// Registers both templates (once per world).
void registerLootContent(engine::World& world);
// The chest or bottle template (registering them first if needed).
std::shared_ptr<engine::Prefab> chestTemplate(engine::World& world);
std::shared_ptr<engine::Prefab> bottleTemplate(engine::World& world);

}  // namespace game
