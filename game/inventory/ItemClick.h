#pragma once
// A tap on a slot's item view: a potion on the action bar is drunk at once;
// any other slot opens the item info panel on its item. A long press only
// shows the panel (ItemTap.h).

#include "data/Records.h"
#include "engine/Component.h"
#include "engine/ui/Widgets.h"
#include "inventory/SlotHolder.h"

namespace game {

class ItemClick : public engine::Component {
public:
    engine::Ref<SlotHolder> currentSlotHolder;  // the nearest SlotHolder up the hierarchy
    engine::Ref<engine::ui::Button> btItem;     // the button on this object

    // Finds the slot and the button, and binds the tap (the slot type is read at each tap).
    void Start() override;
    // Action bar: drink; the other slot types: open the info panel on this slot.
    void OnButtonClick(SlotType slotType);
    // Drinks one potion from this action-bar slot.
    void UsableBloodBottle();
};

}  // namespace game
