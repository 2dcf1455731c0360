#pragma once
// Moving items by taps, beside drag and drop: a tap on an item opens the
// item panel on it as always, and while that panel shows it, a tap on an
// empty slot drops the item there, under the same type rules and with the
// same sounds as a drop (ItemDrag::DropOn); the panel then closes, as a drag
// closes it. A tap on a slot that holds an item keeps its usual meaning (it
// shows that item), so exchanges with a full slot stay with the drag and the
// panel's buttons. A long press (half a second without moving) opens the
// panel on an item without acting: no potion is drunk and nothing moves.

#include "engine/Component.h"
#include "engine/ui/EventSystem.h"
#include "inventory/SlotHolder.h"

namespace game {

namespace tapmove {

// The slot whose item the item panel shows, when a tap on another slot would move it there.
SlotHolder* Picked();
// A tap on an empty `target`: moves the picked item there and returns true;
// false when nothing is picked or the target holds an item.
bool TapOn(SlotHolder& target);
// Opens the inventory manager's item panel on a slot, as a tap on its item does (without drinking).
void ShowPanel(SlotHolder& slot);

}  // namespace tapmove

// On an item view: times a press for the long press.
class ItemTouch : public engine::Component,
                  public engine::ui::IPointerDownHandler,
                  public engine::ui::IPointerUpHandler {
public:
    static constexpr float kLongPress = 0.5f;  // seconds held still

    void OnPointerDown(engine::ui::PointerEventData& data) override;
    void OnPointerUp(engine::ui::PointerEventData& data) override;
    void Update() override;
    // Whether the press that ends in this click was a long one (asked once per click).
    bool TakeLongPress();

private:
    int pointer_ = 0;
    bool pressing_ = false;
    bool longPressed_ = false;
    float held_ = 0.0f;
};

// On a slot object: a tap on an empty slot (it shows only its tile) is a tap-move target.
class SlotTap : public engine::Component, public engine::ui::IPointerClickHandler {
public:
    void OnPointerClick(engine::ui::PointerEventData& data) override;
};

}  // namespace game
