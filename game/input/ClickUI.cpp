#include "input/ClickUI.h"

#include "engine/ui/EventSystem.h"

namespace game {

bool IsClickUI(engine::World& world) {
    engine::ui::PointerEventData eventData;
    eventData.position = world.input().pointer;
    const std::vector<engine::ui::RaycastResult> results =
        world.service<engine::ui::EventSystem>().raycastAll(eventData.position);
    return !results.empty();
}

}  // namespace game
