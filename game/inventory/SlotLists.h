#pragma once
// The slot lists of the data manager as the inventory sees them: which list a
// slot type shows, a handle to a list that never outlives its manager, and
// the searches and exchanges every item move is made of.

#include <memory>
#include <string_view>

#include "data/DataManager.h"
#include "data/Records.h"
#include "engine/Object.h"

namespace game {

// Largest number of units one slot holds.
inline constexpr int kMaxStack = 99;

// The member of DataManager holding the list a slot type shows.
SlotList DataManager::*ListMemberOf(SlotType type);
// Sword, Shield, Helmet, Glove, Armor and Boot: the equipment slots.
bool IsEquipSlot(SlotType type);
// The item type an equipment slot takes ("Sword" for SlotType::Sword); empty for other slots.
std::string_view EquipTypeOf(SlotType type);
// Whether a slot of this type may hold this item: an empty record fits
// everywhere; equipment slots take their own type, the action bar potions,
// the workshops anything but potions, the shop and the backpack anything.
bool SlotAccepts(SlotType type, const DataSlot& entry);

// One slot list of a data manager, read through a handle so that it reads as
// absent once the manager is gone.
class SlotListRef {
public:
    SlotListRef() = default;
    SlotListRef(DataManager* manager, SlotList DataManager::*member) : manager_(manager), member_(member) {}

    // The list, or nullptr when unbound or the manager is gone.
    SlotList* get() const {
        DataManager* dm = manager_.get();
        return dm && member_ ? &(dm->*member_) : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }
    SlotList DataManager::*member() const { return member_; }

private:
    engine::Ref<DataManager> manager_;
    SlotList DataManager::*member_ = nullptr;
};

// The list of a slot type in the live data manager, or nullptr.
SlotList* LiveListOf(SlotType type);
// Entry i of a list, or nullptr when the list is absent, i is out of range or the entry is unset.
std::shared_ptr<DataSlot>* EntryAt(SlotList* list, int i);
// Index of the first entry whose count is exactly 0, or -1.
int FirstEmpty(const SlotList& list);
// Index of the first entry whose count is at least 1, or -1.
int FirstFilled(const SlotList& list);
// The item of an entry, or a shared placeholder when a loaded slot came without one.
const DataItem& ItemOf(const DataSlot& entry);
// Whether an item is an empty slot's placeholder ("vuzo", or "Vuzo" after a repair).
bool IsPlaceholder(const DataItem& item);

}  // namespace game
