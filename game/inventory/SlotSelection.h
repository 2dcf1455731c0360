#pragma once
// Keeps the item panel tied to the slot it shows: that slot wears its
// "Selected" frame while the panel is open, and the panel closes when the
// slot stops showing (its tab was closed, the canvas went to battle).
// It also places the panel: at its own place, or, while the shop or a
// workshop panel shows and the screen is wide enough that the panel then
// stays clear of the backpack grid, docked on that panel's left so it never
// covers its rows.
// Sits on the inventory manager's object, which is always active, so it also
// clears the frame after the panel has closed.

#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "inventory/InfoPanel.h"

namespace game {

class SlotSelection : public engine::Component {
public:
    engine::Ref<InfoPanel> infoPanel;                         // authored: the panel slot taps open
    std::vector<engine::Ref<engine::GameObject>> sidePanels;  // authored: shop, enhance, forge
    glm::vec2 alonePosition{0.0f};   // authored: the panel's anchored position without a side panel
    glm::vec2 besidePosition{0.0f};  // authored: beside a side panel
    float besideMinLeft = 0.0f;      // authored: the least left edge (parent units) the panel may have beside

    void LateUpdate() override;

    // The frame object of a slot: its child "Selected", or none.
    static engine::GameObject* FrameOf(SlotHolder& holder);

private:
    engine::Ref<engine::GameObject> marked_;
};

}  // namespace game
