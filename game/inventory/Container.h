#pragma once
// A slot grid: the ordered slot objects that show one slot list, slot object
// i showing entry i. It numbers its slots and refreshes them.

#include <cstddef>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace game {

class SlotHolder;

class Container : public engine::Component {
public:
    // The slot objects in list order, each carrying a SlotHolder; authored.
    std::vector<engine::Ref<engine::GameObject>> listSlotGo;

    // Numbers slot i as i and refreshes it, for every slot in order.
    void RefreshSlot();
    // The SlotHolder of slot object i, or nullptr.
    SlotHolder* Holder(std::size_t i) const;
    // Refreshes slot object i, if it exists.
    void RefreshAt(int i) const;
};

}  // namespace game
