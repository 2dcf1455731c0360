// The procedural animation rig: how state names are read, what the poses
// do at the moments that matter (the blow, the fall), and the component on a
// small character in a headless world: it follows the state machine and the
// speed, flashes and restores colours, shows its effects, and never moves
// the character itself.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "content/Rig.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"

namespace {

using game::RigGait;
using game::RigMotion;
using game::RigPose;
using game::rigPoseOf;

// A state name as an animator would carry it, and the motion the rig should read from it.
struct NameCase {
    const char* name;
    RigMotion motion;
};

class StateNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(StateNames, AreReadAsTheirMotion) { EXPECT_EQ(game::rigMotionOf(GetParam().name), GetParam().motion); }

// The upper-case entry shows that case is ignored; the empty and the unknown name show that
// anything unrecognised falls back to Idle.
INSTANTIATE_TEST_SUITE_P(
    All, StateNames,
    ::testing::Values(NameCase{"Idle", RigMotion::Idle}, NameCase{"Run", RigMotion::Move},
                      NameCase{"Walk", RigMotion::Move}, NameCase{"Combat", RigMotion::Combat},
                      NameCase{"Attack", RigMotion::Attack},
                      // The critical attack is an attack by its name too: the more specific word wins.
                      NameCase{"CriticalAttack", RigMotion::CriticalAttack}, NameCase{"Kick", RigMotion::Kick},
                      NameCase{"Hit", RigMotion::Hit}, NameCase{"Dizzy", RigMotion::Dizzy},
                      NameCase{"Death", RigMotion::Death}, NameCase{"DEATH", RigMotion::Death},
                      NameCase{"", RigMotion::Idle}, NameCase{"Dance", RigMotion::Idle}),
    [](const auto& info) {
        std::string n = info.param.name;
        // GoogleTest refuses an empty name suffix, so the empty state name gets a word of its own.
        return n.empty() ? std::string("empty") : n;
    });

// The largest value of f over a clip.
template <class F>
float peak(F f) {
    // Starts far below any pose value, so a function that stays negative still gives its true
    // peak. The 201 samples include both ends of the clip.
    float best = -1e9f;
    for (int i = 0; i <= 200; ++i) best = std::max(best, f(float(i) / 200.0f));
    return best;
}

// The poses are pure functions of motion, clip time and gait, so whole clips can be compared here
// without a world or an animator.
TEST(RigPoses, ACriticalSwingIsBiggerHopsAndFlashesWhereANormalOneDoesNot) {
    const RigGait g;
    auto lift = [&](RigMotion m) { return peak([&](float t) { return rigPoseOf(m, t, g).lift.y; }); };
    // The arm rises towards negative x angles; the sign is turned so that a larger reach means a
    // higher arm.
    auto reach = [&](RigMotion m) { return peak([&](float t) { return -rigPoseOf(m, t, g).armR.x; }); };
    auto flash = [&](RigMotion m) { return peak([&](float t) { return rigPoseOf(m, t, g).flash; }); };
    // The absolute value counts a twist to either side.
    auto twist = [&](RigMotion m) { return peak([&](float t) { return std::abs(rigPoseOf(m, t, g).model.y); }); };
    EXPECT_GT(reach(RigMotion::CriticalAttack), reach(RigMotion::Attack) + 20.0f);
    EXPECT_GT(twist(RigMotion::CriticalAttack), twist(RigMotion::Attack) * 1.5f);
    EXPECT_GT(lift(RigMotion::CriticalAttack), 0.2f);
    EXPECT_LT(lift(RigMotion::Attack), 0.02f);
    EXPECT_GT(flash(RigMotion::CriticalAttack), 0.95f);
    EXPECT_GT(flash(RigMotion::Kick), 0.95f);
    // Exactly zero, not merely small: a normal attack must show no flash at any sampled moment.
    EXPECT_EQ(flash(RigMotion::Attack), 0.0f);
}

struct BlowCase {
    const char* who;
    RigMotion motion;
    float blow;  // the clip's blow event, as a fraction of the clip
};

class Blows : public ::testing::TestWithParam<BlowCase> {};

// The arm is raised overhead before the blow and has come down in front by
// the time the clip's event lands it, with the swing arc showing.
TEST_P(Blows, TheArmComesDownAsTheBlowLands) {
    const BlowCase& c = GetParam();
    const RigGait g;
    // Moments later than 0.1 before the blow return -1e9 and so drop out of the peak. For the
    // hero's normal attack, with its blow at 0.30 / 0.6 = 0.5, only times under 0.4 count, which
    // proves the arm was up beforehand and not afterwards.
    const float overhead = peak([&](float t) { return t < c.blow - 0.1f ? -rigPoseOf(c.motion, t, g).armR.x : -1e9f; });
    EXPECT_GT(overhead, 140.0f) << c.who;
    const RigPose at = rigPoseOf(c.motion, c.blow, g);
    // Angles are negative in front of the body: the arm may be up to 70 degrees forward or 15
    // behind, far from the 140 of the raised pose.
    EXPECT_GT(at.armR.x, -70.0f) << c.who << ": the arm is down in front";
    EXPECT_LT(at.armR.x, 15.0f) << c.who;
    // Adding two moments lets the arc be strongest just before the blow or on it.
    EXPECT_GT(rigPoseOf(c.motion, c.blow - 0.08f, g).trail + at.trail, 0.5f) << c.who;
    // The arc must be gone at the clip's end, or it would linger into the next state.
    EXPECT_EQ(rigPoseOf(c.motion, 1.0f, g).trail, 0.0f) << c.who;
}

// Event times of the hero's and the enemies' clips (seconds over clip length).
INSTANTIATE_TEST_SUITE_P(All, Blows,
                         ::testing::Values(BlowCase{"hero", RigMotion::Attack, 0.30f / 0.6f},
                                           BlowCase{"hero_critical", RigMotion::CriticalAttack, 0.38f / 0.7f},
                                           BlowCase{"enemy", RigMotion::Attack, 0.44f / 0.8f},
                                           BlowCase{"enemy_critical", RigMotion::CriticalAttack, 0.52f / 0.9f}),
                         [](const auto& info) { return std::string(info.param.who); });

// Clip time stays 0 in every call, so all the swing seen here comes from the gait's phase, stride
// and run.
TEST(RigPoses, WalkingSwingsOppositeLimbsMoreWhenRunningAndNotAtAll) {
    RigGait g;
    g.phase = 0.25f;  // a full step forward
    g.stride = 1.0f;
    const RigPose walk = rigPoseOf(RigMotion::Move, 0.0f, g);
    EXPECT_NEAR(walk.legL.x, -walk.legR.x, 1e-4f);
    EXPECT_GT(std::abs(walk.legL.x), 15.0f);
    // The arm swings against the leg on its side.
    EXPECT_LT(walk.armL.x * walk.legL.x, 0.0f);
    g.run = 1.0f;
    const RigPose run = rigPoseOf(RigMotion::Move, 0.0f, g);
    EXPECT_GT(std::abs(run.legL.x), std::abs(walk.legL.x) * 1.5f);
    EXPECT_GT(run.model.x, walk.model.x) << "leans into the run";
    // With no stride the legs rest, although phase and run are still set from above.
    g.stride = 0.0f;
    EXPECT_NEAR(rigPoseOf(RigMotion::Move, 0.0f, g).legL.x, 0.0f, 1e-4f);
}

TEST(RigPoses, HitsRecoverDeathStaysDownAndDizzinessWobbles) {
    RigGait g;
    const RigPose struck = rigPoseOf(RigMotion::Hit, 0.15f, g);
    // A negative x angle tips the whole model backwards; death uses the same direction, only much
    // further.
    EXPECT_LT(struck.model.x, -10.0f) << "knocked back";
    EXPECT_GT(struck.hurt, 0.3f);
    // The hit ends upright so the next state starts without a jump, while death at the same clip
    // time stays down.
    EXPECT_NEAR(rigPoseOf(RigMotion::Hit, 1.0f, g).model.x, 0.0f, 1e-4f);
    EXPECT_LT(rigPoseOf(RigMotion::Death, 1.0f, g).model.x, -60.0f);
    const RigPose a = rigPoseOf(RigMotion::Dizzy, 0.5f, g);
    // Only the running time changes between the two poses, not the clip time, so the difference
    // must come from the wobble itself.
    g.time = 0.3f;
    const RigPose b = rigPoseOf(RigMotion::Dizzy, 0.5f, g);
    EXPECT_EQ(a.dizzy, 1.0f);
    // Both axes are added because a sway may pass through the same angle twice on one of them.
    EXPECT_GT(std::abs(a.model.z - b.model.z) + std::abs(a.model.x - b.model.x), 3.0f);
    EXPECT_EQ(rigPoseOf(RigMotion::Dizzy, 1.0f, g).dizzy, 0.0f);
}

TEST(RigPoses, BlendingGoesPartByPartFromOneToTheOther) {
    const RigGait g;
    // Two poses far apart, the model lying down and standing, so a blend that simply returned
    // either one would miss the midpoint.
    const RigPose a = rigPoseOf(RigMotion::Death, 1.0f, g), b = rigPoseOf(RigMotion::Idle, 0.0f, g);
    const RigPose half = game::blendPoses(a, b, 0.5f);
    EXPECT_NEAR(half.model.x, 0.5f * (a.model.x + b.model.x), 1e-4f);
    EXPECT_NEAR(half.armL.x, 0.5f * (a.armL.x + b.armL.x), 1e-4f);
    // Unclamped, a weight of 2 would overshoot to 2b - a.
    EXPECT_NEAR(game::blendPoses(a, b, 2.0f).model.x, b.model.x, 1e-4f) << "weights are clamped";
}

// ---- the component on a small character

class RigOnCharacter : public ::testing::Test {
protected:
    // Builds root, then model, then six parts, with the weapon below the right arm so that it
    // follows the swing. Root and model are separate objects: the rig may pose the model and its
    // parts, while the root is the character's own place in the world.
    RigOnCharacter() {
        root = &world.create("Hero");
        model = &world.create("Model", &root->transform());
        // One mesh serves every part; the colours belong to the renderers, so a flash can still be
        // checked part by part.
        auto mesh = std::make_shared<const engine::Mesh>(engine::meshes::box({0.2f, 0.5f, 0.2f}, glm::vec4(1.0f)));
        const std::pair<const char*, glm::vec3> parts[] = {{"Body", {0, 0, 0}},          {"Head", {0, 1.6f, 0}},
                                                           {"ArmL", {-0.37f, 1.36f, 0}}, {"ArmR", {0.37f, 1.36f, 0}},
                                                           {"LegL", {-0.14f, 0.68f, 0}}, {"LegR", {0.14f, 0.68f, 0}}};
        for (const auto& [name, at] : parts) {
            engine::GameObject& p = world.create(name, &model->transform());
            p.transform().setLocalPosition(at);
            p.addComponent<engine::MeshRenderer>(mesh, glm::vec4(0.5f, 0.6f, 0.7f, 1.0f));
        }
        engine::GameObject& weapon = world.create("weaponTf", &part("ArmR").transform());
        weapon.transform().setLocalPosition({0, -0.52f, 0.04f});
    }
    // Dereferences the lookup directly, so the name must exist; a test unsure of it checks find()
    // first.
    engine::GameObject& part(const char* path) { return model->transform().find(path)->gameObject(); }
    glm::quat rotation(const char* path) { return part(path).transform().localRotation(); }
    // Fixed steps of 1/60 second: 60 of them make one second, whatever the machine's speed.
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0f / 60.0f);
    }
    // Puts an animator on the root with clips of length 1, so a step count divided by 60 is the
    // fraction of the clip played. The tests that need it call it before attaching the rig.
    engine::Animator& animate() {
        auto c = std::make_shared<engine::AnimatorController>("Test");
        for (const char* s : {"Idle", "CriticalAttack", "Dizzy", "Death"})
            c->addState(s, engine::AnimationClip{s, 1.0f, std::string(s) == "Idle", {}});
        c->setDefaultState("Idle");
        return root->addComponent<engine::Animator>(c);
    }
    // The angle of the turn leading from one rotation to the other, in degrees.
    float angle(const glm::quat& a, const glm::quat& b) { return glm::degrees(glm::angle(glm::inverse(a) * b)); }

    engine::World world;
    // Both point into the world, which owns the objects.
    engine::GameObject* root = nullptr;
    engine::GameObject* model = nullptr;
};

