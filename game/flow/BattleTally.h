#pragma once
// What the results panel counts that no other counter keeps, added up over
// the run: potions the hero drank, and the drops stored in the backpack by
// their item's grade. A world service, so every test gets a fresh one.
//
// Who bumps what: the hero's potion use (from the potion bar or the item
// panel, in battle); each drop when the hero walks into it and it is stored.

#include <array>
#include <cstdint>

#include "engine/World.h"

namespace game {

struct BattleTally : engine::Service {
    explicit BattleTally(engine::World&) {}
    std::int64_t potions = 0;
    std::array<std::int64_t, 6> pickupsByGrade{};  // by grade 1..5; 0 for an item without one
};

}  // namespace game
