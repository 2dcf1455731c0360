#include "content/Rig.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "engine/Math.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/render/MeshBuilder.h"

namespace game {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// Piecewise linear through (time, value) keys sorted by time, eased in and
// out between keys so swings accelerate and settle instead of ticking.
float keys(float t, std::initializer_list<std::pair<float, float>> k) {
    const std::pair<float, float>* prev = k.begin();
    if (t <= prev->first) return prev->second;
    for (const auto* it = k.begin() + 1; it != k.end(); ++it) {
        if (t <= it->first) {
            const float span = it->first - prev->first;
            float u = span > 0.0f ? (t - prev->first) / span : 1.0f;
            u = u * u * (3.0f - 2.0f * u);
            return prev->second + (it->second - prev->second) * u;
        }
        prev = it;
    }
    return prev->second;
}

bool contains(const std::string& lower, std::string_view word) { return lower.find(word) != std::string::npos; }

// The swing arc: a crescent in the model's y-z plane around the shoulder,
// from over the head (15 degrees past the top) down to the front (160),
// where the blade's length sweeps; brightest at the leading edge; both
// faces, as it is seen from either side.
engine::MeshPtr trailMesh() {
    static const engine::MeshPtr mesh = [] {
        engine::Mesh m("swing_trail");
        constexpr int kSegments = 14;
        constexpr float kInner = 0.85f, kOuter = 1.45f;  // the blade's span, arm and sword in line
        const float from = glm::radians(15.0f), to = glm::radians(160.0f);
        for (int side = 0; side < 2; ++side) {
            // Lit as if it faced the sky from either side: a glow, never a dark sheet.
            const glm::vec3 normal(0.0f, 1.0f, 0.0f);
            const auto base = static_cast<std::uint32_t>(m.positions.size());
            for (int i = 0; i <= kSegments; ++i) {
                const float u = float(i) / float(kSegments);
                const float a = from + (to - from) * u;
                const glm::vec3 d(0.0f, std::cos(a), std::sin(a));
                // Faint where the blade has been, bright where it is going; the inner edge thinner.
                const float alpha = u * u;
                for (float r : {kInner, kOuter}) {
                    m.positions.push_back(d * r);
                    m.normals.push_back(normal);
                    m.colors.push_back({1.0f, 1.0f, 1.0f, r == kOuter ? alpha : alpha * 0.35f});
                }
            }
            for (int i = 0; i < kSegments; ++i) {
                const std::uint32_t a = base + std::uint32_t(i) * 2, b = a + 1, c = a + 2, e = a + 3;
                if (side) m.indices.insert(m.indices.end(), {a, b, e, a, e, c});
                else m.indices.insert(m.indices.end(), {a, e, b, a, c, e});
            }
        }
        return std::make_shared<const engine::Mesh>(std::move(m));
    }();
    return mesh;
}

// Three small gold sparkles on a ring, for the dizzy wobble.
engine::MeshPtr starsMesh() {
    namespace m = engine::meshes;
    static const engine::MeshPtr mesh = [] {
        std::vector<m::Part> parts;
        for (int i = 0; i < 3; ++i) {
            const float a = kTwoPi * float(i) / 3.0f;
            parts.push_back(m::part(m::sphere(0.07f, 2, 4, {1.0f, 0.88f, 0.25f, 1.0f}),
                                    m::place({std::cos(a) * 0.3f, 0.04f * float(i % 2), std::sin(a) * 0.3f}, {0, 0, 45},
                                             {1.0f, 1.6f, 1.0f})));
        }
        return std::make_shared<const engine::Mesh>(m::merge(parts, "dizzy_stars"));
    }();
    return mesh;
}

}  // namespace

RigMotion rigMotionOf(std::string_view name) {
    std::string s(name);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Most specific first: "CriticalAttack" is an attack, but a critical one.
    if (contains(s, "death") || contains(s, "die") || contains(s, "dead") || contains(s, "死亡"))
        return RigMotion::Death;
    if (contains(s, "dizzy") || contains(s, "stun") || contains(s, "眩晕")) return RigMotion::Dizzy;
    if (contains(s, "hit") || contains(s, "hurt") || contains(s, "受伤")) return RigMotion::Hit;
    if (contains(s, "kick")) return RigMotion::Kick;
    if (contains(s, "critical") || contains(s, "暴击")) return RigMotion::CriticalAttack;
    if (contains(s, "attack") || contains(s, "攻击")) return RigMotion::Attack;
    if (contains(s, "run") || contains(s, "walk") || contains(s, "move") || contains(s, "patrol") ||
        contains(s, "chase"))
        return RigMotion::Move;
    if (contains(s, "combat")) return RigMotion::Combat;
    return RigMotion::Idle;
}

