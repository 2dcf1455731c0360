#pragma once
// The bar over the hero's and every enemy's head (their child
// "Canvas_HealthBar"), turned towards the camera every frame. The fill image
// is the object's second child.

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/ui/Graphic.h"

namespace game {

class HealthBar : public engine::Component {
public:
    engine::Ref<engine::Camera> mainCamera;   // the camera of "Main Camera"
    engine::Ref<engine::ui::Image> barImage;  // the image on child 1

    void Awake() override;
    void Update() override;

    // Fill = currentHp / maxHp; the image keeps it within 0..1.
    void UpdateHealthBar(float currentHp, float maxHp);
};

// Turns an object so that its forward axis is the opposite of the camera's.
void faceAwayFromCameraForward(engine::Transform& transform, const engine::Camera& camera);

// The camera on the object named "Main Camera", or none.
engine::Camera* mainCameraObject(const engine::World& world);

}  // namespace game