TEST_F(RigOnCharacter, BreathesAtRestAndLeavesTheCharacterWhereItIs) {
    // There is no animator here, so Idle follows from the character standing still.
    game::Rig& rig = game::attachRig(*root);
    // Away from the origin, so a rig that reset the root would be noticed.
    root->transform().setPosition({3, 0, 4});
    steps(2);
    const glm::quat head = rotation("Head");
    steps(60);
    EXPECT_EQ(rig.motion(), RigMotion::Idle);
    EXPECT_GT(angle(head, rotation("Head")), 0.5f) << "the head moves while idling";
    // Compared exactly, since the rig must not write to the root at all.
    EXPECT_EQ(root->transform().position(), glm::vec3(3, 0, 4));
    EXPECT_EQ(root->transform().rotation(), glm::quat(1, 0, 0, 0));
    // Its two effect objects hide until needed.
    ASSERT_NE(model->transform().find("SwingTrail"), nullptr);
    // Checked for existence first, because part() below would dereference a null.
    ASSERT_NE(model->transform().find("DizzyStars"), nullptr);
    EXPECT_FALSE(part("SwingTrail").getComponent<engine::MeshRenderer>()->visible);
    EXPECT_FALSE(part("DizzyStars").getComponent<engine::MeshRenderer>()->visible);
}

