#include "flow/TitleController.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace game {

void TitleController::Start() { textTitle = gameObject().getComponent<engine::ui::Text>(); }

void TitleController::Update() {
    engine::ui::Text* text = textTitle.get();
    if (!text) return;
    const glm::vec4 white(1.0f);
    const glm::vec4 d = text->color - white;
    // Colours count as equal when the squared distance is below 1e-10.
    if (glm::dot(d, d) < 1e-10f) return;
    const float t = std::clamp(world().deltaTime() * 0.25f, 0.0f, 1.0f);
    text->color = text->color + (white - text->color) * t;
}

}  // namespace game
