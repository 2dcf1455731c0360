/*
 * Links slot objects to list entries by index and redraws one or all of them.
 */
#include "inventory/Container.h"

#include "inventory/SlotHolder.h"

namespace game {

void Container::RefreshSlot() {
    for (std::size_t i = 0; i < listSlotGo.size(); ++i)
        if (SlotHolder* h = Holder(i)) {
            h->SetData(static_cast<int>(i));
            h->RefreshData();
        }
}

SlotHolder* Container::Holder(std::size_t i) const {
    if (i >= listSlotGo.size()) return nullptr;
    engine::GameObject* o = listSlotGo[i].get();
    return o ? o->getComponent<SlotHolder>() : nullptr;
}

void Container::RefreshAt(int i) const {
    // Rejected before the cast, which would turn -1 into a huge index; Holder covers indices past
    // the end.
    if (i < 0) return;
    if (SlotHolder* h = Holder(static_cast<std::size_t>(i))) h->RefreshData();
}

}  // namespace game