RigPose rigPoseOf(RigMotion motion, float t, const RigGait& g) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float breath = engine::math::sin(kTwoPi * g.time / 2.8f);
    const float rest = g.armed ? -12.0f : 0.0f;  // a sword is held a little forward
    RigPose p;
    switch (motion) {
        case RigMotion::Idle:
            p.model = {1.0f * breath, 0.0f, 0.0f};
            p.lift.y = 0.012f * (breath * 0.5f + 0.5f);
            p.head = {2.5f * breath, 7.0f * engine::math::sin(g.time * 0.45f), 0.0f};
            p.armL = {2.0f * breath, 0.0f, -(4.0f + 1.5f * breath)};
            p.armR = {rest + 2.0f * breath, 0.0f, 4.0f + 1.5f * breath};
            break;
        case RigMotion::Move: {
            const float s = engine::math::sin(kTwoPi * g.phase), k = std::clamp(g.stride, 0.0f, 1.0f),
                        r = std::clamp(g.run, 0.0f, 1.0f);
            const float leg = k * (22.0f + 23.0f * r), arm = k * (18.0f + 27.0f * r) * (g.armed ? 0.7f : 1.0f);
            p.legL = {leg * s, 0.0f, 0.0f};
            p.legR = {-leg * s, 0.0f, 0.0f};
            p.armL = {-arm * s, 0.0f, -(5.0f + 6.0f * r)};
            p.armR = {rest * 1.2f + arm * s, 0.0f, 5.0f + 6.0f * r};
            p.model = {k * (2.0f + 10.0f * r), 3.0f * s * k, 2.5f * s * k};
            p.head = {-p.model.x * 0.5f, -p.model.y, -p.model.z * 0.5f};
            break;
        }
        case RigMotion::Combat:
            p.armL = {-35.0f + 3.0f * breath, 0.0f, -10.0f};
            p.armR = {-45.0f - 3.0f * breath, 0.0f, 10.0f};
            p.legL = {-12.0f, 0.0f, 0.0f};
            p.legR = {12.0f, 0.0f, 0.0f};
            p.model = {5.0f, 0.0f, 0.0f};
            p.lift.y = 0.01f * breath;
            p.head = {-4.0f, 0.0f, 0.0f};
            break;
        case RigMotion::Attack:
            // Wind up over the head, strike as the blow lands (the middle of the clip), recover.
            p.armR = {keys(t, {{0.0f, rest}, {0.32f, -160.0f}, {0.5f, -25.0f}, {0.62f, -5.0f}, {1.0f, rest}}), 0.0f,
                      keys(t, {{0.0f, 4.0f}, {0.32f, 18.0f}, {0.5f, -22.0f}, {1.0f, 4.0f}})};
            // The wrist turns the blade into line with the arm for the swing, then back.
            p.weapon = {
                keys(t, {{0.0f, 0.0f}, {0.2f, 60.0f}, {0.32f, 85.0f}, {0.5f, 100.0f}, {0.65f, 60.0f}, {1.0f, 0.0f}}),
                0.0f, 0.0f};
            p.armL = {keys(t, {{0.0f, 0.0f}, {0.25f, -35.0f}, {0.6f, -35.0f}, {1.0f, 0.0f}}), 0.0f, -6.0f};
            p.model = {keys(t, {{0.0f, 0.0f}, {0.32f, -5.0f}, {0.5f, 9.0f}, {0.7f, 6.0f}, {1.0f, 0.0f}}),
                       keys(t, {{0.0f, 0.0f}, {0.32f, 18.0f}, {0.5f, -14.0f}, {1.0f, 0.0f}}), 0.0f};
            p.legL = {keys(t, {{0.0f, 0.0f}, {0.3f, -18.0f}, {0.9f, -18.0f}, {1.0f, 0.0f}}), 0.0f, 0.0f};
            p.legR = {keys(t, {{0.0f, 0.0f}, {0.3f, 12.0f}, {0.9f, 12.0f}, {1.0f, 0.0f}}), 0.0f, 0.0f};
            p.head = {-p.model.x * 0.5f, -p.model.y * 0.4f, 0.0f};
            p.trail = keys(t, {{0.34f, 0.0f}, {0.42f, 1.0f}, {0.56f, 0.8f}, {0.7f, 0.0f}});
            break;
        case RigMotion::CriticalAttack:
            // Bigger: the arm goes back past the head, the hero hops into the blow and lands on it, glowing.
            p.armR = {
                keys(t,
                     {{0.0f, rest}, {0.2f, -120.0f}, {0.4f, -200.0f}, {0.55f, -15.0f}, {0.66f, 10.0f}, {1.0f, rest}}),
                0.0f, keys(t, {{0.0f, 4.0f}, {0.4f, 25.0f}, {0.55f, -28.0f}, {1.0f, 4.0f}})};
            p.weapon = {
                keys(t, {{0.0f, 0.0f}, {0.2f, 70.0f}, {0.4f, 95.0f}, {0.55f, 105.0f}, {0.75f, 60.0f}, {1.0f, 0.0f}}),
                0.0f, 0.0f};
            p.armL = {keys(t, {{0.0f, 0.0f}, {0.4f, 40.0f}, {0.55f, -30.0f}, {1.0f, 0.0f}}), 0.0f,
                      keys(t, {{0.0f, -6.0f}, {0.4f, -30.0f}, {0.6f, -8.0f}})};
            p.model = {keys(t, {{0.0f, 0.0f}, {0.4f, -10.0f}, {0.55f, 16.0f}, {0.75f, 10.0f}, {1.0f, 0.0f}}),
                       keys(t, {{0.0f, 0.0f}, {0.4f, 35.0f}, {0.55f, -28.0f}, {1.0f, 0.0f}}), 0.0f};
            p.lift.y = keys(t, {{0.0f, 0.0f}, {0.2f, 0.05f}, {0.42f, 0.28f}, {0.55f, 0.0f}, {1.0f, 0.0f}});
            p.legL = {keys(t, {{0.0f, 0.0f}, {0.42f, -35.0f}, {0.55f, -25.0f}, {0.9f, -20.0f}, {1.0f, 0.0f}}), 0.0f,
                      0.0f};
            p.legR = {keys(t, {{0.0f, 0.0f}, {0.42f, 20.0f}, {0.55f, 18.0f}, {0.9f, 14.0f}, {1.0f, 0.0f}}), 0.0f, 0.0f};
            p.head = {-p.model.x * 0.5f, -p.model.y * 0.4f, 0.0f};
            p.trail = keys(t, {{0.4f, 0.0f}, {0.47f, 1.0f}, {0.62f, 0.9f}, {0.8f, 0.0f}});
            p.flash = keys(t, {{0.0f, 0.0f}, {0.3f, 0.25f}, {0.55f, 1.0f}, {0.75f, 0.3f}, {1.0f, 0.0f}});
            break;
        case RigMotion::Kick:
            // A kicker's critical blow: chamber the leg, kick out as it lands, lean back; it glows like any critical.
            p.legR = {keys(t, {{0.0f, 0.0f}, {0.35f, 30.0f}, {0.5f, -100.0f}, {0.68f, -70.0f}, {1.0f, 0.0f}}), 0.0f,
                      0.0f};
            p.legL = {keys(t, {{0.0f, 0.0f}, {0.5f, 8.0f}, {1.0f, 0.0f}}), 0.0f, 0.0f};
            p.model = {keys(t, {{0.0f, 0.0f}, {0.5f, -14.0f}, {1.0f, 0.0f}}), 0.0f, 0.0f};
            p.armL = {keys(t, {{0.0f, 0.0f}, {0.5f, 30.0f}, {1.0f, 0.0f}}), 0.0f,
                      keys(t, {{0.0f, 0.0f}, {0.5f, -20.0f}, {1.0f, 0.0f}})};
            p.armR = {keys(t, {{0.0f, rest}, {0.5f, 30.0f}, {1.0f, rest}}), 0.0f,
                      keys(t, {{0.0f, 0.0f}, {0.5f, 20.0f}, {1.0f, 0.0f}})};
            p.flash = keys(t, {{0.0f, 0.0f}, {0.35f, 0.2f}, {0.5f, 1.0f}, {0.7f, 0.2f}, {1.0f, 0.0f}});
            break;
        case RigMotion::Hit: {
            // Knocked back at once, then easing upright again.
            const float e = keys(t, {{0.0f, 0.0f}, {0.15f, 1.0f}, {1.0f, 0.0f}});
            p.model = {-16.0f * e, 0.0f, 4.0f * e};
            p.head = {-14.0f * e, 0.0f, 0.0f};
            p.armL = {25.0f * e, 0.0f, -20.0f * e};
            p.armR = {rest + 25.0f * e, 0.0f, 20.0f * e};
            p.legL = {-10.0f * e, 0.0f, 0.0f};
            p.hurt = keys(t, {{0.0f, 1.0f}, {0.5f, 0.3f}, {1.0f, 0.0f}});
            break;
        }
        case RigMotion::Dizzy: {
            const float e = keys(t, {{0.0f, 0.0f}, {0.1f, 1.0f}, {0.85f, 1.0f}, {1.0f, 0.0f}});
            const float w = g.time * 7.0f;
            p.model = {5.0f * engine::math::cos(w) * e, 0.0f, 9.0f * engine::math::sin(w) * e};
            p.head = {6.0f * e, 0.0f, -12.0f * engine::math::sin(w + 0.6f) * e};
            p.armL = {10.0f * e, 0.0f, -14.0f * e};
            p.armR = {rest + 10.0f * e, 0.0f, 14.0f * e};
            p.legL = {0.0f, 0.0f, -4.0f * e};
            p.legR = {0.0f, 0.0f, 4.0f * e};
            p.dizzy = e;
            break;
        }
        case RigMotion::Death:
            // A stagger forward, then over backwards onto the ground, a small bounce, still.
            p.model = {
                keys(t, {{0.0f, 0.0f}, {0.12f, 10.0f}, {0.5f, -88.0f}, {0.6f, -80.0f}, {0.7f, -86.0f}, {1.0f, -86.0f}}),
                0.0f, keys(t, {{0.0f, 0.0f}, {0.5f, 6.0f}, {1.0f, 6.0f}})};
            p.lift.y = keys(t, {{0.0f, 0.0f}, {0.5f, 0.14f}, {1.0f, 0.14f}});
            p.armL = {keys(t, {{0.0f, 0.0f}, {0.3f, -60.0f}, {0.5f, -160.0f}, {1.0f, -170.0f}}), 0.0f, -15.0f};
            p.armR = {keys(t, {{0.0f, rest}, {0.3f, -60.0f}, {0.5f, -150.0f}, {1.0f, -165.0f}}), 0.0f, 15.0f};
            p.legL = {keys(t, {{0.0f, 0.0f}, {0.5f, -15.0f}}), 0.0f, 0.0f};
            p.legR = {keys(t, {{0.0f, 0.0f}, {0.5f, 10.0f}}), 0.0f, 0.0f};
            p.head = {keys(t, {{0.0f, 0.0f}, {0.5f, -20.0f}}), 0.0f, 0.0f};
            p.hurt = keys(t, {{0.0f, 1.0f}, {0.3f, 0.0f}});
            break;
    }
    return p;
}

