/*
 * Awake lets one object claim the shared Instance and starts its sale loop, while Update only
 * watches a key. Each sale takes a unit from a slot held by DataManager and counts it in RunStats,
 * then the shop view, the money and the sound follow. These are looked up afresh after every wait:
 * without a DataManager the sale is skipped, without one of the others only its own step is.
 */
#include "flow/GameManager.h"

#include "Singleton.h"
#include "audio/AudioManager.h"
#include "data/DataManager.h"
#include "engine/World.h"
#include "flow/RunStats.h"
#include "inventory/InventoryManager.h"
#include "inventory/MoneyController.h"

namespace game {

engine::Ref<GameManager> GameManager::Instance;

void GameManager::Awake() {
    if (!ClaimInstance(Instance, *this)) return;
    startRoutine(Shop逻辑(), "Shop逻辑");
    world().log().info("开启商店");
    world().dontDestroyOnLoad(gameObject());
}

void GameManager::Update() {
    if (world().input().keyDown(engine::Key::D)) DeletePreferences();
}

void GameManager::DeletePreferences() {
    world().prefs().deleteAll();
    world().prefs().save();
    world().log().info("GameManager_删除成功");
}

engine::Routine GameManager::Shop逻辑() {
    for (;;) {
        co_await engine::WaitSeconds{5.0f};
        DataManager* dm = DataManager::Instance.get();
        if (!dm || dm->listDataShop.empty()) continue;
        const int a = world().random().intExclusive(0, static_cast<int>(dm->listDataShop.size()));
        DataSlot& slot = *dm->listDataShop[static_cast<std::size_t>(a)];
        // An empty slot is not drawn again: the next chance comes 5 s later, so a half-empty shop
        // sells more slowly.
        if (slot.Count() < 1) continue;
        slot.SetCount(slot.Count() - 1);
        world().service<RunStats>().sales += 1;
        if (InventoryManager* im = InventoryManager::Instance.get())
            if (Container* shop = im->shopContainer.get()) shop->RefreshAt(a);
        if (MoneyController* money = moneyController.get()) money->Refresh("Add", slot.DataItem()->Value());
        if (AudioManager* audio = AudioManager::Instance.get()) audio->商品卖出();
    }
}

}  // namespace game
