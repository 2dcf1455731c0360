/*
 * Models the forest's scenery in code: coloured primitives are placed, merged into one mesh and,
 * for the rougher props, jittered by roughen before being shared. Apart from clearing, whose size
 * is a parameter, the builders keep their meshes in function-local statics, so the first call does
 * the work and later calls return the same pointers. Since callers share those meshes, changing
 * one changes it wherever it is used. Variant numbers wrap round, so a caller can pass any
 * integer, and the fixed seeds give the same shapes on every run.
 */
#include "content/LookProps.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/MeshBuilder.h"

namespace game::look {

namespace m = engine::meshes;
using glm::vec3;
using glm::vec4;

namespace {

const vec4 kBark{0.42f, 0.28f, 0.16f, 1.0f};
const vec4 kStone{0.56f, 0.56f, 0.58f, 1.0f};

// A stable pseudo-random number in -1..1 for a position and a seed.
float hashAt(vec3 p, unsigned seed, unsigned axis) {
    // Rounds to thousandths, so vertices that differ only by float noise nearly always hash alike.
    // The step through int matters: converting a negative float straight to unsigned is undefined,
    // while int to unsigned wraps.
    const auto q = [](float v) { return static_cast<unsigned>(static_cast<int>(std::lround(v * 1000.0f))); };
    unsigned h = q(p.x) * 73856093u ^ q(p.y) * 19349663u ^ q(p.z) * 83492791u ^ (seed + axis * 0x9E3779B9u);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // The low 16 bits span 0 to 65535; dividing by 32767.5 gives 0 to 2, and subtracting 1 gives
    // -1 to 1.
    return static_cast<float>(h & 0xFFFFu) / 32767.5f - 1.0f;
}

// Scales the colour but keeps alpha. Nothing is clamped, so a factor above 1 can push a bright
// channel past 1.
vec4 shade(vec4 c, float k) { return {c.x * k, c.y * k, c.z * k, c.w}; }

// A variant number folded into 0..n-1.
int pick(int variant, int n) { return ((variant % n) + n) % n; }

}  // namespace

// Jitters the vertices, then recomputes normals from the moved triangles. The offset depends only
// on position and seed, so duplicate vertices at one corner move together and no crack opens
// between faces. A vertex moves by up to amount along each axis. The mesh needs a normals entry
// for every vertex its indices use.
void roughen(engine::Mesh& mesh, float amount, unsigned seed) {
    for (vec3& p : mesh.positions) {
        const vec3 at = p;
        p += amount * vec3(hashAt(at, seed, 0), hashAt(at, seed, 1), hashAt(at, seed, 2));
    }
    // Writes the face normal to all three corners, which gives flat facets when triangles have
    // their own vertices. If a vertex is shared, the last triangle to use it decides its normal.
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const vec3 a = mesh.positions[mesh.indices[t]], b = mesh.positions[mesh.indices[t + 1]],
                   c = mesh.positions[mesh.indices[t + 2]];
        const vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        // A triangle with almost no area has no usable direction; it keeps its old normals rather
        // than dividing by nearly zero.
        if (len < 1e-9f) continue;
        for (int k = 0; k < 3; ++k) mesh.normals[mesh.indices[t + k]] = n / len;
    }
}

// Three cones narrow and lighten towards the top, turned 20 degrees from one to the next so their
// seven-sided edges don't line up.
engine::MeshPtr pineTree(int variant) {
    static const std::vector<engine::MeshPtr> all = [] {
        std::vector<engine::MeshPtr> v;
        const vec4 greens[] = {{0.14f, 0.40f, 0.22f, 1}, {0.18f, 0.47f, 0.24f, 1}, {0.11f, 0.34f, 0.21f, 1}};
        for (int i = 0; i < 3; ++i) {
            const vec4 g = greens[i];
            engine::Mesh crown =
                m::merge({m::part(m::cone(1.35f, 1.9f, 7, g), m::place({0, 1.95f, 0})),
                          m::part(m::cone(1.05f, 1.6f, 7, shade(g, 1.08f)), m::place({0, 2.85f, 0}, {0, 20, 0})),
                          m::part(m::cone(0.68f, 1.3f, 7, shade(g, 1.16f)), m::place({0, 3.7f, 0}, {0, 40, 0}))});
            // Done before the trunk is merged in, so only the crown is jittered. Seeds 11, 12 and
            // 13 dent the three crowns differently.
            roughen(crown, 0.07f, 11u + unsigned(i));
            v.push_back(m::share(m::merge(
                {m::part(m::cylinder(0.16f, 1.3f, 6, kBark), m::place({0, 0.65f, 0})), m::part(std::move(crown))},
                "pine" + std::to_string(i))));
        }
        return v;
    }();
    // Negative variants wrap as well: -1 % 3 is -1, adding 3 gives 2, so -1 picks the last tree.
    return all[static_cast<std::size_t>(pick(variant, 3))];
}

