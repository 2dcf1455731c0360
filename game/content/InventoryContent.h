#pragma once
// Authoring of the inventory on the home canvas: slot objects and grids, the
// lookup of the inventory manager of the canvas being built (the workshop
// panels wire their slots into it), and the dock that carries the potion bar
// between the backpack (at home) and the battle HUD.
//
// A slot object: "Slot…" with the empty-slot tile and a SlotHolder; an
// equipment slot's grey silhouette "Normal"; the item view "Item" with an
// ItemUI, ItemDrag, ItemClick and a Button, holding the "Icon" (the only
// part the pointer hits, hidden when the slot is empty, so an empty slot
// takes no drag) and the stack "Count" on its "CountBadge" in the top-right
// corner, clear of the star gems along the icon's bottom edge.

#include <string>

#include <glm/glm.hpp>

#include "data/Records.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "inventory/Container.h"
#include "inventory/InventoryManager.h"

namespace game {

// One slot object of `size` canvas units centred at `pos` from `anchor` of the parent.
engine::GameObject& buildSlot(engine::World& w, engine::Transform* parent, const std::string& name, SlotType type,
                              glm::vec2 anchor, glm::vec2 pos, float size);
// A grid node with a Container of `count` slots of one type, `columns` wide,
// one slot every `pitch` units, placed at `pos` from `anchor` by `pivot`.
Container& buildGrid(engine::World& w, engine::Transform* parent, const std::string& name, SlotType type, int count,
                     int columns, float pitch, float size, glm::vec2 anchor, glm::vec2 pos, glm::vec2 pivot);
// The inventory manager made by the canvas now being built (the newest one), or nullptr.
InventoryManager* inventoryBeingBuilt(engine::World& w);

// Keeps the potion bar's grid in the backpack panel at home, where potions
// are dragged onto it, and in the battle HUD's action panel elsewhere, where
// they are drunk. Lives on the inventory manager's object.
class ActionBarDock : public engine::Component {
public:
    engine::Ref<engine::ui::RectTransform> grid;        // the action bar's grid node
    engine::Ref<engine::ui::RectTransform> homeDock;    // in the backpack panel
    engine::Ref<engine::ui::RectTransform> battleDock;  // the battle HUD's action panel
    std::string homeScene;                              // the scene that counts as home

    // Moves the grid to the dock of the active scene when it is elsewhere.
    void Update() override;
};

// Shows a count's badge exactly while the count shows (the item view hides
// and shows the count). Lives on the item view.
class CountBadge : public engine::Component {
public:
    engine::Ref<engine::GameObject> badge, count;

    void LateUpdate() override;
};

}  // namespace game
