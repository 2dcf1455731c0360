/*
 * Puts picked-up loot into the backpack list kept by DataManager and tells which slot grid lies
 * under a screen point. Loot enters through SaveDataToKnapsack总逻辑, which tops up a stack of the
 * same name where it can; a new stack goes through storeInFirstEmpty, which also removes the world
 * object. Storing changes the data records only and calls no grid refresh. The hit tests share
 * checkSlotIn and change nothing, so a caller such as ItemDrag can try the grids one after
 * another.
 */
#include "inventory/InventoryManager.h"

#include <algorithm>
#include <cstdint>

#include "Singleton.h"
#include "data/DataManager.h"
#include "engine/World.h"
#include "input/ClickUI.h"
#include "inventory/InfoPanel.h"
#include "inventory/SlotLists.h"

namespace game {

engine::Ref<InventoryManager> InventoryManager::Instance;

namespace {

// A world object that is gone, or already on its way out, counts as absent:
// a drop touched twice in one frame is stored once.
engine::GameObject* present(const engine::Ref<engine::GameObject>& o) {
    engine::GameObject* p = o.get();
    return p && !p->destroyed() ? p : nullptr;
}

}  // namespace

void InventoryManager::Awake() {
    // A copy that fails the claim stops here, so that only the claimed instance is kept across
    // scene loads.
    if (!ClaimInstance(Instance, *this)) return;
    world().dontDestroyOnLoad(gameObject());
}

void InventoryManager::Start() {
    // A copy leaves the grids to the live instance, even if its Start still runs.
    if (Instance.get() != this) return;
    for (const engine::Ref<Container>* grid :
         {&shopContainer, &knapsackContainer, &actionContainer, &equipContainer, &强化Container, &打造Container})
        if (Container* c = grid->get()) c->RefreshSlot();
}

void InventoryManager::OnDestroy() {
    // Only the instance itself clears the reference; a copy being destroyed must not unset the
    // live manager.
    if (Instance.get() == this) Instance.reset();
}

// ---------------------------------------------------------------- storing loot

void InventoryManager::SaveDataToKnapsack总逻辑(const DataItemRef& newDataItem,
                                                engine::Ref<engine::GameObject> tempItem) {
    engine::GameObject* object = present(tempItem);
    if (!newDataItem || !object) return;
    if (!newDataItem->IsStackable()) {
        SaveDataToKnapsack(newDataItem, tempItem);
        return;
    }
    DataManager* dm = DataManager::Instance.get();
    // Without a data manager nothing is stored, and the world object stays where it is.
    if (!dm) return;
    for (const std::shared_ptr<DataSlot>& slot : dm->listDataKnapsack) {
        // Empty slots are left to storeInFirstEmpty. The first stack with room ends the search,
        // since both outcomes below return.
        if (!slot || slot->Count() < 1 || slot->Count() >= kMaxStack) continue;
        // Stacks are matched by name, so two separate records of the same item still join.
        if (ItemOf(*slot).Name() != newDataItem->Name()) continue;
        // Summed in 64 bits so that a huge amount cannot overflow; an amount below 1 counts as 1.
        const std::int64_t sum = std::int64_t(slot->Count()) + std::max(newDataItem->Amount(), 1);
        if (sum <= kMaxStack) {
            slot->SetCount(static_cast<int>(sum));
            world().destroy(*object);
            return;
        }
        // For example, a stack 3 short of kMaxStack that meets a pick-up of 5 is filled, and the
        // other 2 go on to an empty slot.
        slot->SetCount(kMaxStack);
        // The remainder starts a new stack. The item's own amount stays as it
        // is: the record is shared with the catalogue, and changing it would
        // change every later pick-up of this item.
        storeInFirstEmpty(newDataItem, static_cast<int>(std::min<std::int64_t>(sum - kMaxStack, INT32_MAX)), *object);
        return;
    }
    // No stack of this item has room, so the whole amount starts a new one.
    SaveDataToKnapsack(newDataItem, tempItem);
}

void InventoryManager::SaveDataToKnapsack(const DataItemRef& newDataItem, engine::Ref<engine::GameObject> tempItem) {
    engine::GameObject* object = present(tempItem);
    if (!newDataItem || !object) return;
    // A pick-up brings at least one unit, so a stored slot never reads as empty.
    storeInFirstEmpty(newDataItem, std::max(newDataItem->Amount(), 1), *object);
}

void InventoryManager::storeInFirstEmpty(const DataItemRef& item, int count, engine::GameObject& tempItem) {
    DataManager* dm = DataManager::Instance.get();
    if (!dm) return;
    const int i = FirstEmpty(dm->listDataKnapsack);
    // A negative index means that no slot is empty.
    if (i >= 0) {
        DataSlot& slot = *dm->listDataKnapsack[static_cast<std::size_t>(i)];
        slot.SetDataItem(item);
        slot.SetCount(count);
    } else {
        world().log().info("格子满了 请清理背包");
    }
    world().destroy(tempItem);
}

// ---------------------------------------------------------------- hit tests

bool InventoryManager::checkSlotIn(const engine::Ref<Container>& grid, glm::vec3 position, const char* word) {
    const Container* c = grid.get();
    // A grid that is not set counts as not hit.
    if (!c) return false;
    const glm::vec2 point(position.x, position.y);
    // The first slot containing the point ends the search, so a hit logs its word once.
    for (const engine::Ref<engine::GameObject>& slot : c->listSlotGo) {
        engine::GameObject* o = slot.get();
        // A hidden slot has no place on screen and takes no drop.
        if (!o || !o->activeInHierarchy()) continue;
        if (engine::ui::rectOf(*o).containsScreenPoint(point)) {
            world().log().info(word);
            return true;
        }
    }
    return false;
}

bool InventoryManager::CheckSlotInShop(glm::vec3 p) { return checkSlotIn(shopContainer, p, "Shop"); }
bool InventoryManager::CheckSlotInKnapsack(glm::vec3 p) { return checkSlotIn(knapsackContainer, p, "Knapsack"); }
bool InventoryManager::CheckSlotInAction(glm::vec3 p) { return checkSlotIn(actionContainer, p, "Action"); }
bool InventoryManager::CheckSlotInEquip(glm::vec3 p) { return checkSlotIn(equipContainer, p, "Equip"); }
bool InventoryManager::CheckSlotIn强化(glm::vec3 p) { return checkSlotIn(强化Container, p, "强化"); }
bool InventoryManager::CheckSlotIn打造(glm::vec3 p) { return checkSlotIn(打造Container, p, "打造"); }

bool InventoryManager::IsClickUI() { return IsClickUI(world().input().pointer); }

// The game:: qualifier is needed: inside the class the member overloads hide the free function of
// the same name.
bool InventoryManager::IsClickUI(glm::vec2 screenPoint) { return game::IsClickUI(world(), screenPoint); }

Container* InventoryManager::ContainerOf(SlotType type) const {
    switch (type) {
        case SlotType::Shop: return shopContainer.get();
        case SlotType::Knapsack: return knapsackContainer.get();
        case SlotType::Action: return actionContainer.get();
        case SlotType::强化: return 强化Container.get();
        case SlotType::打造: return 打造Container.get();
        // The equipment slot types share one grid; a type that belongs to no grid gives nullptr.
        default: return IsEquipSlot(type) ? equipContainer.get() : nullptr;
    }
}

}  // namespace game
