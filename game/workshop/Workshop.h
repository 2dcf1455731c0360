#pragma once
// What the two workshop panels share: the item in a workshop slot, paying
// gold, and the slot holder the info panel is pointed at after a change.

#include <cstdint>

#include "data/DataManager.h"
#include "data/Records.h"
#include "engine/Object.h"

namespace game {

class Container;
class SlotHolder;

// The item of the first slot of a workshop list when that slot holds at least one unit, or nullptr.
DataItem* WorkshopItem(SlotList DataManager::*list);
// The hero record, or nullptr.
DataPlayer* WorkshopHero();
// Takes gold through the game manager's money display ("Subtract"); without a
// display the hero record pays directly, so nothing is ever free.
void PayGold(int amount);
// The SlotHolder of the first slot object of a grid, or nullptr.
SlotHolder* FirstHolder(const engine::Ref<Container>& grid);

}  // namespace game
