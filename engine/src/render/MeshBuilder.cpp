/*
 * Builds coloured, flat-shaded meshes for simple solids and a ground grid, and joins placed parts
 * into one mesh. The round solids only describe a profile, which lathe sweeps around the y axis,
 * and all the primitives add their faces through addTriangle. That helper gives each triangle its
 * own three vertices, so that neighbouring faces can keep different normals. merge works on
 * finished meshes, usually with transforms such as place returns, and bakes those into the
 * vertices.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/Transform.h"

namespace engine::meshes {
namespace {

constexpr float kPi = 3.14159265358979f;

// Appends one flat-shaded triangle. With `outwardFrom` the winding is turned
// so that the face normal points away from that point (all our primitives are
// convex around their origin). Degenerate triangles are dropped.
void addTriangle(Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec4 color, const glm::vec3* outwardFrom) {
    glm::vec3 n = glm::cross(b - a, c - a);
    // The cross product's length is twice the triangle's area, so a tiny value means there is no
    // usable normal to divide out.
    const float len = glm::length(n);
    if (len < 1e-9f) return;
    n /= len;
    // The vector from the reference point to the triangle's centroid shows which side is outside.
    // Swapping two corners reverses the winding, and the normal is negated to match.
    if (outwardFrom && glm::dot(n, (a + b + c) / 3.0f - *outwardFrom) < 0.0f) {
        std::swap(b, c);
        n = -n;
    }
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    for (const glm::vec3& p : {a, b, c}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.colors.push_back(color);
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

// A solid of revolution about y through a profile of (radius, y) points from
// top to bottom; a zero radius closes the shape at that point.
Mesh lathe(const std::vector<glm::vec2>& profile, int segments, glm::vec4 color, std::string name) {
    Mesh m(std::move(name));
    segments = std::max(segments, 3);
    const glm::vec3 origin(0.0f);
    auto at = [&](std::size_t i, int j) {
        // The modulo makes the last column reuse the first column's exact angle, so the seam
        // closes without a gap from rounding.
        const float a = 2.0f * kPi * static_cast<float>(j % segments) / static_cast<float>(segments);
        return glm::vec3(profile[i].x * std::cos(a), profile[i].y, profile[i].x * std::sin(a));
    };
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        for (int j = 0; j < segments; ++j) {
            const glm::vec3 p00 = at(i, j), p01 = at(i, j + 1), p10 = at(i + 1, j), p11 = at(i + 1, j + 1);
            // Where one row has zero radius, two corners of the quad coincide. One of its two
            // triangles then has no area and is dropped, leaving a fan around the pole.
            addTriangle(m, p00, p10, p11, color, &origin);
            addTriangle(m, p00, p11, p01, color, &origin);
        }
    }
    return m;
}

}  // namespace

Mesh box(glm::vec3 size, glm::vec4 color) {
    Mesh m("box");
    const glm::vec3 h = size * 0.5f;
    const glm::vec3 origin(0.0f);
    // Each bit of the index picks a side: 1 for x, 2 for y and 4 for z. Corner 5 is therefore +x,
    // -y, +z. The corner order in the table sets no winding, since addTriangle turns each face
    // outward.
    auto corner = [&](int i) { return glm::vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z); };
    // Each face as four corner indices around it.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
        addTriangle(m, corner(f[0]), corner(f[1]), corner(f[2]), color, &origin);
        addTriangle(m, corner(f[0]), corner(f[2]), corner(f[3]), color, &origin);
    }
    return m;
}

Mesh plane(glm::vec2 size, int cells, glm::vec4 color, float jitter, unsigned seed) {
    Mesh m("plane");
    cells = std::max(cells, 1);
    unsigned state = seed ? seed : 1u;
    auto next = [&] {  // a small LCG: the look only needs to be stable, not random
        state = state * 1664525u + 1013904223u;
        // Skips the low 8 bits, which repeat soonest in a generator that wraps at a power of two,
        // and maps the next 16 to the range 0 to 1.
        return static_cast<float>((state >> 8) & 0xFFFF) / 65535.0f;
    };
    const glm::vec2 cell = size / static_cast<float>(cells);
    const glm::vec2 start = -size * 0.5f;
    for (int z = 0; z < cells; ++z) {
        for (int x = 0; x < cells; ++x) {
            // A jitter of 0.1 scales the colour by 0.9 to 1.1. It is drawn once per cell, so both
            // triangles match, and alpha is left alone.
            const float k = 1.0f + jitter * (2.0f * next() - 1.0f);
            const glm::vec4 c(glm::clamp(glm::vec3(color) * k, 0.0f, 1.0f), color.w);
            // The grid is centred on the origin. With a size of 10 and 5 cells, start is -5 and a
            // cell is 2 wide, so cell 1 runs from -3 to -1.
            const float x0 = start.x + cell.x * static_cast<float>(x), x1 = x0 + cell.x;
            const float z0 = start.y + cell.y * static_cast<float>(z), z1 = z0 + cell.y;
            // cross(b - a, c - a) must be +y: a=(x0,z0), b=(x0,z1), c=(x1,z1).
            addTriangle(m, {x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, c, nullptr);
            // No outward point is passed because the plane contains the origin, so the corner
            // order alone has to make the normal face up.
            addTriangle(m, {x0, 0, z0}, {x1, 0, z1}, {x1, 0, z0}, c, nullptr);
        }
    }
    return m;
}

Mesh cylinder(float radius, float height, int segments, glm::vec4 color) {
    const float h = height * 0.5f;
    return lathe({{0, h}, {radius, h}, {radius, -h}, {0, -h}}, segments, color, "cylinder");
}

Mesh cone(float radius, float height, int segments, glm::vec4 color) {
    const float h = height * 0.5f;
    return lathe({{0, h}, {radius, -h}, {0, -h}}, segments, color, "cone");
}

Mesh sphere(float radius, int rings, int segments, glm::vec4 color) {
    rings = std::max(rings, 2);
    std::vector<glm::vec2> profile;
    for (int i = 0; i <= rings; ++i) {
        const float t = kPi * static_cast<float>(i) / static_cast<float>(rings);
        profile.push_back({radius * std::sin(t), radius * std::cos(t)});
    }
    // The sine of a rounded pi is not exactly zero. Setting the pole radii to 0 makes the end
    // triangles collapse fully, so they are dropped.
    profile.front().x = profile.back().x = 0.0f;
    return lathe(profile, segments, color, "sphere");
}

Mesh capsule(float radius, float height, int segments, int rings, glm::vec4 color) {
    rings = std::max(rings, 1);
    // height includes both caps: height 2 and radius 0.5 give 0.5 here, with the top at y = 1. A
    // height below twice the radius gives a plain sphere that is taller than asked.
    const float half = std::max(height * 0.5f - radius, 0.0f);  // half the straight part
    std::vector<glm::vec2> profile;
    for (int i = 0; i <= rings; ++i) {  // upper cap, pole to equator
        const float t = 0.5f * kPi * static_cast<float>(i) / static_cast<float>(rings);
        profile.push_back({radius * std::sin(t), half + radius * std::cos(t)});
    }
    // The equator is added again at the lower height, and the band between the two equator rows
    // forms the straight side.
    for (int i = 0; i <= rings; ++i) {  // lower cap, equator to pole
        const float t = 0.5f * kPi + 0.5f * kPi * static_cast<float>(i) / static_cast<float>(rings);
        profile.push_back({radius * std::sin(t), -half + radius * std::cos(t)});
    }
    profile.front().x = profile.back().x = 0.0f;
    return lathe(profile, segments, color, "capsule");
}

glm::mat4 place(glm::vec3 position, glm::vec3 eulerDegrees, glm::vec3 scale) {
    // Points are scaled first, then rotated, then moved.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
    m *= glm::mat4_cast(eulerToQuat(eulerDegrees));
    return glm::scale(m, scale);
}

Mesh merge(const std::vector<Part>& parts, std::string name) {
    Mesh out(std::move(name));
    for (const Part& p : parts) {
        // Indices in a part count from its own first vertex, so this offset must be taken before
        // its vertices are appended.
        const auto base = static_cast<std::uint32_t>(out.positions.size());
        // Under uneven scale, normals need the inverse transpose to stay perpendicular. Scaling x
        // by 2 turns the direction (1, 1, 0) into (0.5, 1, 0), which is then normalised again.
        const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(p.transform));
        // A mirroring transform turns the winding inside out; swap it back.
        const bool mirrored = glm::determinant(glm::mat3(p.transform)) < 0.0f;
        for (std::size_t i = 0; i < p.mesh.positions.size(); ++i) {
            out.positions.push_back(glm::vec3(p.transform * glm::vec4(p.mesh.positions[i], 1.0f)));
            // A part with too few normals gets an upward one, and missing colours fall back to the
            // part's own, so the three arrays stay equally long.
            const glm::vec3 n = i < p.mesh.normals.size() ? normalMatrix * p.mesh.normals[i] : glm::vec3(0, 1, 0);
            const float len = glm::length(n);
            out.normals.push_back(len > 1e-9f ? n / len : glm::vec3(0, 1, 0));
            out.colors.push_back(p.recolor || i >= p.mesh.colors.size() ? p.color : p.mesh.colors[i]);
        }
        for (std::size_t i = 0; i + 2 < p.mesh.indices.size(); i += 3) {
            const std::uint32_t a = p.mesh.indices[i], b = p.mesh.indices[i + 1], c = p.mesh.indices[i + 2];
            out.indices.push_back(base + a);
            out.indices.push_back(base + (mirrored ? c : b));
            out.indices.push_back(base + (mirrored ? b : c));
        }
    }
    return out;
}

}  // namespace engine::meshes
