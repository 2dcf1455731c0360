#pragma once
// A slot of a grid: which list it shows (by its slot type) and which entry
// (its number). Refreshing binds its item view to the list and redraws it;
// an equipment slot also dresses the hero and recomputes the attributes.

#include <memory>

#include "data/Records.h"
#include "engine/Component.h"
#include "inventory/ItemUI.h"

namespace game {

class SlotHolder : public engine::Component {
public:
    SlotType slotType = SlotType::Knapsack;  // authored
    engine::Ref<ItemUI> itemUI;              // authored
    int slotNumber = -1;                     // set when the grid numbers it

    void SetData(int tempSlotNum) { slotNumber = tempSlotNum; }
    // Binds the item view and redraws it; equipment slots also update the hero.
    void RefreshData();
    // The entry this slot shows (through its item view once bound), or nullptr.
    std::shared_ptr<DataSlot>* Entry() const;
};

}  // namespace game
