/*
 * Glides the camera towards a fixed offset from the registered hero, once Awake has claimed the
 * single instance.
 */
#include "input/CameraController.h"

#include <algorithm>

#include "Singleton.h"
#include "engine/World.h"

namespace game {

engine::Ref<CameraController> CameraController::Instance;

void CameraController::RigisterPlayer(engine::Transform& player) { playerTf = &player.gameObject(); }

void CameraController::Awake() {
    if (!ClaimInstance(Instance, *this)) return;
    live_ = true;
}

void CameraController::Start() { offset = glm::vec3(0.0f, 10.0f, -10.0f); }

void CameraController::LateUpdate() {
    // A rejected duplicate never sets live_, so it does not move.
    if (!live_) return;
    engine::GameObject* player = playerTf.get();
    // A hero whose destruction was asked for this frame is gone already.
    if (!player || player->destroyed()) return;
    const glm::vec3 target = player->transform().position() + offset;
    // At 0.02 s this covers 0.1 of the gap; from 0.2 s on the clamp prevents overshooting.
    const float t = std::clamp(world().deltaTime() * 5.0f, 0.0f, 1.0f);
    const glm::vec3 current = transform().position();
    transform().setPosition(current + (target - current) * t);
}

}  // namespace game
