#pragma once
// The follow camera: keeps the battle camera 10 units above the hero and 10
// units towards world -z from it, gliding after it with per-frame smoothing.
// It never turns the camera; the orientation is the authored one, which the
// input router relies on when it maps the joystick to world x and z.
//
// Lifetime: made with the battle scene; the first live one becomes Instance,
// a later copy removes its object; not kept across scene loads.

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace game {

class CameraController : public engine::Component {
public:
    // The live follow camera, or none.
    static engine::Ref<CameraController> Instance;

    engine::Ref<engine::GameObject> playerTf;  // the followed object; none until registered
    glm::vec3 offset{0.0f, 10.0f, -10.0f};     // camera position relative to it

    // Follows this transform from now on, replacing any earlier one.
    void RigisterPlayer(engine::Transform& player);

    void Awake() override;
    void Start() override;
    // The smoothing step. Late in the frame, so it follows where navigation
    // put the hero in this frame rather than one frame behind.
    void LateUpdate() override;

private:
    bool live_ = false;
};

}  // namespace game
