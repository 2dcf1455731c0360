#pragma once
// The battle scene's input router: every frame it reads the on-screen
// joystick and, while the stick is at rest, a fresh tap or click on the 3D
// world, and turns what it finds into one of four events (ground point,
// joystick direction, tapped enemy, tapped item). The hero is the subscriber.
//
// Lifetime: made with the battle scene; the first live one becomes Instance,
// a later copy removes its object. It is not kept across scene loads, and
// Instance reads as none once it is destroyed.

#include <memory>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ray.h"
#include "engine/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Event.h"
#include "engine/ui/Joystick.h"

namespace game {

// What the last pointer ray met: the point and the collider (by handle).
struct MouseHit {
    glm::vec3 point{0.0f};
    engine::Ref<engine::Collider> collider;
};

class MouseManager : public engine::Component {
public:
    // The live router, or none.
    static engine::Ref<MouseManager> Instance;

    engine::ui::Event<glm::vec3> OnMouseClick;            // world point of a ground tap
    engine::ui::Event<glm::vec3> OnKeyboardClick;         // (horizontal, 0, vertical) while deflected
    engine::ui::Event<engine::GameObject*> OnEnemyClick;  // the tapped enemy object
    engine::ui::Event<engine::GameObject*> OnItemClick;   // the tapped item object

    std::shared_ptr<engine::Prefab> arrayGo;  // the click marker template (authored)
    engine::Ray ray;                          // the last pointer ray
    MouseHit hit;                             // the last world hit of that ray
    float horizontal = 0.0f;                  // joystick readings of this frame
    float vertical = 0.0f;
    engine::Ref<engine::ui::Joystick> joystick;  // at kJoystickPath, found at start

    void Awake() override;
    // Finds the joystick under the persistent canvas.
    void Start() override;
    void Update() override;

    // The per-frame step: the joystick branch while deflected, else the pointer branch.
    void PlayerMove();
    // Raises OnKeyboardClick with the stick's direction (not while the hero is dead).
    void MoveForKeyboard();
    // A fresh tap on the world: ground, enemy or item event by the nearest hit's tag.
    void MoveForMouse();
    // Shows the click marker 0.5 above a ground point for 1 second.
    void 鼠标点击(glm::vec3 point);

private:
    bool live_ = false;  // this copy became Instance (a removed duplicate stays inert)
};

}  // namespace game
