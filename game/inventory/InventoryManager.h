#pragma once
// The inventory manager: the six slot grids, the drag layer, the drag in
// progress and the item info panel; it stores picked-up loot in the backpack
// and tells whether a screen point lies over a slot of a grid.
//
// Lifetime: authored with the home screen's canvas on a root object of its
// own. The first one becomes Instance in Awake and survives every scene load
// for the rest of the run; a copy made by a later load of the home scene
// finds a live instance and removes its own object. On its first frame it
// refreshes every grid (the save files are read by then). Instance reads as
// none once the object is gone.

#include <glm/glm.hpp>

#include "data/Records.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "inventory/Container.h"
#include "inventory/SlotHolder.h"

namespace game {

class InfoPanel;

class InventoryManager : public engine::Component {
public:
    // One drag, from its start to its end.
    struct DragData {
        engine::Ref<SlotHolder> originalHolder;                 // the slot whose item is dragged
        engine::Ref<engine::ui::RectTransform> originalParent;  // the item view's parent before the drag
    };

    DragData currentDragData;
    // The six grids, authored.
    engine::Ref<Container> shopContainer;
    engine::Ref<Container> knapsackContainer;
    engine::Ref<Container> equipContainer;
    engine::Ref<Container> actionContainer;
    engine::Ref<Container> 强化Container;
    engine::Ref<Container> 打造Container;
    engine::Ref<engine::ui::RectTransform> canvasDrag;  // authored: the layer dragged views move to
    engine::Ref<InfoPanel> infoPanel;                   // authored: the item info panel

    // The live inventory manager, or none.
    static engine::Ref<InventoryManager> Instance;

    // Singleton check; the first instance survives scene loads.
    void Awake() override;
    // Refreshes the grids: shop, backpack, action bar, equipment, enhance, forge.
    void Start() override;
    void OnDestroy() override;

    // Stores a picked-up item, joining the first stack of it that has room; removes the world object.
    void SaveDataToKnapsack总逻辑(const DataItemRef& newDataItem, engine::Ref<engine::GameObject> tempItem);
    // Stores a picked-up item's amount in the first empty backpack slot; removes the world object.
    void SaveDataToKnapsack(const DataItemRef& newDataItem, engine::Ref<engine::GameObject> tempItem);

    // Whether a screen point (x, y; z is ignored) lies in a shown slot of one grid; logs the grid's word.
    bool CheckSlotInShop(glm::vec3 position);
    bool CheckSlotInKnapsack(glm::vec3 position);
    bool CheckSlotInAction(glm::vec3 position);
    bool CheckSlotInEquip(glm::vec3 position);
    bool CheckSlotIn强化(glm::vec3 position);
    bool CheckSlotIn打造(glm::vec3 position);

    // Whether any UI element lies under the pointer (mouse, or the first touch).
    bool IsClickUI();
    // The same at a screen point (a drag's release point).
    bool IsClickUI(glm::vec2 screenPoint);

    // The grid showing a slot type's list, or nullptr.
    Container* ContainerOf(SlotType type) const;

private:
    bool checkSlotIn(const engine::Ref<Container>& grid, glm::vec3 position, const char* word);
    // Puts `count` units of the item in the first empty backpack slot, or logs a full backpack.
    void storeInFirstEmpty(const DataItemRef& item, int count, engine::GameObject& tempItem);
};

}  // namespace game
