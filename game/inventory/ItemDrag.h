#pragma once
// Drag and drop of a slot's item view. The view follows the pointer on the
// drag layer; at the release over a slot the two entries are exchanged or
// merged under the target slot's type rules, and both slots are redrawn. The
// view itself always returns to its own slot: data move, views stay.

#include <string_view>

#include "engine/Component.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "inventory/SlotHolder.h"

namespace game {

class ItemDrag : public engine::Component,
                 public engine::ui::IBeginDragHandler,
                 public engine::ui::IDragHandler,
                 public engine::ui::IEndDragHandler {
public:
    engine::Ref<SlotHolder> currentSlotHolder;  // this view's slot: the source of its drags
    engine::Ref<SlotHolder> targetSlotHolder;   // the slot under the last accepted release

    // Finds this view's slot.
    void Awake() override;

    // Leaves the slot for the drag layer, keeping its place on screen; closes the info panel.
    void OnBeginDrag(engine::ui::PointerEventData& data) override;
    // Follows the pointer.
    void OnDrag(engine::ui::PointerEventData& data) override;
    // Drops on the slot under the release, then returns to the slot.
    void OnEndDrag(engine::ui::PointerEventData& data) override;

    // Drops this view's item on a slot: the drop rules of the target's slot
    // type, then both slots redrawn (a release over a slot and a tap-move both end here).
    void DropOn(SlotHolder& target);
    // Exchanges or merges the source and target entries; plays the put-on sound.
    void SwapItem();
    // Whether the dragged item's type is `type`; plays the put-on or the error sound.
    bool CheckTypeCurrent(std::string_view type);

private:
    void drop(engine::ui::PointerEventData& data);
    void returnHome();

    // This view's own parent before its drag: with several fingers the shared
    // drag record may describe another drag by the time this one ends.
    engine::Ref<engine::ui::RectTransform> homeParent_;
    bool dragging_ = false;
};

}  // namespace game