engine::MeshPtr roundTree(int variant) {
    static const std::vector<engine::MeshPtr> all = [] {
        std::vector<engine::MeshPtr> v;
        const vec4 greens[] = {{0.34f, 0.58f, 0.22f, 1}, {0.42f, 0.64f, 0.24f, 1}, {0.28f, 0.52f, 0.22f, 1}};
        for (int i = 0; i < 3; ++i) {
            const vec4 g = greens[i];
            engine::Mesh crown =
                m::merge({m::part(m::sphere(1.25f, 3, 7, g), m::place({0, 2.6f, 0})),
                          m::part(m::sphere(0.9f, 3, 6, shade(g, 1.1f)), m::place({0.65f, 3.2f, 0.2f})),
                          m::part(m::sphere(0.85f, 3, 6, shade(g, 0.92f)), m::place({-0.6f, 3.0f, -0.3f}))});
            // Nearly twice the pine's amount, which breaks up the outlines of the three
            // overlapping spheres. The trunk and side branch join afterwards and stay straight.
            roughen(crown, 0.13f, 23u + unsigned(i));
            v.push_back(
                m::share(m::merge({m::part(m::cylinder(0.18f, 1.8f, 6, kBark), m::place({0, 0.9f, 0})),
                                   m::part(m::cylinder(0.07f, 0.8f, 4, kBark), m::place({0.3f, 1.9f, 0}, {0, 0, -35})),
                                   m::part(std::move(crown))},
                                  "round_tree" + std::to_string(i))));
        }
        return v;
    }();
    return all[static_cast<std::size_t>(pick(variant, 3))];
}

engine::MeshPtr rock(int variant) {
    static const std::vector<engine::MeshPtr> all = [] {
        std::vector<engine::MeshPtr> v;
        for (int i = 0; i < 3; ++i) {
            // One squashed sphere per rock; the variants differ in brightness (0.92, 0.98, 1.04),
            // in a turn of 0, 30 or 60 degrees, and in the seed below.
            std::vector<m::Part> parts{m::part(m::sphere(0.55f, 3, 6, shade(kStone, 0.92f + 0.06f * float(i))),
                                               m::place({0, 0.18f, 0}, {0, 30.0f * float(i), 0}, {1.3f, 0.72f, 1.0f}))};
            if (i == 1)  // moss on top
                parts.push_back(m::part(m::sphere(0.42f, 2, 6, {0.35f, 0.52f, 0.22f, 1}),
                                        m::place({0.05f, 0.42f, 0}, {0, 0, 0}, {1.2f, 0.35f, 0.9f})));
            engine::Mesh r = m::merge(parts, "rock" + std::to_string(i));
            // Unlike the trees, the rock is merged first, so the moss is jittered along with the
            // stone.
            roughen(r, 0.09f, 37u + unsigned(i));
            v.push_back(m::share(std::move(r)));
        }
        return v;
    }();
    return all[static_cast<std::size_t>(pick(variant, 3))];
}

