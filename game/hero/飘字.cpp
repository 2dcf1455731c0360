#include "hero/飘字.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Pool.h"
#include "engine/World.h"
#include "hero/HealthBar.h"

namespace game {

void 飘字::Awake() {
    mainCamera = mainCameraObject(world());
    engine::Transform* first = transform().child(0);
    damageText = first ? first->gameObject().getComponent<engine::ui::Text>() : nullptr;
}

void 飘字::Start() { world().service<engine::Pool>().release(gameObject(), 0.5f); }

void 飘字::Update() {
    engine::Transform& t = transform();
    if (const engine::Camera* camera = mainCamera.get()) faceAwayFromCameraForward(t, *camera);
    // The world up of the object, taken as a vector in its own axes: the
    // world step is the rotation applied to it (a drift towards screen-up
    // while the text faces the camera).
    const glm::vec3 step = t.up() * world().deltaTime() * 2.0f;
    t.setPosition(t.position() + t.rotation() * step);
}

void 飘字::SetDamage(float damage, const std::string& type) {
    engine::ui::Text* text = damageText.get();
    if (!text) return;
    text->color = type == "伤害" ? glm::vec4(1.0f, 0.0f, 0.0f, 1.0f) : glm::vec4(0.0f, 1.0f, 0.0f, 1.0f);
    // Toward zero; a value no cast can hold (never a real blow) shows as 0.
    const double whole = std::isfinite(damage) && std::abs(damage) < 1e15f ? std::trunc(double(damage)) : 0.0;
    text->text = "-" + std::to_string(static_cast<long long>(whole));
}

}  // namespace game
