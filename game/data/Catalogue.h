#pragma once
// The item catalogue: five potions and ten pieces of equipment for each star
// grade, and the hero of a new game. Every call makes new records.

#include <memory>
#include <string>
#include <vector>

#include "data/Records.h"

namespace game {

using ItemList = std::vector<std::shared_ptr<DataItem>>;

// The potions' item type; their names are ItemName(kPotionType, star).
inline constexpr const char* kPotionType = "BloodBottle";

// "BloodBottleStar1" to "BloodBottleStar5", in that order.
ItemList MakePotions();

// The ten pieces of equipment of one star (1 to 5) in the order Sword, Glove,
// Shield, Armor, Helmet, Boot, Axe, Bow, Hammer, Staff; empty for other stars.
ItemList MakeStarList(int star);

// The hero of a new game: 50 hit points, attack 10, defence 6, level 1, 10 gold.
std::shared_ptr<DataPlayer> MakeNewHero();

// An item's name: its type, "Star" and the star digit ("SwordStar3").
std::string ItemName(const std::string& type, int star);

}  // namespace game
