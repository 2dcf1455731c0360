/*
 * Builds an enemy's meshes from boxes, spheres, cones and cylinders, using one set of proportions
 * per kind and one metal colour per grade. build takes the Look from lookOf and the metal from
 * gradeColor, hands both to body, head, arm and leg, then works out the joints from the same Look,
 * so that meshes and joints fit together. The body is modelled from the ground up, with y = 0 at
 * the soles; the head rises from its own origin, while arms and legs hang below theirs. The front
 * is +z. Nothing is kept between calls.
 */
#include "content/EnemyModels.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "content/HeroModels.h"
#include "engine/render/MeshBuilder.h"

namespace game::enemymodels {

namespace m = engine::meshes;
using glm::vec3;
using glm::vec4;

namespace {

// Scales the colour but not the alpha. The cap at 1 matters for factors above 1, as with the eyes'
// 1.25; a factor of 0.8 turns kWood into 0.40, 0.264, 0.136.
vec4 shade(vec4 c, float k) { return {std::min(c.x * k, 1.0f), std::min(c.y * k, 1.0f), std::min(c.z * k, 1.0f), c.w}; }

// Proportions and colours of a kind, in model units.
struct Look {
    // Doubles as the hip's height: the torso starts here and the legs hang from here, so a change
    // also moves the arms and the head.
    float legLength;
    float legThickness;
    vec3 torso;  // width, height, depth
    float headSize;
    float armLength;
    float armThickness;
    vec4 skin;
    vec4 cloth;
};

// The rows fill Look by position, so reordering its fields would silently swap numbers of the same
// type.
Look lookOf(EnemyKind kind) {
    switch (kind) {
        case EnemyKind::Goblin:
            return {0.55f, 0.16f, {0.50f, 0.50f, 0.32f},    0.50f,
                    0.55f, 0.13f, {0.45f, 0.70f, 0.30f, 1}, {0.45f, 0.30f, 0.16f, 1}};
        case EnemyKind::Orc:
            return {0.68f, 0.22f, {0.74f, 0.68f, 0.44f},    0.40f,
                    0.70f, 0.20f, {0.38f, 0.50f, 0.28f, 1}, {0.28f, 0.20f, 0.14f, 1}};
        case EnemyKind::Skeleton:
            return {0.74f, 0.09f, {0.40f, 0.54f, 0.22f},    0.40f,
                    0.68f, 0.08f, {0.90f, 0.88f, 0.80f, 1}, {0.30f, 0.28f, 0.32f, 1}};
        case EnemyKind::Brute:
            return {0.72f, 0.26f, {0.80f, 0.72f, 0.50f},    0.34f,
                    0.72f, 0.22f, {0.45f, 0.50f, 0.62f, 1}, {0.32f, 0.22f, 0.16f, 1}};
        case EnemyKind::Bandit:
            return {0.76f, 0.15f, {0.52f, 0.60f, 0.32f},    0.36f,
                    0.66f, 0.13f, {0.86f, 0.68f, 0.52f, 1}, {0.22f, 0.30f, 0.24f, 1}};
        case EnemyKind::Boss:
            return {0.80f, 0.28f, {0.90f, 0.90f, 0.56f},    0.46f,
                    0.82f, 0.24f, {0.36f, 0.12f, 0.16f, 1}, {0.12f, 0.10f, 0.12f, 1}};
    }
    // Reached only by a value outside the enum; the Goblin case returns at once, so the call goes
    // one level deep.
    return lookOf(EnemyKind::Goblin);
}

const vec4 kBone{0.93f, 0.91f, 0.84f, 1.0f};
const vec4 kWood{0.50f, 0.33f, 0.17f, 1.0f};
const vec4 kSteel{0.78f, 0.80f, 0.84f, 1.0f};
const vec4 kDark{0.08f, 0.07f, 0.08f, 1.0f};

// ---- parts

engine::MeshPtr body(EnemyKind kind, const Look& l, vec4 metal) {
    // The body's origin is on the ground, not at a joint, so its parts are lifted by the leg
    // length. A goblin's chest centre is 0.55 + 0.25 = 0.80.
    const float hip = l.legLength;
    const vec3 t = l.torso;
    std::vector<m::Part> parts;
    const float chestY = hip + t.y * 0.5f;
    if (kind == EnemyKind::Skeleton) {
        // A spine and a cage of ribs instead of a solid chest.
        parts.push_back(m::part(m::box({0.08f, t.y, 0.08f}, l.skin), m::place({0, chestY, -0.06f})));
        // Ribs narrow by a tenth of the torso's width and drop by 0.18 of its height per step:
        // from 0.40 wide at y 1.215 down to 0.28 wide at y 0.924.
        for (int i = 0; i < 4; ++i)
            parts.push_back(m::part(m::box({t.x * (1.0f - 0.1f * float(i)), 0.06f, t.z}, l.skin),
                                    m::place({0, hip + t.y * (0.88f - 0.18f * float(i)), 0})));
        parts.push_back(m::part(m::box({t.x * 0.8f, 0.12f, t.z * 0.8f}, l.cloth), m::place({0, hip + 0.04f, 0})));
    } else {
        parts.push_back(m::part(m::box(t, l.cloth), m::place({0, chestY, 0})));
        // Bare skin over the belly of the big ones; a tunic on the others.
        if (kind == EnemyKind::Orc || kind == EnemyKind::Brute || kind == EnemyKind::Boss)
            parts.push_back(m::part(m::box({t.x * 0.8f, t.y * 0.55f, 0.04f}, l.skin),
                                    m::place({0, chestY - t.y * 0.1f, t.z * 0.5f})));
    }
    // The grade's metal: a belt, shoulder plates and (from grade 3, and on the boss) a breastplate.
    parts.push_back(m::part(m::box({t.x * 1.04f, 0.08f, t.z * 1.06f}, metal), m::place({0, hip + 0.06f, 0})));
    // The roll takes the sign opposite to the side, so both plates slope down and outwards as
    // mirror images.
    for (float side : {-1.0f, 1.0f})
        parts.push_back(m::part(m::box({t.x * 0.32f, 0.08f, t.z * 0.9f}, metal),
                                m::place({side * t.x * 0.42f, hip + t.y + 0.01f, 0}, {0, 0, -side * 12.0f})));
    // The breastplate goes by kind, since body is not told the grade: an orc wears it from grade
    // 1. It stands 0.035 proud of the chest against the belly panel's 0.02, so it stays in front
    // where the two overlap.
    if (kind == EnemyKind::Boss || kind == EnemyKind::Orc)
        parts.push_back(m::part(m::box({t.x * 0.6f, t.y * 0.4f, 0.05f}, metal),
                                m::place({0, hip + t.y * 0.72f, t.z * 0.5f + 0.01f})));
    // Before the tilt the cape runs from the shoulders down to 0.4 of the hip height. For the boss
    // that is a length of 1.38 centred at 1.01, from 1.70 to 0.32.
    if (kind == EnemyKind::Boss) {
        // A cape down the back.
        parts.push_back(m::part(m::box({t.x * 0.9f, t.y + hip * 0.6f, 0.04f}, {0.55f, 0.05f, 0.08f, 1}),
                                m::place({0, hip + t.y * 0.5f - hip * 0.3f, -t.z * 0.5f - 0.03f}, {-6, 0, 0})));
    }
    return m::share(m::merge(parts, "enemyBody"));
}

// Parts are placed from the neck joint upwards, so the head turns about its base. The grade acts
// here through the eyes' colour and the crest or band; the kind decides the shape.
engine::MeshPtr head(EnemyKind kind, const Look& l, vec4 metal, int star) {
    const float s = l.headSize;
    const float cy = s * 0.5f;  // the head sits on the neck joint
    std::vector<m::Part> parts;
    // Grade 0 gets fixed red eyes. The other grades brighten their metal by a quarter, so the eyes
    // stand out from the armour.
    const vec4 eye = star == 0 ? vec4{1.0f, 0.15f, 0.1f, 1} : shade(metal, 1.25f);
    switch (kind) {
        case EnemyKind::Goblin:
            parts.push_back(m::part(m::sphere(s * 0.5f, 4, 8, l.skin), m::place({0, cy, 0})));
            for (float side : {-1.0f, 1.0f})  // long pointed ears
                parts.push_back(m::part(m::cone(0.07f, 0.30f, 4, l.skin),
                                        m::place({side * s * 0.55f, cy + 0.06f, 0}, {0, 0, -side * 70.0f})));
            // Cones point up by default; a pitch of 90 degrees about x lays this one forward as
            // the nose.
            parts.push_back(m::part(m::cone(0.05f, 0.14f, 4, shade(l.skin, 0.85f)),
                                    m::place({0, cy - 0.02f, s * 0.52f}, {90, 0, 0})));
            break;
        case EnemyKind::Orc:
            parts.push_back(m::part(m::box({s, s * 0.9f, s * 0.9f}, l.skin), m::place({0, cy, 0})));
            for (float side : {-1.0f, 1.0f})  // tusks
                parts.push_back(
                    m::part(m::cone(0.035f, 0.12f, 4, kBone), m::place({side * s * 0.25f, cy - s * 0.22f, s * 0.46f})));
            break;
        case EnemyKind::Skeleton:
            parts.push_back(m::part(m::sphere(s * 0.5f, 4, 8, l.skin), m::place({0, cy + 0.03f, 0})));
            parts.push_back(m::part(m::box({s * 0.6f, 0.08f, s * 0.5f}, l.skin), m::place({0, cy - s * 0.42f, 0.04f})));
            for (float side : {-1.0f, 1.0f})  // dark eye holes
                parts.push_back(
                    m::part(m::box({0.09f, 0.08f, 0.04f}, kDark), m::place({side * s * 0.2f, cy + 0.04f, s * 0.46f})));
            break;
        case EnemyKind::Brute:
            parts.push_back(m::part(m::box({s * 1.1f, s, s}, l.skin), m::place({0, cy, 0.04f})));
            for (float side : {-1.0f, 1.0f})  // horns
                parts.push_back(m::part(m::cone(0.07f, 0.30f, 5, kBone),
                                        m::place({side * s * 0.62f, cy + s * 0.45f, 0}, {0, 0, -side * 35.0f})));
            break;
        case EnemyKind::Bandit:
            parts.push_back(m::part(m::sphere(s * 0.5f, 4, 8, l.skin), m::place({0, cy, 0})));
            // Hood and the mask over the mouth.
            parts.push_back(m::part(m::cone(s * 0.62f, s * 1.2f, 7, l.cloth), m::place({0, cy + s * 0.25f, -0.03f})));
            parts.push_back(m::part(m::box({s * 0.8f, s * 0.3f, 0.05f}, shade(l.cloth, 0.6f)),
                                    m::place({0, cy - s * 0.18f, s * 0.45f})));
            break;
        // The boss's template has grade 0 and so gets no crest; the crown stands on top of its
        // head instead.
        case EnemyKind::Boss:
            parts.push_back(m::part(m::box({s, s, s * 0.95f}, l.skin), m::place({0, cy, 0})));
            for (float side : {-1.0f, 1.0f})
                parts.push_back(m::part(m::cone(0.09f, 0.45f, 6, kDark),
                                        m::place({side * s * 0.6f, cy + s * 0.55f, 0}, {0, 0, -side * 30.0f})));
            // A crown of five gold points.
            parts.push_back(m::part(m::cylinder(s * 0.42f, 0.08f, 10, metal), m::place({0, s + 0.02f, 0})));
            for (int i = 0; i < 5; ++i) {
                // Five steps of 72 degrees close the circle. With sine on x and cosine on z the
                // first point faces the front, and the points start 0.02 below the band's top
                // edge, so no gap shows.
                const float a = glm::radians(72.0f * float(i));
                parts.push_back(m::part(m::cone(0.05f, 0.16f, 4, metal),
                                        m::place({std::sin(a) * s * 0.36f, s + 0.12f, std::cos(a) * s * 0.36f})));
            }
            break;
    }
    // Eyes in the grade's colour (skulls keep their dark holes and glow inside them).
    const float eyeZ =
        (kind == EnemyKind::Orc || kind == EnemyKind::Brute || kind == EnemyKind::Boss) ? s * 0.48f : s * 0.47f;
    // On a skeleton the glow box shares its centre height with the dark hole but is smaller and
    // reaches 0.009 further forward, which leaves a dark rim round it. Moving one means moving the
    // other.
    for (float side : {-1.0f, 1.0f})
        parts.push_back(
            m::part(m::box({0.06f, 0.05f, 0.03f}, eye), m::place({side * s * 0.2f, cy + 0.04f, eyeZ + 0.01f})));
    // The crest: one spike per star along the top of the head.
    if (star > 0 && kind != EnemyKind::Bandit)
        for (int i = 0; i < star; ++i) {
            // Centres the row whatever its length, 0.08 apart: three stars give -0.08, 0 and 0.08,
            // two give -0.04 and 0.04. The whole row is then set back by 0.02.
            const float z = (float(i) - float(star - 1) * 0.5f) * 0.08f;
            parts.push_back(m::part(m::cone(0.035f, 0.12f, 4, metal), m::place({0, s + 0.02f, z - 0.02f})));
        }
    // The hood's tip reaches 1.35 head sizes, above the place where spikes would stand. The band
    // has the same shape at every grade, so only its colour tells them apart.
    if (star > 0 && kind == EnemyKind::Bandit)  // the bandit wears its grade as a band round the hood
        parts.push_back(m::part(m::cylinder(s * 0.52f, 0.06f, 8, metal), m::place({0, cy + s * 0.22f, -0.02f})));
    return m::share(m::merge(parts, "enemyHead"));
}

// The origin is the shoulder, and the arm hangs down from it to -len. Both sides share this code;
// right adds the weapon and changes the mesh's name.
engine::MeshPtr arm(EnemyKind kind, const Look& l, vec4 metal, bool right) {
    const float len = l.armLength;
    const float t = l.armThickness;
    std::vector<m::Part> parts;
    parts.push_back(m::part(m::box({t, len, t}, l.skin), m::place({0, -len * 0.5f, 0})));
    parts.push_back(m::part(m::box({t * 1.15f, 0.06f, t * 1.15f}, metal), m::place({0, -len * 0.62f, 0})));  // bracer
    // The fist's centre lies just below the arm's end and its radius is larger than that offset,
    // so the two overlap. The weapons are placed at this same height; change both together.
    parts.push_back(m::part(m::sphere(t * 0.7f, 2, 6, shade(l.skin, 0.9f)), m::place({0, -len - t * 0.3f, 0})));
    if (right) {
        // What the right hand holds: clubs, blades and the boss's great axe.
        const float y = -len - t * 0.3f;
        // Weapons lie along +z, at right angles to the hanging arm, and are part of its mesh, so
        // they swing with it without an object of their own.
        switch (kind) {
            case EnemyKind::Orc:
                // Cylinders stand along y, so the pitch of 90 degrees lays the club forward. The
                // handle spans z -0.055 to 0.695 and the thick end 0.48 to 0.76, covering the
                // handle's tip.
                parts.push_back(m::part(m::cylinder(0.06f, 0.75f, 6, kWood), m::place({0, y, 0.32f}, {90, 0, 0})));
                parts.push_back(
                    m::part(m::cylinder(0.11f, 0.28f, 6, shade(kWood, 0.8f)), m::place({0, y, 0.62f}, {90, 0, 0})));
                break;
            case EnemyKind::Skeleton:
                parts.push_back(m::part(m::box({0.05f, 0.04f, 0.75f}, kSteel), m::place({0, y, 0.42f})));
                parts.push_back(m::part(m::box({0.20f, 0.05f, 0.05f}, metal), m::place({0, y, 0.06f})));
                break;
            case EnemyKind::Bandit:
                parts.push_back(m::part(m::box({0.04f, 0.03f, 0.38f}, kSteel), m::place({0, y, 0.24f})));
                break;
            case EnemyKind::Boss:
                // The shaft runs from z -0.3, behind the fist, to 1.1; the blade is centred at
                // 1.0, near the far end.
                parts.push_back(m::part(m::cylinder(0.05f, 1.4f, 6, kDark), m::place({0, y, 0.4f}, {90, 0, 0})));
                parts.push_back(m::part(m::box({0.06f, 0.5f, 0.35f}, metal), m::place({0, y + 0.05f, 1.0f})));
                break;
            case EnemyKind::Goblin:
            case EnemyKind::Brute: break;  // fists
        }
    }
    return m::share(m::merge(parts, right ? "enemyArmR" : "enemyArmL"));
}

// One mesh serves both legs, so its parts must stay symmetrical about x = 0; anything on one side
// would appear on the same side of both.
engine::MeshPtr leg(EnemyKind kind, const Look& l, vec4 metal) {
    const float len = l.legLength;
    const float t = l.legThickness;
    std::vector<m::Part> parts;
    const vec4 trousers = kind == EnemyKind::Skeleton ? l.skin : shade(l.cloth, 0.8f);
    parts.push_back(m::part(m::box({t, len - 0.06f, t}, trousers), m::place({0, -(len - 0.06f) * 0.5f, 0})));
    // The foot's sole lies exactly at -len, which puts it on y = 0 once the leg hangs at the hip.
    // It overlaps the shin by 0.02 and reaches further forward than back.
    parts.push_back(m::part(m::box({t * 1.2f, 0.08f, t * 1.7f}, kind == EnemyKind::Skeleton ? l.skin : kDark),
                            m::place({0, -len + 0.04f, t * 0.3f})));
    // Kickers wear the grade's metal on the knee.
    if (kind == EnemyKind::Brute || kind == EnemyKind::Bandit || kind == EnemyKind::Boss)
        parts.push_back(
            m::part(m::box({t * 1.15f, 0.12f, 0.05f}, metal), m::place({0, -len * 0.48f, t * 0.5f + 0.01f})));
    return m::share(m::merge(parts, "enemyLeg"));
}

}  // namespace

// Grades above 0 take their colour from the hero models, so a change there recolours the enemies'
// metal too. There is no upper limit here; starColor receives the number as it is.
vec4 gradeColor(int star) {
    if (star <= 0) return {0.95f, 0.62f, 0.18f, 1.0f};  // the boss's red gold
    return heromodels::starColor(star);
}

// Each call makes the meshes anew, so callers should hold on to the result for enemies of the same
// kind and grade.
Meshes build(EnemyKind kind, int star) {
    const Look l = lookOf(kind);
    const vec4 metal = gradeColor(star);
    Meshes out;
    out.body = body(kind, l, metal);
    out.head = head(kind, l, metal, star);
    out.armLeft = arm(kind, l, metal, false);
    out.armRight = arm(kind, l, metal, true);
    out.leg = leg(kind, l, metal);
    const float hip = l.legLength;
    // The joint lies slightly below the torso's top: for a goblin 0.55 + 0.50 - 0.052 = 0.998.
    const float shoulder = hip + l.torso.y - l.armThickness * 0.4f;
    out.layout.head = {0.0f, hip + l.torso.y, 0.0f};
    // Half the arm's thickness is added so that its inner face touches the torso's side without
    // sinking in: 0.25 + 0.065 = 0.315 for a goblin.
    out.layout.armLeft = {-(l.torso.x * 0.5f + l.armThickness * 0.5f), shoulder, 0.0f};
    out.layout.legLeft = {-l.torso.x * 0.25f, hip, 0.0f};
    // Measured to the top of the plain head; horns, hood, crown and crest rise above it. A goblin
    // gives 0.55 + 0.50 + 0.50 = 1.55.
    out.layout.height = hip + l.torso.y + l.headSize;
    return out;
}

}  // namespace game::enemymodels