RigPose blendPoses(const RigPose& a, const RigPose& b, float w) {
    w = std::clamp(w, 0.0f, 1.0f);
    auto mix = [w](auto x, auto y) { return x + (y - x) * w; };
    RigPose p;
    p.model = mix(a.model, b.model);
    p.lift = mix(a.lift, b.lift);
    p.head = mix(a.head, b.head);
    p.armL = mix(a.armL, b.armL);
    p.armR = mix(a.armR, b.armR);
    p.legL = mix(a.legL, b.legL);
    p.legR = mix(a.legR, b.legR);
    p.weapon = mix(a.weapon, b.weapon);
    p.trail = mix(a.trail, b.trail);
    p.flash = mix(a.flash, b.flash);
    p.hurt = mix(a.hurt, b.hurt);
    p.dizzy = mix(a.dizzy, b.dizzy);
    return p;
}

// ---------------------------------------------------------------- the component

void Rig::Start() {
    // The pose is only seen: in a world that is not drawn (a headless run)
    // the model stays at rest and the rig does no more.
    if (!world().drawn()) {
        setEnabled(false);
        return;
    }
    bind();
}

void Rig::bind() {
    engine::Transform* model = transform().find("Model");
    if (!model) return;
    auto capture = [](engine::Transform* t) {
        Part p;
        if (!t) return p;
        p.object = &t->gameObject();
        p.rest = t->localRotation();
        p.restPosition = t->localPosition();
        return p;
    };
    model_ = capture(model);
    head_ = capture(model->find("Head"));
    armL_ = capture(model->find("ArmL"));
    armR_ = capture(model->find("ArmR"));
    legL_ = capture(model->find("LegL"));
    legR_ = capture(model->find("LegR"));
    // The poses take the left side at -x (a model facing +z); a model built the other way round still spreads outwards.
    armL_.mirrored = armL_.restPosition.x > 0.0f;
    legL_.mirrored = legL_.restPosition.x > 0.0f;
    armR_.mirrored = armR_.restPosition.x < 0.0f;
    legR_.mirrored = legR_.restPosition.x < 0.0f;
    weapon_ = capture(model->find("ArmR/weaponTf"));
    animator_ = gameObject().getComponent<engine::Animator>();
    scale_ = std::max(model->localScale().y, 0.01f);
    lastPosition_ = transform().position();
    hasLast_ = true;

    if (options.effects) {
        engine::World& w = world();
        engine::GameObject& trail = w.create("SwingTrail", model);
        trail.transform().setLocalPosition(armR_.object ? armR_.restPosition : glm::vec3(0.35f, 1.35f, 0.0f));
        // A diagonal slash from over the right shoulder across the front: its
        // face turns up towards a camera above and behind, never edge-on to it.
        trail.transform().setLocalEulerAngles({0.0f, 0.0f, -40.0f});
        auto& r = trail.addComponent<engine::MeshRenderer>(trailMesh(), glm::vec4(1.0f, 1.0f, 1.0f, 0.5f));
        r.visible = false;
        trail_ = &trail;
        trailRenderer_ = &r;
        engine::GameObject& stars = w.create("DizzyStars", model);
        const glm::vec3 top = head_.object ? head_.restPosition : glm::vec3(0.0f, 1.6f, 0.0f);
        stars.transform().setLocalPosition(top + glm::vec3(0.0f, 0.45f, 0.0f));
        auto& starsRenderer = stars.addComponent<engine::MeshRenderer>(starsMesh());
        starsRenderer.visible = false;
        stars_ = &stars;
        starsRenderer_ = &starsRenderer;
    }
    // The flash takes every renderer of the model; room for them now (and for
    // the parts of a sword and a shield put in the hands later) keeps a blow
    // from allocating.
    std::size_t renderers = 0;
    model->gameObject().forEachComponentInChildren<engine::MeshRenderer>([&](engine::MeshRenderer&) { ++renderers; },
                                                                         true);
    tinted_.reserve(renderers + 16);
    bound_ = true;
}

