/*
 * Turns a slot type into a list of the data manager or an item type, and searches such lists. A
 * type leads to a member pointer, LiveListOf applies that pointer to the running manager, and
 * EntryAt picks one record out of the result. Null or -1 means nothing was found, so callers test
 * for it first.
 */
#include "inventory/SlotLists.h"

#include "data/Catalogue.h"

namespace game {

SlotList DataManager::*ListMemberOf(SlotType type) {
    switch (type) {
        case SlotType::Shop: return &DataManager::listDataShop;
        case SlotType::Knapsack: return &DataManager::listDataKnapsack;
        case SlotType::Action: return &DataManager::listDataAction;
        // The six equipment types share one list, so there the slot number, not the type, picks
        // the entry.
        case SlotType::Sword:
        case SlotType::Shield:
        case SlotType::Helmet:
        case SlotType::Glove:
        case SlotType::Armor:
        case SlotType::Boot: return &DataManager::listDataEquip;
        case SlotType::强化: return &DataManager::listData强化;
        case SlotType::打造: return &DataManager::listData打造;
    }
    return nullptr;
}

bool IsEquipSlot(SlotType type) { return !EquipTypeOf(type).empty(); }

std::string_view EquipTypeOf(SlotType type) {
    switch (type) {
        case SlotType::Sword: return "Sword";
        case SlotType::Shield: return "Shield";
        case SlotType::Helmet: return "Helmet";
        case SlotType::Glove: return "Glove";
        case SlotType::Armor: return "Armor";
        case SlotType::Boot: return "Boot";
        default: return {};
    }
}

bool SlotAccepts(SlotType type, const DataSlot& entry) {
    // Tested before the item type is read, so whatever an emptied record still holds has no
    // bearing.
    if (entry.Count() == 0) return true;
    const std::string& itemType = ItemOf(entry).Type();
    if (IsEquipSlot(type)) return itemType == EquipTypeOf(type);
    switch (type) {
        case SlotType::Action: return itemType == kPotionType;
        case SlotType::强化:
        case SlotType::打造: return itemType != kPotionType;
        default: return true;
    }
}

SlotList* LiveListOf(SlotType type) {
    DataManager* dm = DataManager::Instance.get();
    SlotList DataManager::*member = ListMemberOf(type);
    return dm && member ? &(dm->*member) : nullptr;
}

// The result points into the list itself, so a caller can replace the record through it; do not
// keep it across a change in the list's size.
std::shared_ptr<DataSlot>* EntryAt(SlotList* list, int i) {
    if (!list || i < 0 || static_cast<std::size_t>(i) >= list->size()) return nullptr;
    std::shared_ptr<DataSlot>& entry = (*list)[static_cast<std::size_t>(i)];
    return entry ? &entry : nullptr;
}

// An unset entry is skipped, not taken as empty: counts of 3, unset, 0 give index 2.
int FirstEmpty(const SlotList& list) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] && list[i]->Count() == 0) return static_cast<int>(i);
    return -1;
}

int FirstFilled(const SlotList& list) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] && list[i]->Count() >= 1) return static_cast<int>(i);
    return -1;
}

const DataItem& ItemOf(const DataSlot& entry) {
    // Static, so the returned reference stays valid after the call.
    static const DataItem none(kPlaceholderRepaired, kPlaceholderRepaired);
    return entry.DataItem() ? *entry.DataItem() : none;
}

bool IsPlaceholder(const DataItem& item) {
    return item.Type() == kPlaceholderNewGame || item.Type() == kPlaceholderRepaired;
}

}  // namespace game
