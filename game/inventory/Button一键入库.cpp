/*
 * Stocks the shop from the backpack on a click. The handler walks the shop list in order, swaps
 * each empty entry with the first filled backpack entry and redraws both slots. The sound does not
 * depend on whether a stack moved.
 */
#include "inventory/Button一键入库.h"

#include "audio/AudioManager.h"
#include "data/DataManager.h"
#include "engine/GameObject.h"
#include "inventory/InventoryManager.h"
#include "inventory/SlotLists.h"

namespace game {

void Button一键入库::Start() {
    bt一键入库 = gameObject().getComponent<engine::ui::Button>();
    if (engine::ui::Button* b = bt一键入库.get())
        b->onClick.addListener([self = engine::Ref<Button一键入库>(this)] {
            if (Button一键入库* c = self.get()) c->OnButton一键入库();
        });
}

void Button一键入库::OnButton一键入库() {
    if (DataManager* dm = DataManager::Instance.get()) {
        InventoryManager* im = InventoryManager::Instance.get();
        for (std::size_t s = 0; s < dm->listDataShop.size(); ++s) {
            std::shared_ptr<DataSlot>& shelf = dm->listDataShop[s];
            if (!shelf || shelf->Count() != 0) continue;
            const int k = FirstFilled(dm->listDataKnapsack);
            if (k < 0) continue;
            // The swap puts the shop's empty record into the backpack, so the next search finds
            // the following stack. A null shop entry was skipped above and never gets here.
            std::swap(shelf, dm->listDataKnapsack[static_cast<std::size_t>(k)]);
            if (im) {
                if (Container* bag = im->knapsackContainer.get()) bag->RefreshAt(k);
                if (Container* shop = im->shopContainer.get()) shop->RefreshAt(static_cast<int>(s));
            }
        }
    }
    if (AudioManager* audio = AudioManager::Instance.get()) audio->装备穿戴();
}

}  // namespace game
