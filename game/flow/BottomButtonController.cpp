/*
 * Toggles a panel on click and sets the icon and label each frame from whether that panel is
 * showing. The state is read from the panel, not remembered from clicks, so the tab stays right
 * when something else opens or closes it.
 */
#include "flow/BottomButtonController.h"

#include "audio/AudioManager.h"
#include "engine/World.h"
#include "engine/ui/Widgets.h"

namespace game {

void BottomButtonController::Start() {
    if (engine::Transform* t = transform().find("Image")) imageTarget = &t->gameObject();
    if (engine::Transform* t = transform().find("Text")) textTarget = t->gameObject().getComponent<engine::ui::Text>();
    if (auto* b = gameObject().getComponent<engine::ui::Button>()) b->onClick.addListener([this] { OnButtonClick(); });
}

void BottomButtonController::OnButtonClick() {
    engine::GameObject* panel = targetPanel.get();
    if (!panel) return;
    // A panel hidden only by a parent counts as closed here, so the click sets it active.
    panel->setActive(!panel->activeInHierarchy());
    if (AudioManager* audio = AudioManager::Instance.get()) audio->ClickUI();
}

void BottomButtonController::Update() {
    engine::GameObject* panel = targetPanel.get();
    if (!panel) return;
    if (panel->activeInHierarchy()) {
        // 360 degrees times one half is half a turn a second, scaled by the frame time so that the
        // frame rate does not matter.
        if (auto* icon = imageTarget.get())
            icon->transform().rotate(glm::vec3(0.0f, 0.0f, -360.0f) * world().deltaTime() * 0.5f);
        if (auto* label = textTarget.get()) label->color = {0.0f, 1.0f, 0.0f, 1.0f};
    } else {
        if (auto* icon = imageTarget.get()) icon->transform().setEulerAngles({0.0f, 0.0f, 0.0f});
        if (auto* label = textTarget.get()) label->color = {1.0f, 1.0f, 1.0f, 1.0f};
    }
}

}  // namespace game
