#pragma once
// Floating damage text: pops up over a struck fighter, turns to the camera,
// drifts upwards and removes itself half a second after its first frame. Its
// text widget is on the object's first child.

#include <string>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/ui/Graphic.h"

namespace game {

class 飘字 : public engine::Component {
public:
    engine::Ref<engine::Camera> mainCamera;    // the camera of "Main Camera"
    engine::Ref<engine::ui::Text> damageText;  // the text on child 0

    void Awake() override;
    // Schedules the object's removal 0.5 s later.
    void Start() override;
    void Update() override;

    // Red for "伤害" (damage), green otherwise; text "-" and the damage truncated toward zero.
    void SetDamage(float damage, const std::string& type);
};

}  // namespace game