void Rig::apply(const Part& part, const glm::vec3& euler, const glm::vec3& lift) const {
    if (engine::GameObject* o = part.object.get()) {
        const glm::vec3 e = part.mirrored ? glm::vec3(euler.x, -euler.y, -euler.z) : euler;
        o->transform().setLocalRotation(part.rest * engine::eulerToQuat(e));
        o->transform().setLocalPosition(part.restPosition + lift);
    }
}

void Rig::LateUpdate() {
    if (!bound_ || !model_.object) return;
    const float dt = world().deltaTime();
    time_ += dt;

    // Ground speed from how far the character went this frame, smoothed over a few frames.
    const glm::vec3 at = transform().position();
    if (hasLast_ && dt > 0.0f) {
        const glm::vec2 d(at.x - lastPosition_.x, at.z - lastPosition_.z);
        const float raw = glm::length(d) / dt;
        speed_ += (std::min(raw, 50.0f) - speed_) * std::min(1.0f, dt * 12.0f);
    }
    lastPosition_ = at;
    hasLast_ = true;

    const engine::Animator* animator = animator_.get();
    const engine::AnimatorPose clip = animator ? animator->pose() : engine::AnimatorPose{};
    const std::string_view stateName = !clip.state.empty() ? clip.state : clip.clip;
    RigMotion motion =
        animator && !stateName.empty() ? rigMotionOf(stateName) : (speed_ > 0.3f ? RigMotion::Move : RigMotion::Idle);
    motion_ = motion;

    // The gait: steps follow the distance covered, so feet do not slide; a
    // moving state keeps stepping even when held up (pushing against a crowd).
    const float walk = std::max(options.walkSpeed, 0.01f);
    const float stepSpeed = motion == RigMotion::Move ? std::max(speed_, walk * 0.6f) : speed_;
    phase_ += stepSpeed * dt / (std::max(options.stride, 0.05f) * scale_);
    phase_ = std::fmod(phase_, 1000.0f);
    const float strideTarget = motion == RigMotion::Move ? std::clamp(speed_ / walk, 0.5f, 1.0f) : 0.0f;
    stride_ += (strideTarget - stride_) * std::min(1.0f, dt * 10.0f);

    RigGait gait;
    gait.phase = phase_;
    gait.stride = stride_;
    gait.run = std::clamp((speed_ - walk) / std::max(options.runSpeed - walk, 0.01f), 0.0f, 1.0f);
    gait.time = time_ + 0.37f * static_cast<float>(gameObject().slot() % 17);  // characters breathe out of step
    const engine::GameObject* holder = weapon_.object.get();
    gait.armed = holder && holder->transform().childCount() > 0;

    RigPose p = rigPoseOf(motion, clip.time01, gait);
    if (clip.blending) {
        const std::string_view previousName = !clip.previousState.empty() ? clip.previousState : clip.previousClip;
        p = blendPoses(rigPoseOf(rigMotionOf(previousName), clip.previousTime01, gait), p, clip.weight);
    }
    // The legs swing round the hips, so at full stride the feet would leave the
    // ground: the model sinks by what the swing lifts them.
    if (legL_.object) {
        const float legLength = std::max(legL_.restPosition.y, 0.1f);
        const float swing = glm::radians(std::max(std::abs(p.legL.x), std::abs(p.legR.x)));
        if (motion == RigMotion::Move) p.lift.y -= legLength * (1.0f - engine::math::cos(swing)) * 0.8f;
    }
    pose_ = p;

    apply(model_, p.model, p.lift);
    apply(head_, p.head);
    apply(armL_, p.armL);
    apply(armR_, p.armR);
    apply(legL_, p.legL);
    apply(legR_, p.legR);
    apply(weapon_, p.weapon);
    tint(p.flash, p.hurt);
    effects(p, motion);
}

