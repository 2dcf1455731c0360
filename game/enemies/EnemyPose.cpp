/*
 * Turns the animator's current clip name and position into joint angles and applies them to the
 * model's parts. Awake looks the parts up once; LateUpdate then asks PoseOf for the angles, mixes
 * in the previous clip's pose during a transition and writes the result. PoseOf keeps no state, so
 * a pose depends on the clip and time alone.
 */
#include "enemies/EnemyPose.h"

#include <cmath>
#include <initializer_list>
#include <utility>

#include "engine/Transform.h"

namespace game {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// Piecewise linear through (time, value) keys sorted by time.
float keys(float t, std::initializer_list<std::pair<float, float>> k) {
    // The list needs at least one key; times outside it take the first or last value. Example: the
    // Attack arm at t = 0.2 is halfway from -40 at 0 to -165 at 0.40, giving -102.5.
    const std::pair<float, float>* prev = k.begin();
    if (t <= prev->first) return prev->second;
    for (const auto* it = k.begin() + 1; it != k.end(); ++it) {
        if (t <= it->first) {
            const float span = it->first - prev->first;
            const float u = span > 0.0f ? (t - prev->first) / span : 1.0f;
            return prev->second + (it->second - prev->second) * u;
        }
        prev = it;
    }
    return prev->second;
}

EnemyPose::Angles lerp(const EnemyPose::Angles& a, const EnemyPose::Angles& b, float w) {
    auto mix = [w](float x, float y) { return x + (y - x) * w; };
    return {mix(a.armLeft, b.armLeft), mix(a.armRight, b.armRight), mix(a.legLeft, b.legLeft),
            mix(a.legRight, b.legRight), mix(a.head, b.head),       mix(a.body, b.body)};
}

engine::GameObject* part(engine::Transform& model, const char* name) {
    engine::Transform* t = model.find(name);
    return t ? &t->gameObject() : nullptr;
}

void turn(const engine::Ref<engine::GameObject>& o, float degrees) {
    // Parts that were not found are skipped. The whole local rotation is replaced, so a part's own
    // y or z angle does not survive.
    if (engine::GameObject* g = o.get()) g->transform().setLocalEulerAngles({degrees, 0.0f, 0.0f});
}

}  // namespace

EnemyPose::Angles EnemyPose::PoseOf(std::string_view clip, float t) {
    // One full swing per clip: s is 0 at both ends, so a looping clip joins without a jump. An
    // unknown clip name leaves all angles at 0.
    const float s = std::sin(kTwoPi * t);
    Angles a;
    if (clip == "Idle") {
        a.armLeft = 3.0f * s;
        a.armRight = -3.0f * s;
    } else if (clip == "Walk") {
        // At t = 0.25 the left leg is at 25 and the right at -25, with the arms opposed to the
        // legs.
        a.legLeft = 25.0f * s;
        a.legRight = -25.0f * s;
        a.armLeft = -20.0f * s;
        a.armRight = 20.0f * s;
    } else if (clip == "Run") {
        a.legLeft = 45.0f * s;
        a.legRight = -45.0f * s;
        a.armLeft = -35.0f * s;
        a.armRight = 35.0f * s;
        a.body = 10.0f;
    } else if (clip == "Combat") {
        a.armLeft = -40.0f + 4.0f * s;
        a.armRight = -45.0f - 4.0f * s;
        a.legLeft = -10.0f;
        a.legRight = 10.0f;
        a.body = 4.0f;
    } else if (clip == "Attack") {
        // Wind up over the head, strike as the blow lands (about the middle), recover.
        a.armRight = keys(t, {{0.0f, -40.0f}, {0.40f, -165.0f}, {0.55f, -35.0f}, {1.0f, -40.0f}});
        a.armLeft = -30.0f;
        a.body = keys(t, {{0.0f, 0.0f}, {0.40f, -6.0f}, {0.55f, 12.0f}, {1.0f, 4.0f}});
    } else if (clip == "CriticalAttack") {
        a.armRight = keys(t, {{0.0f, -40.0f}, {0.45f, -175.0f}, {0.58f, -20.0f}, {1.0f, -40.0f}});
        a.armLeft = a.armRight;
        a.body = keys(t, {{0.0f, 0.0f}, {0.45f, -10.0f}, {0.58f, 18.0f}, {1.0f, 4.0f}});
    } else if (clip == "Kick") {
        a.legRight = keys(t, {{0.0f, 0.0f}, {0.35f, 30.0f}, {0.50f, -95.0f}, {0.70f, -60.0f}, {1.0f, 0.0f}});
        a.armLeft = 25.0f;
        a.armRight = 25.0f;
        a.body = keys(t, {{0.0f, 0.0f}, {0.50f, -12.0f}, {1.0f, 0.0f}});
    } else if (clip == "Hit") {
        a.body = -16.0f * (1.0f - t);
        a.head = -12.0f * (1.0f - t);
        a.armLeft = a.armRight = 20.0f * (1.0f - t);
    } else if (clip == "Death") {
        a.body = keys(t, {{0.0f, 0.0f}, {0.15f, 8.0f}, {0.5f, -86.0f}, {1.0f, -86.0f}});
        // The last key is at 0.5, so the arms stay at -150 for the rest of the clip.
        a.armLeft = a.armRight = keys(t, {{0.0f, 0.0f}, {0.5f, -150.0f}});
        a.legLeft = -10.0f;
        a.legRight = 10.0f;
    }
    return a;
}

void EnemyPose::Awake() {
    animator_ = gameObject().getComponent<engine::Animator>();
    engine::Transform* model = transform().find("Model");
    // Without a model, model_ stays empty and LateUpdate does nothing.
    if (!model) return;
    model_ = &model->gameObject();
    head_ = part(*model, "Head");
    armLeft_ = part(*model, "ArmL");
    armRight_ = part(*model, "ArmR");
    legLeft_ = part(*model, "LegL");
    legRight_ = part(*model, "LegR");
}

void EnemyPose::LateUpdate() {
    const engine::Animator* animator = animator_.get();
    if (!animator || !model_) return;
    const engine::AnimatorPose pose = animator->pose();
    Angles a = PoseOf(pose.clip, pose.time01);
    // Weight 0 is the old pose and 1 the new: a body going from 10 to 0 stands at 7.5 with weight
    // 0.25.
    if (pose.blending) a = lerp(PoseOf(pose.previousClip, pose.previousTime01), a, pose.weight);
    turn(model_, a.body);
    turn(head_, a.head);
    turn(armLeft_, a.armLeft);
    turn(armRight_, a.armRight);
    turn(legLeft_, a.legLeft);
    turn(legRight_, a.legRight);
}

}  // namespace game
