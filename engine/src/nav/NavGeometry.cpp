/*
 * Gathers the input of a navigation mesh build: triangles in world space, each with an area
 * number, and upright obstacle prisms made of a footprint in the xz plane and a height range.
 * Meshes and planes both go through addTriangles, which appends to flat vertex, index and area
 * arrays. Boxes, cylinders and point clouds all end in addObstacle, which sorts out degenerate
 * footprints. Calls add up until clear, so several sources can fill one object.
 */
#include <algorithm>
#include <cmath>

#include "engine/Math.h"
#include "engine/nav/NavMesh.h"
#include "engine/render/Mesh.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Twice the signed area of triangle o, a, b: positive for a left turn, 0 for collinear points.
// With o = (0, 0), a = (1, 0), b = (0, 1) it is 1.
float cross2(const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Andrew's monotone chain; collinear points are dropped.
std::vector<glm::vec2> convexHull(std::vector<glm::vec2> pts) {
    std::sort(pts.begin(), pts.end(),
              [](const glm::vec2& a, const glm::vec2& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    // unique only removes neighbours, so it needs the sort before it.
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    if (pts.size() < 3) return pts;
    std::vector<glm::vec2> hull(2 * pts.size());
    std::size_t k = 0;
    for (const glm::vec2& p : pts) {
        while (k >= 2 && cross2(hull[k - 2], hull[k - 1], p) <= 0.0f) --k;
        hull[k++] = p;
    }
    // The upper chain starts at the last point but one, since the last already ends the lower
    // chain; the bound k + 1 keeps the pops out of that chain.
    for (std::size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross2(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f) --k;
        hull[k++] = pts[i];
    }
    // The upper chain closes on the first point again, so the final entry is cut. Points all on
    // one line leave two, which addObstacle drops.
    hull.resize(k - 1);
    return hull;
}

int checkedArea(int area) {
    if (area == kNavNotWalkable) return area;
    return std::clamp(area, 0, kNavMaxAreas - 1);
}

}  // namespace

void NavGeometry::addTriangles(std::span<const glm::vec3> vertices, std::span<const std::uint32_t> indices,
                               const glm::mat4& transform, int area) {
    // Vertices already stored, at three floats each. With 12 floats present, base is 4 and a
    // mesh's index 2 becomes 6.
    const int base = static_cast<int>(vertices_.size() / 3);
    for (const glm::vec3& v : vertices) {
        const glm::vec3 w = glm::vec3(transform * glm::vec4(v, 1.0f));
        vertices_.insert(vertices_.end(), {w.x, w.y, w.z});
    }
    const int n = static_cast<int>(vertices.size());
    area = checkedArea(area);
    // An incomplete triple at the end is ignored. Each kept triangle adds one area, so areas_
    // stays parallel to triangles_.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const auto a = static_cast<int>(indices[i]), b = static_cast<int>(indices[i + 1]),
                   c = static_cast<int>(indices[i + 2]);
        if (a >= n || b >= n || c >= n) continue;  // a broken mesh loses that triangle only
        triangles_.insert(triangles_.end(), {base + a, base + b, base + c});
        areas_.push_back(area);
    }
}

void NavGeometry::addMesh(const Mesh& mesh, const glm::mat4& transform, int area) {
    addTriangles(mesh.positions, mesh.indices, transform, area);
}

void NavGeometry::addPlane(const glm::vec3& center, const glm::vec2& size, int area) {
    // size.y runs along z. The corners are already in world space, hence the identity transform
    // below.
    const glm::vec2 h = size * 0.5f;
    const glm::vec3 v[4] = {center + glm::vec3(-h.x, 0, -h.y), center + glm::vec3(-h.x, 0, h.y),
                            center + glm::vec3(h.x, 0, h.y), center + glm::vec3(h.x, 0, -h.y)};
    // Wound so that cross(b - a, c - a) points up, as Recast expects of a floor.
    const std::uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    addTriangles(v, idx, glm::mat4(1.0f), area);
}

void NavGeometry::addObstacleBox(const glm::vec3& center, const glm::vec3& size, float yawDegrees) {
    const float yaw = glm::radians(yawDegrees);
    const float c = math::cos(yaw), s = math::sin(yaw);
    const glm::vec3 h = size * 0.5f;
    Obstacle o;
    // The rotation of (x, z) by yaw about y, as Transform turns forward (+z).
    for (const glm::vec2 corner :
         {glm::vec2(-h.x, -h.z), glm::vec2(h.x, -h.z), glm::vec2(h.x, h.z), glm::vec2(-h.x, h.z)})
        o.footprint.push_back(
            glm::vec2(center.x + c * corner.x + s * corner.y, center.z - s * corner.x + c * corner.y));
    o.ymin = center.y - h.y;
    o.ymax = center.y + h.y;
    addObstacle(std::move(o));
}

void NavGeometry::addObstacleCylinder(const glm::vec3& center, float radius, float height, int segments) {
    // Two segments would divide the radius by cos(pi / 2).
    segments = std::max(segments, 3);
    // The prism's sides touch the circle, so the prism holds the whole cylinder.
    const float r = radius / math::cos(kPi / static_cast<float>(segments));
    Obstacle o;
    for (int i = 0; i < segments; ++i) {
        // With radius 1 and 4 segments, r is 1.41.
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        o.footprint.push_back(glm::vec2(center.x + r * math::cos(a), center.z + r * math::sin(a)));
    }
    o.ymin = center.y - height * 0.5f;
    o.ymax = center.y + height * 0.5f;
    addObstacle(std::move(o));
}

void NavGeometry::addObstacleHull(std::span<const glm::vec3> points) {
    if (points.empty()) return;
    Obstacle o;
    std::vector<glm::vec2> flat;
    o.ymin = o.ymax = points[0].y;
    for (const glm::vec3& p : points) {
        flat.push_back(glm::vec2(p.x, p.z));
        o.ymin = std::min(o.ymin, p.y);
        o.ymax = std::max(o.ymax, p.y);
    }
    o.footprint = convexHull(std::move(flat));
    addObstacle(std::move(o));
}

void NavGeometry::addObstacle(Obstacle obstacle) {
    if (obstacle.footprint.size() < 3) return;  // no area to cut
    // A negative size or height arrives as a flipped range; stored obstacles keep ymin <= ymax.
    if (obstacle.ymax < obstacle.ymin) std::swap(obstacle.ymin, obstacle.ymax);
    obstacles_.push_back(std::move(obstacle));
}

void NavGeometry::clear() {
    vertices_.clear();
    triangles_.clear();
    areas_.clear();
    obstacles_.clear();
}

}  // namespace engine
