#include "inventory/SlotHolder.h"

#include <string>

#include "data/DataManager.h"
#include "flow/GameManager.h"
#include "hero/EquipAttribute.h"
#include "hero/PlayerController.h"

namespace game {

std::shared_ptr<DataSlot>* SlotHolder::Entry() const {
    if (const ItemUI* view = itemUI.get(); view && view->listInventoryData) return view->Entry();
    return EntryAt(LiveListOf(slotType), slotNumber);
}

void SlotHolder::RefreshData() {
    DataManager* dm = DataManager::Instance.get();
    ItemUI* view = itemUI.get();
    if (!dm || !view) return;
    view->listInventoryData = SlotListRef(dm, ListMemberOf(slotType));

    if (slotType == SlotType::Sword || slotType == SlotType::Shield) {
        GameManager* gm = GameManager::Instance.get();
        PlayerController* hero = gm ? gm->playerController.get() : nullptr;
        std::shared_ptr<DataSlot>* entry = EntryAt(&dm->listDataEquip, slotNumber);
        if (hero && entry) {
            const DataItem& item = ItemOf(**entry);
            // Taken off by the slot's kind, not by the record left in the slot (an
            // emptied slot may hold a placeholder), and before a new model is hung,
            // so the hand never keeps an old model or holds two.
            hero->Equip卸载(std::string(EquipTypeOf(slotType)));
            if ((*entry)->Count() != 0) hero->Equip穿(item.Name(), item.Type());
        }
    }
    if (IsEquipSlot(slotType)) {
        dm->UpdateAttribute("保持当前血量");
        if (GameManager* gm = GameManager::Instance.get())
            if (EquipAttribute* panel = gm->equipAttribute.get()) panel->RefreshUI();
    }
    view->slotType = slotType;
    view->RefreshUI(slotNumber);
}

}  // namespace game