engine::MeshPtr tent() {
    static const engine::MeshPtr mesh = [] {
        // Each prism's height is half its radius (0.65 for 1.3, 0.665 for 1.33, 0.36 for 0.72),
        // because a triangle's flat side lies half a radius from its centre; this rests them all
        // on y = 0. The stripes' extra 0.03 of radius keeps them outside the canvas instead of
        // flickering in the same plane.
        const vec4 canvas{0.88f, 0.76f, 0.52f, 1}, stripe{0.72f, 0.30f, 0.20f, 1}, dark{0.22f, 0.14f, 0.08f, 1};
        // A three-sided prism with one edge up is a ridge tent; turned so it runs along z.
        return m::share(
            m::merge({m::part(m::cylinder(1.3f, 2.4f, 3, canvas), m::place({0, 0.65f, 0}, {0, 90, 90})),
                      m::part(m::cylinder(1.33f, 0.25f, 3, stripe), m::place({0, 0.665f, -0.9f}, {0, 90, 90})),
                      m::part(m::cylinder(1.33f, 0.25f, 3, stripe), m::place({0, 0.665f, 0.9f}, {0, 90, 90})),
                      m::part(m::cylinder(0.72f, 0.04f, 3, dark), m::place({0, 0.36f, -1.21f}, {0, 90, 90})),
                      m::part(m::cylinder(0.04f, 0.6f, 4, kBark), m::place({0, 2.05f, -1.24f})),
                      m::part(m::cylinder(0.04f, 0.6f, 4, kBark), m::place({0, 2.05f, 1.24f})),
                      m::part(m::box({0.08f, 0.12f, 0.08f}, kBark), m::place({1.3f, 0.06f, -1.0f})),
                      m::part(m::box({0.08f, 0.12f, 0.08f}, kBark), m::place({-1.3f, 0.06f, -1.0f}))},
                     "tent"));
    }();
    return mesh;
}

engine::MeshPtr campfire() {
    static const engine::MeshPtr mesh = [] {
        std::vector<m::Part> parts;
        parts.push_back(m::part(m::cylinder(0.42f, 0.04f, 10, {0.30f, 0.10f, 0.05f, 1}), m::place({0, 0.02f, 0})));
        for (int i = 0; i < 9; ++i) {
            // Nine stones 40 degrees apart on a circle of radius 0.6. The angle is in radians for
            // cos and sin, and goes back to degrees for place.
            const float a = 6.2831853f * float(i) / 9.0f;
            parts.push_back(m::part(m::sphere(0.17f, 2, 5, shade(kStone, 0.85f + 0.05f * float(i % 3))),
                                    m::place({std::cos(a) * 0.6f, 0.08f, std::sin(a) * 0.6f}, {0, glm::degrees(a), 0},
                                             {1.2f, 0.7f, 1.0f})));
        }
        // Three logs leaning together.
        for (int i = 0; i < 3; ++i) {
            // Yaw is measured from the z axis, hence sin for x and cos for z. Log 1, at 120
            // degrees, sits at about (0.17, 0.3, -0.1).
            const float yaw = 120.0f * float(i);
            const float a = glm::radians(yaw);
            parts.push_back(m::part(m::cylinder(0.07f, 0.85f, 5, shade(kBark, 0.8f)),
                                    m::place({std::sin(a) * 0.2f, 0.3f, std::cos(a) * 0.2f}, {-35.0f, yaw, 0})));
        }
        engine::Mesh fire = m::merge(parts, "campfire");
        // Kept small because the parts are thin: the rock's 0.09 would exceed the logs' radius of
        // 0.07.
        roughen(fire, 0.02f, 41u);
        return m::share(std::move(fire));
    }();
    return mesh;
}

// Kept apart from campfire's mesh, which holds only the ash, stones and logs, so a burning fire
// needs both.
engine::MeshPtr flame() {
    static const engine::MeshPtr mesh = m::share(m::merge(
        {m::part(m::cone(0.30f, 0.85f, 6, {1.0f, 0.46f, 0.10f, 1}), m::place({0, 0.47f, 0})),
         m::part(m::cone(0.18f, 0.65f, 5, {1.0f, 0.78f, 0.25f, 1}), m::place({0.04f, 0.42f, -0.03f}, {0, 30, 0})),
         m::part(m::cone(0.12f, 0.45f, 5, {1.0f, 0.60f, 0.15f, 1}), m::place({-0.14f, 0.30f, 0.08f}, {0, 0, 18}))},
        "flame"));
    return mesh;
}

