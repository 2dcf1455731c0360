/*
 * Closes the item panel once its slot is hidden, places it while it is open, and moves the
 * selection frame to the slot it shows. Each late update works out the frame wanted now and
 * compares it with the one marked last time, so frames are switched only on a change.
 */
#include "inventory/SlotSelection.h"

#include "engine/Transform.h"
#include "engine/ui/UI.h"

namespace game {

engine::GameObject* SlotSelection::FrameOf(SlotHolder& holder) {
    engine::Transform* t = holder.transform().find("Selected");
    return t ? &t->gameObject() : nullptr;
}

void SlotSelection::LateUpdate() {
    InfoPanel* panel = infoPanel.get();
    SlotHolder* holder = panel ? panel->currentSlotHolder.get() : nullptr;
    const bool open = panel && panel->gameObject().activeInHierarchy();
    if (open && (!holder || !holder->gameObject().activeInHierarchy())) {
        // The tab that opened it closed: the panel goes with it.
        panel->gameObject().setActive(false);
        // open keeps its earlier value, so clearing holder is what skips the placement and takes
        // the frame off in this same pass.
        holder = nullptr;
    }
    if (open && holder) {
        bool side = false;
        for (const auto& p : sidePanels)
            if (const engine::GameObject* o = p.get(); o && o->activeInHierarchy()) side = true;
        engine::ui::RectTransform& rect = engine::ui::rectOf(panel->gameObject());
        if (side) {
            const engine::ui::RectTransform* parent = rect.parentRect();
            // With a parent 1000 wide, x at -300 and a panel 400 wide, the left edge is at 300, so
            // a besideMinLeft of 300 still docks.
            const float width = parent ? parent->size().x : 0.0f;
            // Anchored at the parent's right edge: the left edge lies at width + x - own width.
            side = width + besidePosition.x - rect.size().x >= besideMinLeft;
        }
        const glm::vec2 at = side ? besidePosition : alonePosition;
        if (rect.anchoredPosition() != at) rect.setAnchoredPosition(at);
    }
    engine::GameObject* want = open && holder ? FrameOf(*holder) : nullptr;
    engine::GameObject* had = marked_.get();
    if (had == want) return;
    if (had) had->setActive(false);
    if (want) want->setActive(true);
    marked_ = want;
}

}  // namespace game
