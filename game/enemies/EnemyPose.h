#pragma once
// Poses an enemy's named parts from the clip its animation state machine
// plays: limbs swing when walking and running, the right arm strikes, a
// kicker's leg kicks, a hit knocks the body back and death lays it down.
// The engine has no skeletons; this turns the part objects under "Model"
// (Body, Head, ArmL, ArmR, LegL, LegR) about their joints every frame.

#include <string_view>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/anim/Animator.h"

namespace game {

class EnemyPose : public engine::Component {
public:
    // Angles of one pose, degrees about each part's x axis (negative swings forward).
    struct Angles {
        float armLeft = 0.0f;
        float armRight = 0.0f;
        float legLeft = 0.0f;
        float legRight = 0.0f;
        float head = 0.0f;
        float body = 0.0f;  // the whole model, about the feet
    };
    // The pose of a clip at a position 0..1 within it.
    static Angles PoseOf(std::string_view clip, float time01);

    void Awake() override;
    // After the animation phase, so the pose belongs to this frame's state.
    void LateUpdate() override;

private:
    engine::Ref<engine::Animator> animator_;
    engine::Ref<engine::GameObject> model_, head_, armLeft_, armRight_, legLeft_, legRight_;
};

}  // namespace game
