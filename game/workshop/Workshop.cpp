/*
 * Looks up what a workshop acts on, the item in the slot and the hero, and charges the gold. The
 * lookups answer null when a link is absent, which lets the panels treat that as no offer.
 */
#include "workshop/Workshop.h"

#include "data/Gold.h"
#include "flow/GameManager.h"
#include "inventory/Container.h"
#include "inventory/MoneyController.h"
#include "inventory/SlotHolder.h"

namespace game {

DataItem* WorkshopItem(SlotList DataManager::*list) {
    DataManager* dm = DataManager::Instance.get();
    if (!dm || (dm->*list).empty()) return nullptr;
    const std::shared_ptr<DataSlot>& slot = (dm->*list).front();
    if (!slot || slot->Count() < 1 || !slot->DataItem()) return nullptr;
    return slot->DataItem().get();
}

DataPlayer* WorkshopHero() {
    DataManager* dm = DataManager::Instance.get();
    return dm ? dm->Hero() : nullptr;
}

void PayGold(int amount) {
    GameManager* gm = GameManager::Instance.get();
    if (MoneyController* money = gm ? gm->moneyController.get() : nullptr) {
        money->Refresh("Subtract", amount);
        // The display has already been charged; going on would take the gold twice.
        return;
    }
    if (DataPlayer* hero = WorkshopHero()) AddGold(*hero, -std::int64_t(amount));
}

SlotHolder* FirstHolder(const engine::Ref<Container>& grid) {
    const Container* c = grid.get();
    return c ? c->Holder(0) : nullptr;
}

}  // namespace game
