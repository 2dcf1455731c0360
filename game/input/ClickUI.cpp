#include "input/ClickUI.h"

#include "engine/ui/EventSystem.h"

namespace game {

bool IsClickUI(engine::World& world) { return IsClickUI(world, world.input().pointer); }

bool IsClickUI(engine::World& world, glm::vec2 screenPoint) {
    // The event system raycasts into a list it keeps, so the per-frame check allocates nothing.
    return world.service<engine::ui::EventSystem>().isPointerOverUI(screenPoint);
}

}  // namespace game
