#include "input/ClickUI.h"

#include <vector>

#include "engine/ui/EventSystem.h"

namespace game {

bool IsClickUI(engine::World& world) {
    engine::ui::PointerEventData eventData;
    eventData.position = world.input().pointer;
    // The results list is cleared and refilled on every call; it keeps its
    // capacity so the per-frame check allocates nothing.
    static thread_local std::vector<engine::ui::RaycastResult> results;
    world.service<engine::ui::EventSystem>().raycastAll(eventData.position, results);
    const bool hit = !results.empty();
    results.clear();  // no handle outlives the call
    return hit;
}

}  // namespace game
