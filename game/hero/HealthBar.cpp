/*
 * Finds the camera and fill image once in Awake, then turns the bar each drawn frame and sets its
 * fill on request.
 */
#include "hero/HealthBar.h"

#include "engine/GameObject.h"
#include "engine/World.h"

namespace game {

engine::Camera* mainCameraObject(const engine::World& world) {
    engine::GameObject* o = world.find("Main Camera");
    return o ? o->getComponent<engine::Camera>() : nullptr;
}

void faceAwayFromCameraForward(engine::Transform& transform, const engine::Camera& camera) {
    // Uses the camera's direction, not its position, so bars across the screen stay parallel to
    // each other.
    transform.lookAt(transform.position() - camera.transform().forward());
}

void HealthBar::Awake() {
    mainCamera = mainCameraObject(world());
    // Children count from 0, so this is the second one.
    engine::Transform* fill = transform().child(1);
    barImage = fill ? fill->gameObject().getComponent<engine::ui::Image>() : nullptr;
}

void HealthBar::Update() {
    // Turning the bar changes only the picture: its canvas takes no taps.
    if (!world().drawn()) return;
    if (const engine::Camera* camera = mainCamera.get()) faceAwayFromCameraForward(transform(), *camera);
}

void HealthBar::UpdateHealthBar(float currentHp, float maxHp) {
    // For example, 30 of 50 hit points fill 0.6 of the bar.
    if (engine::ui::Image* image = barImage.get()) image->setFillAmount(currentHp / maxHp);
}

}  // namespace game
