/*
 * Builds the forest's meshes from a few primitives with colours stored in them, apart from the
 * ground, which is a grid filled in by hand. The functions share nothing but the bark, stone and
 * leaf colours and use no random source: the same arguments give the same shape, so a caller can
 * make one model per variant and reuse it. Variation comes from the variant number, which picks
 * colours and, for pines and rocks, a turn.
 */
#include "content/ForestModels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/MeshBuilder.h"

namespace game::forestmodels {

namespace m = engine::meshes;
using glm::vec3;
using glm::vec4;

namespace {

const vec4 kBark{0.40f, 0.27f, 0.16f, 1.0f};
const vec4 kStone{0.52f, 0.53f, 0.55f, 1.0f};

// A small fixed palette per variant, so neighbouring trees differ a little.
vec4 leafColor(unsigned variant, float brightness) {
    static const vec4 kLeaves[] = {
        {0.16f, 0.45f, 0.20f, 1}, {0.20f, 0.52f, 0.22f, 1}, {0.13f, 0.40f, 0.24f, 1}, {0.24f, 0.50f, 0.18f, 1}};
    // The remainder lets callers pass variant + 1 or variant + 2 freely. Brightness is not capped,
    // but the strongest factor used, 1.1, takes the highest channel only to 0.572.
    const vec4 c = kLeaves[variant % 4];
    return {c.x * brightness, c.y * brightness, c.z * brightness, 1.0f};
}

}  // namespace

engine::MeshPtr ground(glm::vec2 size) {
    // A grid of shared vertices, its colours blended smoothly across cells:
    // broad patches of bare brown soil and of lusher grass, a few cells
    // across. The small things (specks, tufts, leaves) are the renderer's
    // ground detail, per pixel.
    const vec4 grass{0.33f, 0.56f, 0.26f, 1.0f}, lush{0.30f, 0.60f, 0.24f, 1.0f}, soil{0.46f, 0.42f, 0.25f, 1.0f};
    // Thirty cells need 31 vertices a side: 961 vertices and 1800 triangles. The count is fixed,
    // so a larger floor gets larger cells; 150 by 140 units gives cells of 5 by 4.67.
    constexpr int kCells = 30;
    engine::Mesh mesh("forestGround");
    for (int z = 0; z <= kCells; ++z)
        for (int x = 0; x <= kCells; ++x) {
            const float u = float(x) / kCells, v = float(z) / kCells;
            mesh.positions.push_back({(u - 0.5f) * size.x, 0.0f, (v - 0.5f) * size.y});
            mesh.normals.push_back({0.0f, 1.0f, 0.0f});
            // Two crossing waves make soft, irregular patches.
            const float a =
                std::sin(u * 17.0f + std::sin(v * 7.0f) * 1.8f) * std::sin(v * 13.0f + std::sin(u * 5.0f) * 2.1f);
            const float b = std::sin(u * 29.0f + 1.3f) * std::sin(v * 23.0f + 0.7f);
            const float patch = 0.65f * a + 0.35f * b;
            // The weights add up to 1, so patch stays within -1 and 1. Both branches give plain
            // grass at 0, so no seam shows. A patch of 0.3 mixes in 0.48 soil; the cap of 0.85
            // lets some grass through even on the barest spots.
            const vec4 c = patch > 0.0f ? glm::mix(grass, soil, std::min(patch * 1.6f, 0.85f))
                                        : glm::mix(grass, lush, std::min(-patch * 1.4f, 1.0f));
            mesh.colors.push_back(c);
        }
    for (int z = 0; z < kCells; ++z)
        for (int x = 0; x < kCells; ++x) {
            // A row holds 31 vertices, one more than its cells, so up is the vertex one row
            // further along z. Cell x 0, z 1 has i = 31 and up = 62.
            const std::uint32_t i = std::uint32_t(z * (kCells + 1) + x), up = i + kCells + 1;
            // Wound so that cross(b - a, c - a) points up, as the plane's cells are.
            mesh.indices.insert(mesh.indices.end(), {i, up, up + 1, i, up + 1, i + 1});
        }
    return m::share(std::move(mesh));
}

// The far model changes only the number of sides; heights, radii and colours match, so swapping
// the two keeps the tree's size and place. The trunk's radius does not follow h.
engine::MeshPtr pine(float h, unsigned variant, bool far) {
    const float trunk = h * 0.28f;
    const int trunkSides = far ? 4 : 6, tierSides = far ? 5 : 7;
    std::vector<m::Part> parts{m::part(m::cylinder(0.16f, trunk, trunkSides, kBark), m::place({0, trunk * 0.5f, 0}))};
    for (int i = 0; i < 3; ++i) {
        const float tier = h * (0.42f - 0.07f * float(i));
        const float radius = h * (0.30f - 0.07f * float(i));
        // The last term sinks each tier into what is below it. With h = 10 the cones span 2.2 to
        // 6.4, 4.2 to 7.7 and 6.2 to 9.0.
        const float y = trunk + h * 0.20f * float(i) + tier * 0.5f - h * 0.06f;
        parts.push_back(m::part(m::cone(radius, tier, tierSides, leafColor(variant, 1.0f - 0.08f * float(i))),
                                m::place({0, y, 0}, {0, 25.0f * float(i + variant % 3), 0})));
    }
    return m::share(m::merge(parts, far ? "pineFar" : "pine"));
}

engine::MeshPtr broadleaf(float h, unsigned variant, bool far) {
    const float trunk = h * 0.45f;
    // The three crown spheres take variant + 1, variant and variant + 2, which after the remainder
    // are always three different greens.
    const vec4 leaf = leafColor(variant + 1, 1.1f);
    const int trunkSides = far ? 4 : 6, big = far ? 5 : 7, small = far ? 4 : 6, rings = far ? 2 : 3;
    return m::share(m::merge({m::part(m::cylinder(0.18f, trunk, trunkSides, kBark), m::place({0, trunk * 0.5f, 0})),
                              m::part(m::sphere(h * 0.30f, rings, big, leaf), m::place({0, trunk + h * 0.18f, 0})),
                              m::part(m::sphere(h * 0.20f, rings, small, leafColor(variant, 1.0f)),
                                      m::place({h * 0.18f, trunk + h * 0.06f, h * 0.06f})),
                              m::part(m::sphere(h * 0.18f, rings, small, leafColor(variant + 2, 0.95f)),
                                      m::place({-h * 0.15f, trunk + h * 0.10f, -h * 0.10f}))},
                             far ? "broadleafFar" : "broadleaf"));
}

// Unit spheres are stretched by size, the larger one sunk by a twentieth of the height so that no
// gap shows beneath it. The two remainders give six tints: variant 4 adds 0.03 red and no green,
// and turns the rock by 120 degrees.
engine::MeshPtr rock(vec3 size, unsigned variant) {
    const vec4 c{kStone.x + 0.03f * float(variant % 3), kStone.y + 0.02f * float(variant % 2), kStone.z, 1.0f};
    return m::share(m::merge(
        {m::part(m::sphere(0.5f, 3, 6, c), m::place({0, size.y * 0.45f, 0}, {0, 30.0f * float(variant), 0}, size)),
         m::part(m::sphere(0.32f, 2, 5, {c.x * 0.9f, c.y * 0.9f, c.z * 0.9f, 1}),
                 m::place({size.x * 0.3f, size.y * 0.25f, size.z * 0.2f}, {0, 0, 0}, size))},
        "rock"));
}

// Both spheres reach below y = 0, so the bush looks rooted in the ground; the larger spans -0.2 s
// to 0.8 s.
engine::MeshPtr bush(float s, unsigned variant) {
    return m::share(m::merge(
        {m::part(m::sphere(s * 0.5f, 2, 6, leafColor(variant, 0.9f)), m::place({0, s * 0.3f, 0})),
         m::part(m::sphere(s * 0.35f, 2, 6, leafColor(variant + 1, 1.05f)), m::place({s * 0.35f, s * 0.22f, 0.1f}))},
        "bush"));
}

// The stone leans 4 degrees about its middle, above an upright slab 0.2 high. The scene's collider
// repeats the 0.7 by 0.45 section, so change both together.
engine::MeshPtr standingStone(float h) {
    return m::share(m::merge({m::part(m::box({0.7f, h, 0.45f}, kStone), m::place({0, h * 0.5f, 0}, {0, 0, 4.0f})),
                              m::part(m::box({0.8f, 0.2f, 0.55f}, {0.45f, 0.46f, 0.48f, 1}), m::place({0, 0.1f, 0}))},
                             "standingStone"));
}

}  // namespace game::forestmodels