void Rig::effects(const RigPose& p, RigMotion motion) {
    if (engine::MeshRenderer* r = trailRenderer_.get()) {
        const bool critical = motion == RigMotion::CriticalAttack;
        r->visible = p.trail > 0.02f;
        // A pale blue sweep for a normal blow, a wider gold one for a critical.
        r->color =
            critical ? glm::vec4(1.0f, 0.82f, 0.35f, 0.9f * p.trail) : glm::vec4(0.85f, 0.93f, 1.0f, 0.65f * p.trail);
        if (engine::GameObject* t = trail_.get()) t->transform().setLocalScale(glm::vec3(critical ? 1.3f : 1.0f));
    }
    if (engine::MeshRenderer* r = starsRenderer_.get()) {
        r->visible = p.dizzy > 0.05f;
        // The circling follows the clock alone, so hidden stars need not turn.
        if (r->visible) r->transform().setLocalEulerAngles({0.0f, std::fmod(time_ * 300.0f, 360.0f), 0.0f});
    }
}

void Rig::tint(float flash, float hurt) {
    const bool active = flash > 0.01f || hurt > 0.01f;
    if (!active && !tintActive_) return;
    if (active && !tintActive_) {
        // Take every renderer of the model as it is now (a sword may have been put in the hand since).
        tinted_.clear();
        if (engine::GameObject* model = model_.object.get())
            model->forEachComponentInChildren<engine::MeshRenderer>(
                [&](engine::MeshRenderer& r) {
                    if (&r == trailRenderer_.get() || (stars_ && &r.gameObject() == stars_.get())) return;
                    tinted_.push_back({&r, r.color, r.color});
                },
                true);
    }
    tintActive_ = active;
    // The critical glow is warm white, a hit flashes pale red; both brighten the
    // model's own colours (a multiplied tint cannot turn blue cloth red, only light it up).
    const glm::vec3 k = glm::vec3(1.0f) + flash * glm::vec3(0.9f, 0.75f, 0.35f) + hurt * glm::vec3(1.0f, 0.35f, 0.3f);
    for (Tinted& t : tinted_) {
        engine::MeshRenderer* r = t.renderer.get();
        if (!r) continue;
        // Someone else changed the colour meanwhile: theirs becomes the colour to keep.
        if (r->color != t.applied) t.authored = r->color;
        t.applied = active ? glm::vec4(glm::vec3(t.authored) * glm::max(k, glm::vec3(0.0f)), t.authored.w) : t.authored;
        r->color = t.applied;
    }
    if (!active) tinted_.clear();
}

Rig& attachRig(engine::GameObject& root, const RigOptions& options) {
    Rig& rig = root.addComponent<Rig>();
    rig.options = options;
    return rig;
}

}  // namespace game
