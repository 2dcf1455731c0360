#pragma once
// A procedural animation rig for the low-poly characters. The engine has no
// skeletons: a character is a "Model" object with named part objects (Body,
// Head, ArmL, ArmR, LegL, LegR; the weapon holder "weaponTf" under the right
// arm), each pivoting at its joint. Every frame, after the animation state
// machine has run, the rig turns those parts from what the machine plays
// (state, time in the clip, crossfade) and how fast the character moves:
// breathing at rest, walk and run cycles whose stride follows the speed,
// overhead swings (critical ones bigger, with a hop, a gold arc and a flash),
// kicks, a flinch when hit, a wobble with circling stars when dizzy, and a
// fall when dead. It changes nothing but the model's transforms, the tint of
// its renderers and two effect objects of its own under the model, so
// gameplay and headless runs are the same with or without it. Its poses use
// engine::math all the same, so that two builds' worlds agree object for
// object (which is how a replay is checked).

#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/anim/Animator.h"
#include "engine/render/MeshRenderer.h"

namespace game {

// What a state of the animation state machine shows, told by its name.
enum class RigMotion { Idle, Move, Combat, Attack, CriticalAttack, Kick, Hit, Dizzy, Death };

// The rig's reading of a state or clip name ("CriticalAttack" -> CriticalAttack,
// "Run" and "Walk" -> Move, "Death" -> Death...); unknown names are Idle.
RigMotion rigMotionOf(std::string_view stateName);

// Where the gait is: the inputs of the pose besides the clip.
struct RigGait {
    float phase = 0.0f;   // walk cycles so far (one cycle is two steps)
    float stride = 0.0f;  // 0 standing .. 1 a full stride
    float run = 0.0f;     // 0 walking .. 1 running
    float time = 0.0f;    // seconds, for breathing and wobbling
    bool armed = false;   // something in the weapon holder
};

// One pose: Euler degrees per part (x swings a limb: negative is forward),
// the whole model's turn about its feet and its lift, and effect levels.
struct RigPose {
    glm::vec3 model{0.0f};
    glm::vec3 lift{0.0f};  // model units
    glm::vec3 head{0.0f}, armL{0.0f}, armR{0.0f}, legL{0.0f}, legR{0.0f}, weapon{0.0f};
    float trail = 0.0f;  // 0..1: how much the swing arc shows
    float flash = 0.0f;  // 0..1: the critical swing's glow
    float hurt = 0.0f;   // 0..1: the red of a hit
    float dizzy = 0.0f;  // 0..1: the stars over the head
};

// The pose of a motion at a position 0..1 within its clip.
RigPose rigPoseOf(RigMotion motion, float time01, const RigGait& gait);
// Part by part, from a (weight 0) to b (weight 1).
RigPose blendPoses(const RigPose& a, const RigPose& b, float weight);

struct RigOptions {
    float stride = 1.5f;     // units walked per cycle at model scale 1
    float walkSpeed = 1.2f;  // at or below: a walk
    float runSpeed = 4.5f;   // at or above: a full run
    bool effects = true;     // the swing arc and the dizzy stars
};

class Rig : public engine::Component {
public:
    RigOptions options;

    void Start() override;
    // After the animation phase, so the pose belongs to this frame's state.
    void LateUpdate() override;

    // The pose set this frame and the measured ground speed (units per second).
    const RigPose& pose() const { return pose_; }
    float speed() const { return speed_; }
    RigMotion motion() const { return motion_; }

private:
    struct Part {
        engine::Ref<engine::GameObject> object;
        glm::quat rest{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 restPosition{0.0f};
        bool mirrored = false;  // a left part on the +x side (or a right one on -x): sideways turns flip
    };
    struct Tinted {
        engine::Ref<engine::MeshRenderer> renderer;
        glm::vec4 authored{1.0f};  // its own colour, restored when the flash is over
        glm::vec4 applied{1.0f};   // what the rig set last
    };
    void bind();
    void apply(const Part& part, const glm::vec3& euler, const glm::vec3& lift = glm::vec3(0.0f)) const;
    void tint(float flash, float hurt);
    void effects(const RigPose& p, RigMotion motion);

    bool bound_ = false;
    engine::Ref<engine::Animator> animator_;
    Part model_, head_, armL_, armR_, legL_, legR_, weapon_;
    engine::Ref<engine::GameObject> trail_, stars_;
    engine::Ref<engine::MeshRenderer> trailRenderer_, starsRenderer_;
    std::vector<Tinted> tinted_;
    bool tintActive_ = false;
    float scale_ = 1.0f;
    glm::vec3 lastPosition_{0.0f};
    bool hasLast_ = false;
    float speed_ = 0.0f;
    float phase_ = 0.0f;
    float stride_ = 0.0f;
    float time_ = 0.0f;
    RigPose pose_;
    RigMotion motion_ = RigMotion::Idle;
};

// Adds a Rig to a character root that carries a "Model" with named parts,
// for the template authors; returns it so options can be changed.
Rig& attachRig(engine::GameObject& root, const RigOptions& options = {});

}  // namespace game
