/*
 * Turns a tap on an item view into an action chosen by the type of its slot. Start binds the
 * button; each tap first asks ItemTouch whether a long press has already dealt with it, then
 * OnButtonClick either drinks a potion or points the shared info panel at this slot. Drinking
 * lowers the count in the slot's own record, so the data change comes first and the redraw reads
 * it.
 */
#include "inventory/ItemClick.h"

#include "audio/AudioManager.h"
#include "data/Catalogue.h"
#include "data/DataManager.h"
#include "engine/GameObject.h"
#include "flow/GameManager.h"
#include "hero/PlayerController.h"
#include "inventory/InfoPanel.h"
#include "inventory/InventoryManager.h"
#include "inventory/ItemTap.h"

namespace game {

void ItemClick::Start() {
    currentSlotHolder = gameObject().getComponentInParent<SlotHolder>();
    btItem = gameObject().getComponent<engine::ui::Button>();
    // The listener holds a Ref instead of a bare this, so a tap that comes after the component is
    // gone does nothing.
    if (engine::ui::Button* b = btItem.get())
        b->onClick.addListener([self = engine::Ref<ItemClick>(this)] {
            ItemClick* c = self.get();
            if (!c) return;
            // A long press has shown the panel already; it does nothing more.
            if (auto* touch = c->gameObject().getComponent<ItemTouch>(); touch && touch->TakeLongPress()) return;
            if (const SlotHolder* h = c->currentSlotHolder.get()) c->OnButtonClick(h->slotType);
        });
}

void ItemClick::OnButtonClick(SlotType slotType) {
    switch (slotType) {
        case SlotType::Action: UsableBloodBottle(); return;
        case SlotType::Shop:
        case SlotType::Knapsack:
        case SlotType::Sword:
        case SlotType::Shield:
        case SlotType::Helmet:
        case SlotType::Glove:
        case SlotType::Armor:
        case SlotType::Boot:
        case SlotType::强化:
        case SlotType::打造: {
            InventoryManager* im = InventoryManager::Instance.get();
            InfoPanel* panel = im ? im->infoPanel.get() : nullptr;
            if (!panel) return;
            panel->gameObject().setActive(true);
            // The panel is given its slot before SetButton and RefreshUI run, the same order as in
            // tapmove::ShowPanel.
            panel->currentSlotHolder = currentSlotHolder;
            panel->SetButton();
            panel->RefreshUI();
            return;
        }
    }
}

void ItemClick::UsableBloodBottle() {
    SlotHolder* h = currentSlotHolder.get();
    std::shared_ptr<DataSlot>* entry = h ? h->Entry() : nullptr;
    if (!entry) return;
    DataSlot& slot = **entry;
    const DataItem& item = ItemOf(slot);
    // The used-up record stays in an action-bar slot; a tap on it heals nothing.
    if (item.Type() != kPotionType || slot.Count() < 1) return;
    // The last potion takes the count from 1 to 0. The record keeps its place in the list, and the
    // redraw below hides the icon and the number.
    slot.SetCount(slot.Count() - 1);
    if (ItemUI* view = h->itemUI.get()) view->RefreshUI(view->slotNumber);
    GameManager* gm = GameManager::Instance.get();
    if (PlayerController* hero = gm ? gm->playerController.get() : nullptr) {
        const DataManager* dm = DataManager::Instance.get();
        const DataPlayer* record = dm ? dm->Hero() : nullptr;
        // Without a hero record the maximum HP is passed as 0.
        hero->UsableBloodBottle(HealAmountOf(item.Attribute(), record ? record->MaxHp() : 0));
    }
    if (AudioManager* audio = AudioManager::Instance.get()) audio->Player回血();
}

}  // namespace game