TEST_F(RigOnCharacter, StepsFollowTheGroundSpeed) {
    game::Rig& rig = game::attachRig(*root);
    steps(1);
    float lo = 0.0f, hi = 0.0f;
    for (int i = 0; i < 120; ++i) {
        // 5/60 of a unit in each 1/60 second step.
        root->transform().translate({0, 0, 5.0f / 60.0f});  // 5 units per second
        steps(1);
        // The leg swings about the x axis, which is the pitch.
        const float leg = glm::degrees(glm::pitch(rotation("LegL")));
        // Both limits start at rest, so passing needs a swing to each side within the two seconds.
        lo = std::min(lo, leg);
        hi = std::max(hi, leg);
    }
    EXPECT_NEAR(rig.speed(), 5.0f, 0.3f);
    EXPECT_EQ(rig.motion(), RigMotion::Move);
    EXPECT_LT(lo, -25.0f);
    EXPECT_GT(hi, 25.0f);
    // Standing again: the stride dies away.
    steps(90);
    // A second and a half without movement has to bring the motion back as well as the legs.
    EXPECT_EQ(rig.motion(), RigMotion::Idle);
    EXPECT_LT(std::abs(glm::degrees(glm::pitch(rotation("LegL")))), 2.0f);
}

TEST_F(RigOnCharacter, ACriticalSwingFlashesAndGivesTheColoursBack) {
    engine::Animator& animator = animate();
    game::attachRig(*root);
    steps(2);
    engine::MeshRenderer* body = part("Body").getComponent<engine::MeshRenderer>();
    engine::MeshRenderer* head = part("Head").getComponent<engine::MeshRenderer>();
    // Copied by value, because the flash overwrites the renderer's colour.
    const glm::vec4 authored = body->color;
    animator.play("CriticalAttack");
    bool flashed = false, trail = false;
    // Covers 45/60 = 0.75 of the clip. Flash and arc are brief, so each flag stays set once its
    // effect has been seen; with a red of 0.5, a flash means more than 0.75.
    for (int i = 0; i < 45; ++i) {
        steps(1);
        flashed = flashed || body->color.x > authored.x * 1.5f;
        trail = trail || part("SwingTrail").getComponent<engine::MeshRenderer>()->visible;
    }
    EXPECT_TRUE(flashed);
    EXPECT_TRUE(trail);
    // A colour someone else sets during the flash is the one that stays.
    head->color = {0.1f, 0.2f, 0.3f, 1.0f};
    // 105 steps since the swing began, well past its 60, so the flash is over.
    steps(60);
    // Exact equality: repeated tinting must leave no drift in the authored colour.
    EXPECT_EQ(body->color, authored);
    EXPECT_EQ(head->color, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
}

TEST_F(RigOnCharacter, DizzinessShowsTheStarsAndDeathLaysTheModelDown) {
    engine::Animator& animator = animate();
    game::attachRig(*root);
    steps(2);
    animator.play("Dizzy");
    // Half of the clip, where the dizzy pose is at full strength.
    steps(30);
    EXPECT_TRUE(part("DizzyStars").getComponent<engine::MeshRenderer>()->visible);
    animator.play("Death");
    // Longer than the clip, so the model has to stay down after death has played out, and the
    // stars of the interrupted state have to be hidden.
    steps(90);
    EXPECT_FALSE(part("DizzyStars").getComponent<engine::MeshRenderer>()->visible);
    const glm::vec3 e = model->transform().localEulerAngles();
    // Angles may be reported from 0 to 360: a fall of -80 then reads 280, and 280 - 360 = -80
    // gives the 80 to compare.
    EXPECT_GT(std::abs(e.x > 180.0f ? e.x - 360.0f : e.x), 60.0f);
}

TEST_F(RigOnCharacter, AModelWithoutPartsOrWithoutAModelIsLeftAlone) {
    engine::GameObject& plain = world.create("Plain");
    game::Rig& rig = game::attachRig(plain);
    steps(5);
    // Without a model the rig adds no effect objects either.
    EXPECT_EQ(plain.transform().childCount(), 0u);
    EXPECT_EQ(rig.motion(), RigMotion::Idle);
    // Parts that are missing are skipped; the rest still move.
    world.destroy(part("ArmL"));
    // Lets the world deal with the removal before the rig is attached and looks for its parts.
    steps(1);
    game::attachRig(*root);
    steps(30);
    // A head turned away from the identity shows that one missing arm does not stop the rest.
    EXPECT_NE(rotation("Head"), glm::quat(1, 0, 0, 0));
}

}  // namespace
