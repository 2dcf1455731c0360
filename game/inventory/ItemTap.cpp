#include "inventory/ItemTap.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "inventory/InfoPanel.h"
#include "inventory/InventoryManager.h"
#include "inventory/ItemDrag.h"

namespace game {

namespace tapmove {

namespace {

InfoPanel* shownPanel() {
    InventoryManager* im = InventoryManager::Instance.get();
    InfoPanel* panel = im ? im->infoPanel.get() : nullptr;
    return panel && panel->gameObject().activeInHierarchy() ? panel : nullptr;
}

}  // namespace

SlotHolder* Picked() {
    InfoPanel* panel = shownPanel();
    SlotHolder* slot = panel ? panel->currentSlotHolder.get() : nullptr;
    if (!slot || !slot->gameObject().activeInHierarchy()) return nullptr;
    // Only what a drag could take: a slot that shows an item.
    std::shared_ptr<DataSlot>* entry = slot->Entry();
    return entry && *entry && (*entry)->Count() >= 1 ? slot : nullptr;
}

bool TapOn(SlotHolder& target) {
    SlotHolder* source = Picked();
    if (!source || source == &target) return false;
    std::shared_ptr<DataSlot>* aimed = target.Entry();
    if (!aimed || !*aimed || (*aimed)->Count() >= 1) return false;
    ItemUI* view = source->itemUI.get();
    ItemDrag* drag = view ? view->gameObject().getComponent<ItemDrag>() : nullptr;
    if (!drag) return false;
    // As at a drag's start, the panel closes and the drop does not reopen it.
    if (InfoPanel* panel = shownPanel()) panel->gameObject().setActive(false);
    drag->DropOn(target);
    return true;
}

void ShowPanel(SlotHolder& slot) {
    InventoryManager* im = InventoryManager::Instance.get();
    InfoPanel* panel = im ? im->infoPanel.get() : nullptr;
    if (!panel) return;
    // In battle the home panels are hidden: a long press there shows nothing (and drinks nothing).
    const engine::Transform* above = panel->transform().parent();
    if (above && !above->gameObject().activeInHierarchy()) return;
    panel->gameObject().setActive(true);
    panel->currentSlotHolder = &slot;
    panel->SetButton();
    panel->RefreshUI();
    // The potion bar's slots have no actions in the panel: it only shows the potion.
    if (slot.slotType == SlotType::Action)
        for (auto* b : {panel->btEquip.get(), panel->btShop.get()})
            if (b) b->gameObject().setActive(false);
}

}  // namespace tapmove

void ItemTouch::OnPointerDown(engine::ui::PointerEventData& data) {
    pointer_ = data.pointerId;
    pressing_ = true;
    longPressed_ = false;
    held_ = 0.0f;
}

void ItemTouch::OnPointerUp(engine::ui::PointerEventData& /*data*/) { pressing_ = false; }

void ItemTouch::Update() {
    if (!pressing_) return;
    const auto& events = world().service<engine::ui::EventSystem>();
    const engine::ui::PointerEventData* p = events.pointer(pointer_);
    if (!p || !events.pointerHeld(pointer_) || p->dragging) {
        pressing_ = false;
        return;
    }
    held_ += world().deltaTime();
    if (held_ < kLongPress) return;
    pressing_ = false;
    longPressed_ = true;
    if (SlotHolder* slot = gameObject().getComponentInParent<SlotHolder>()) tapmove::ShowPanel(*slot);
}

bool ItemTouch::TakeLongPress() {
    const bool was = longPressed_;
    longPressed_ = false;
    return was;
}

void SlotTap::OnPointerClick(engine::ui::PointerEventData& /*data*/) {
    if (SlotHolder* slot = gameObject().getComponent<SlotHolder>()) tapmove::TapOn(*slot);
}

}  // namespace game
