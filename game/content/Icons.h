#pragma once
// Item icons and slot art, drawn procedurally: one icon per item name (55),
// the empty slot, the six equipment-slot silhouettes and the star of the item
// panel. The shape tells the item type (blade, gauntlet, heater shield...);
// the frame colour, the accents and the row of gems (one per star) tell the
// grade, grey for star 1 up to gold for star 5.
//
// The sprites are made once per process and shared by every world; their
// pixels are painted when first drawn (never in headless runs). Treat them
// as read-only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Sprite.h"
#include "engine/World.h"

namespace game {

// Resource folders: item icons by item name, and the slot and panel art.
inline constexpr const char* kItemSpriteFolder = "ItemsSprite";
inline constexpr const char* kUiSpriteFolder = "UiSprite";
// Names of the slot and panel art in kUiSpriteFolder.
inline constexpr const char* kEmptySlotSprite = "Slot";
inline constexpr const char* kStarSprite = "Star";
inline constexpr int kIconSize = 96;  // pixels, square

// Registers the 55 icons under "ItemsSprite" and the slot art under
// "UiSprite" (once per world); call before the data manager wakes.
void registerItemIcons(engine::World& world);

// The icon of an item name ("SwordStar3"), or nullptr for an unknown name.
std::shared_ptr<engine::Sprite> itemIcon(std::string_view itemName);
// The 55 item names that have icons, potions first, then star 1 to 5.
const std::vector<std::string>& iconItemNames();
// The look of an empty slot: a dark recessed tile.
std::shared_ptr<engine::Sprite> emptySlotSprite();
// The grey silhouette an empty equipment slot shows ("Sword", "Glove", ...), or nullptr.
std::shared_ptr<engine::Sprite> slotSilhouette(std::string_view itemType);
// A white five-pointed star, coloured by the image that shows it.
std::shared_ptr<engine::Sprite> starSprite();
// The name of the silhouette sprite of an equipment type in kUiSpriteFolder ("SlotSword").
std::string silhouetteName(std::string_view itemType);

}  // namespace game