// The trunk lies on its side along x. Its centre is at 0.2 with a radius of 0.22, so it sinks
// slightly into the ground.
engine::MeshPtr logSeat() {
    static const engine::MeshPtr mesh = [] {
        engine::Mesh log =
            m::merge({m::part(m::cylinder(0.22f, 1.7f, 8, kBark), m::place({0, 0.2f, 0}, {0, 0, 90})),
                      m::part(m::cylinder(0.05f, 0.35f, 4, kBark), m::place({0.3f, 0.42f, 0.05f}, {0, 0, -30}))},
                     "log_seat");
        roughen(log, 0.02f, 43u);
        return m::share(std::move(log));
    }();
    return mesh;
}

engine::MeshPtr grassTuft(int variant) {
    static const std::vector<engine::MeshPtr> all = [] {
        std::vector<engine::MeshPtr> v;
        for (int i = 0; i < 2; ++i) {
            std::vector<m::Part> parts;
            for (int b = 0; b < 6; ++b) {
                const float a = 60.0f * float(b) + 17.0f * float(i);
                // Mixes blade heights without a random source: for variant 0 the steps run 0, 3,
                // 2, 1, 0, 3, giving 0.35 to 0.59.
                const float h = 0.35f + 0.08f * float((b * 7 + i) % 4);
                const vec4 g = b % 2 ? vec4(0.40f, 0.66f, 0.26f, 1) : vec4(0.30f, 0.56f, 0.22f, 1);
                const float r = glm::radians(a);
                // Raised by half its height so the blade starts near the ground, and tilted 14
                // degrees.
                parts.push_back(m::part(m::cone(0.045f, h, 3, g),
                                        m::place({std::sin(r) * 0.06f, h * 0.5f, std::cos(r) * 0.06f}, {14.0f, a, 0})));
            }
            v.push_back(m::share(m::merge(parts, "grass" + std::to_string(i))));
        }
        return v;
    }();
    return all[static_cast<std::size_t>(pick(variant, 2))];
}

engine::MeshPtr flowers(int variant) {
    static const std::vector<engine::MeshPtr> all = [] {
        std::vector<engine::MeshPtr> v;
        const vec4 heads[] = {
            {1.0f, 0.96f, 0.90f, 1}, {1.0f, 0.82f, 0.25f, 1}, {0.95f, 0.42f, 0.55f, 1}, {0.55f, 0.62f, 1.0f, 1}};
        for (const vec4& head : heads) {
            std::vector<m::Part> parts;
            const vec3 at[] = {{0, 0, 0}, {0.14f, 0, 0.08f}, {-0.08f, 0, 0.13f}};
            for (int k = 0; k < 3; ++k) {
                // Stems of 0.28, 0.35 and 0.42; the stem is centred at half its height and the
                // head sits at its top.
                const float h = 0.28f + 0.07f * float(k);
                parts.push_back(m::part(m::cylinder(0.012f, h, 3, {0.30f, 0.55f, 0.22f, 1}),
                                        m::place(at[k] + vec3(0, h * 0.5f, 0))));
                parts.push_back(m::part(m::sphere(0.055f, 2, 5, head), m::place(at[k] + vec3(0, h, 0))));
            }
            v.push_back(m::share(m::merge(parts, "flowers")));
        }
        return v;
    }();
    // The 4 must match the number of entries in heads, since the index is not checked against the
    // vector.
    return all[static_cast<std::size_t>(pick(variant, 4))];
}

// Builds a new mesh on every call, so keep the result if it is used repeatedly. The smaller discs
// have higher tops (0.015, 0.021, 0.025), so the inner ones show over the outer and no two
// surfaces coincide. Radius 5 gives rings at 6, 5.4 and 5.
engine::MeshPtr clearing(float radius) {
    engine::Mesh mesh =
        m::merge({m::part(m::cylinder(radius * 1.2f, 0.02f, 28, {0.45f, 0.55f, 0.28f, 1}), m::place({0, 0.005f, 0})),
                  m::part(m::cylinder(radius * 1.08f, 0.026f, 28, {0.52f, 0.52f, 0.30f, 1}), m::place({0, 0.008f, 0})),
                  m::part(m::cylinder(radius, 0.03f, 28, {0.58f, 0.48f, 0.32f, 1}), m::place({0, 0.01f, 0}))},
                 "clearing");
    return m::share(std::move(mesh));
}

}  // namespace game::look
