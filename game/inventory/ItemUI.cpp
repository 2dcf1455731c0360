/*
 * Draws one inventory entry as an icon and a count. RefreshUI stores the slot number, looks the
 * entry up and shows or hides the parts; an equipment slot also switches its imageNormal picture.
 */
#include "inventory/ItemUI.h"

#include <string>

#include "data/DataManager.h"
#include "engine/GameObject.h"

namespace game {

namespace {

void show(engine::Component* c, bool on) {
    if (c) c->gameObject().setActive(on);
}

}  // namespace

// Looked up anew at each call, so an entry exchanged by a drop is seen at the next redraw.
std::shared_ptr<DataSlot>* ItemUI::Entry() const { return EntryAt(listInventoryData.get(), slotNumber); }

void ItemUI::RefreshUI(int tempSlotNum) {
    // Set first, because Entry() reads it.
    slotNumber = tempSlotNum;
    std::shared_ptr<DataSlot>* entry = Entry();
    // A record left at count 0 is drawn as empty.
    if (!entry || (*entry)->Count() < 1) {
        show(imageIcon.get(), false);
        show(textCount.get(), false);
        UpdateEquip(true);
        return;
    }
    const DataSlot& slot = **entry;
    const DataItem& item = ItemOf(slot);
    if (engine::ui::Image* icon = imageIcon.get()) {
        show(icon, true);
        if (DataManager* dm = DataManager::Instance.get())
            for (const auto& sprite : dm->arrayItemSprite)
                if (sprite && sprite->name == item.Name()) {
                    icon->sprite = sprite;
                    break;
                }
    }
    if (engine::ui::Text* count = textCount.get()) {
        // Items that do not stack show no number.
        show(count, item.IsStackable());
        count->text = std::to_string(slot.Count());
    }
    UpdateEquip(false);
}

void ItemUI::UpdateEquip(bool boo) {
    if (IsEquipSlot(slotType)) show(imageNormal.get(), boo);
}

}  // namespace game
