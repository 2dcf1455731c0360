#pragma once
// The item view of a slot: draws the icon, the stack count and, on an empty
// equipment slot, the silhouette of what belongs there. It holds no item data
// of its own: it draws entry slotNumber of the list it was bound to.

#include <memory>

#include "data/Records.h"
#include "engine/Component.h"
#include "engine/ui/Graphic.h"
#include "inventory/SlotLists.h"

namespace game {

class ItemUI : public engine::Component {
public:
    SlotListRef listInventoryData;  // bound by the slot's RefreshData
    int slotNumber = -1;            // the entry shown
    SlotType slotType = SlotType::Knapsack;
    engine::Ref<engine::ui::Image> imageIcon;    // authored
    engine::Ref<engine::ui::Text> textCount;     // authored
    engine::Ref<engine::ui::Image> imageNormal;  // authored: the empty equipment slot's silhouette

    // Draws entry tempSlotNum: icon and count, or the empty look below 1 unit.
    void RefreshUI(int tempSlotNum);
    // Shows (true) or hides the silhouette; only equipment slots have one.
    void UpdateEquip(bool boo);
    // The entry drawn, or nullptr before binding or out of range.
    std::shared_ptr<DataSlot>* Entry() const;
};

}  // namespace game
