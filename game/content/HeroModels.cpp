/*
 * Builds the meshes out of boxes, spheres, cylinders and cones, each coloured and placed as a
 * part, then merged into one named mesh and shared. The builders don't depend on each other and
 * keep no state, so they can be called in any order. Sword and shield also take a star grade,
 * which sets their metal colour through starColor and their size through the same clamp to 1..5.
 */
#include "content/HeroModels.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/MeshBuilder.h"

namespace game::heromodels {

namespace m = engine::meshes;
using glm::vec3;
using glm::vec4;

namespace {

// Shared between builders so that touching parts match: kSkin colours the head and the hands,
// kTunic the chest and the sleeves, kTrousers the hips and the legs.
const vec4 kSkin{0.96f, 0.80f, 0.64f, 1.0f};
const vec4 kHair{0.35f, 0.22f, 0.12f, 1.0f};
const vec4 kTunic{0.18f, 0.40f, 0.78f, 1.0f};
const vec4 kBelt{0.42f, 0.26f, 0.12f, 1.0f};
const vec4 kTrousers{0.25f, 0.22f, 0.20f, 1.0f};
const vec4 kBoots{0.30f, 0.18f, 0.09f, 1.0f};
const vec4 kLeather{0.36f, 0.22f, 0.10f, 1.0f};
const vec4 kWood{0.55f, 0.36f, 0.18f, 1.0f};

}  // namespace

// Grades outside 1..5 are clamped rather than refused: 0 gives iron and 9 gives gold. The default
// case is therefore grade 5 and nothing else.
vec4 starColor(int star) {
    switch (std::clamp(star, 1, 5)) {
        case 1: return {0.74f, 0.75f, 0.78f, 1.0f};   // iron
        case 2: return {0.42f, 0.82f, 0.45f, 1.0f};   // jade
        case 3: return {0.38f, 0.58f, 1.00f, 1.0f};   // sapphire
        case 4: return {0.72f, 0.42f, 0.95f, 1.0f};   // amethyst
        default: return {1.00f, 0.80f, 0.25f, 1.0f};  // gold
    }
}

engine::MeshPtr body() {
    // The boxes overlap or meet in height: tunic 0.77..1.39, belt 0.75..0.85, trousers 0.63..0.77.
    // The belt is 0.04 wider and deeper than the tunic, so it stands out 0.02 on each side instead
    // of sharing its faces.
    return m::share(m::merge({m::part(m::box({0.56f, 0.62f, 0.32f}, kTunic), m::place({0, 1.08f, 0})),
                              m::part(m::box({0.60f, 0.10f, 0.36f}, kBelt), m::place({0, 0.80f, 0})),
                              m::part(m::box({0.52f, 0.14f, 0.30f}, kTrousers), m::place({0, 0.70f, 0}))},
                             "hero_body"));
}

engine::MeshPtr head() {
    // The face looks along +z: both eyes sit at z 0.2, at the front of the 0.21 skin sphere, while
    // the hair is shifted to z -0.07.
    return m::share(m::merge(
        {m::part(m::sphere(0.21f, 4, 8, kSkin)),
         m::part(m::sphere(0.22f, 3, 8, kHair),
                 m::place({0, 0.10f, -0.07f}, {0, 0, 0}, {1.02f, 0.7f, 1})),  // a cap of hair, back from the face
         m::part(m::box({0.05f, 0.05f, 0.02f}, {0.1f, 0.1f, 0.1f, 1}), m::place({-0.08f, 0.02f, 0.2f})),
         m::part(m::box({0.05f, 0.05f, 0.02f}, {0.1f, 0.1f, 0.1f, 1}), m::place({0.08f, 0.02f, 0.2f}))},
        "hero_head"));
}

engine::MeshPtr arm() {
    // The sleeve runs from the pivot at 0 down to -0.42 and the hand from there to -0.58. A new
    // sleeve length needs its offset at minus half of it, or the shoulder leaves the pivot.
    return m::share(m::merge({m::part(m::box({0.15f, 0.42f, 0.15f}, kTunic), m::place({0, -0.21f, 0})),
                              m::part(m::box({0.13f, 0.16f, 0.13f}, kSkin), m::place({0, -0.50f, 0}))},
                             "hero_arm"));
}

engine::MeshPtr leg() {
    // The boot reaches from -0.52 to -0.68. It is deeper than the trouser leg and moved 0.04 along
    // +z, so the toe points the way the face looks.
    return m::share(m::merge({m::part(m::box({0.19f, 0.52f, 0.21f}, kTrousers), m::place({0, -0.26f, 0})),
                              m::part(m::box({0.21f, 0.16f, 0.30f}, kBoots), m::place({0, -0.60f, 0.04f}))},
                             "hero_leg"));
}

engine::MeshPtr sword(int star) {
    const vec4 metal = starColor(star);
    // Grade 1 gives a blade of 0.76 and grade 5 one of 1.00. The parts above the guard are placed
    // from this length, so they follow when it changes: the blade starts at 0.14, and the tip's
    // centre lies half its own height above the blade's end, at 1.19 for grade 5.
    const float blade = 0.70f + 0.06f * float(std::clamp(star, 1, 5));
    return m::share(m::merge(
        {m::part(m::cylinder(0.03f, 0.20f, 6, kLeather), m::place({0, 0.0f, 0})),
         m::part(m::sphere(0.045f, 2, 6, metal), m::place({0, -0.12f, 0})),
         m::part(m::box({0.30f, 0.05f, 0.08f}, metal), m::place({0, 0.12f, 0})),
         m::part(m::box({0.08f, blade, 0.02f}, {0.88f, 0.90f, 0.94f, 1}), m::place({0, 0.14f + blade * 0.5f, 0})),
         m::part(m::box({0.02f, blade * 0.9f, 0.025f}, metal), m::place({0, 0.14f + blade * 0.45f, 0})),
         m::part(m::cone(0.045f, 0.10f, 4, {0.88f, 0.90f, 0.94f, 1}), m::place({0, 0.19f + blade, 0}))},
        "sword" + std::to_string(star)));
}

engine::MeshPtr shield(int star) {
    const vec4 metal = starColor(star);
    // From 0.28 at grade 1 to 0.36 at grade 5. The metal disc is 0.03 wider, so it shows as a rim,
    // and it sits 0.01 towards +x, leaving the wood and the metal knob in front on the -x face.
    const float radius = 0.26f + 0.02f * float(std::clamp(star, 1, 5));
    // Cylinders stand along y; turned by 90 degrees about z their faces look along x.
    return m::share(
        m::merge({m::part(m::cylinder(radius, 0.05f, 10, kWood), m::place({0, 0, 0}, {0, 0, 90})),
                  m::part(m::cylinder(radius + 0.03f, 0.03f, 10, metal), m::place({0.01f, 0, 0}, {0, 0, 90})),
                  m::part(m::sphere(0.07f, 2, 6, metal), m::place({-0.04f, 0, 0}))},
                 "shield" + std::to_string(star)));
}

engine::MeshPtr hitSpark() {
    const vec4 hot{1.0f, 0.75f, 0.25f, 1.0f};
    std::vector<m::Part> parts{m::part(m::sphere(0.22f, 3, 6, {1.0f, 0.95f, 0.7f, 1}))};
    for (int i = 0; i < 6; ++i) {
        // Steps of 60 degrees in radians, so six cones close the circle. A cone points along +y,
        // hence the turn by the angle less 90: the one at 0 degrees is turned by -90 and points
        // outwards along +x.
        const float a = float(i) * 1.0472f;
        parts.push_back(m::part(m::cone(0.06f, 0.35f, 4, hot), m::place({std::cos(a) * 0.25f, std::sin(a) * 0.25f, 0},
                                                                        {0, 0, glm::degrees(a) - 90.0f})));
    }
    return m::share(m::merge(parts, "hit_spark"));
}

engine::MeshPtr healRing() {
    const vec4 green{0.35f, 1.0f, 0.45f, 1.0f};
    std::vector<m::Part> parts{m::part(m::cylinder(0.65f, 0.04f, 16, green))};
    for (int i = 0; i < 8; ++i) {
        // Steps of 45 degrees in radians, so eight signs go round the ring. The i % 3 puts them at
        // heights 0.3, 0.45 and 0.6 in turn.
        const float a = float(i) * 0.7854f;
        parts.push_back(m::part(m::box({0.06f, 0.22f, 0.06f}, green),
                                m::place({std::cos(a) * 0.55f, 0.3f + 0.15f * float(i % 3), std::sin(a) * 0.55f})));
        // Same place as the upright box before it, but lying across, so that the two make a plus
        // sign. Both placements have to change together.
        parts.push_back(m::part(m::box({0.22f, 0.06f, 0.06f}, green),
                                m::place({std::cos(a) * 0.55f, 0.3f + 0.15f * float(i % 3), std::sin(a) * 0.55f})));
    }
    return m::share(m::merge(parts, "heal_ring"));
}

engine::MeshPtr levelUpColumn() {
    const vec4 gold{1.0f, 0.85f, 0.3f, 1.0f};
    // The column is raised by half its height to stand on y 0. The disc's underside is at 0.005,
    // just clear of a floor at that height.
    return m::share(m::merge({m::part(m::cylinder(0.75f, 2.4f, 16, gold), m::place({0, 1.2f, 0})),
                              m::part(m::cylinder(0.95f, 0.05f, 16, {1.0f, 0.95f, 0.6f, 1}), m::place({0, 0.03f, 0})),
                              m::part(m::cone(0.25f, 0.4f, 6, gold), m::place({0, 2.7f, 0}))},
                             "levelup_column"));
}

engine::MeshPtr clickMarker() {
    // The marker stands 0.5 above the tapped point: an arrow pointing down at
    // a flat ring on the ground.
    const vec4 green{0.25f, 1.0f, 0.45f, 1.0f};
    // The ring's underside is at -0.495, just above the ground at -0.5. The half turn about x
    // points the cone's tip down, and the thin shaft starts where the cone's base ends, near y 0.
    return m::share(m::merge({m::part(m::cylinder(0.42f, 0.03f, 14, green), m::place({0, -0.48f, 0})),
                              m::part(m::cone(0.16f, 0.32f, 8, green), m::place({0, -0.16f, 0}, {180, 0, 0})),
                              m::part(m::cylinder(0.05f, 0.25f, 6, green), m::place({0, 0.12f, 0}))},
                             "click_marker"));
}

}  // namespace game::heromodels
