/*
 * Supplies the input for a navigation mesh build and ties the result to the life of a scene
 * object. A source hands over its shape in world space, either as triangles carrying an area or,
 * when it is an obstacle, as bare points for a hull. The surface builds through the world's shared
 * NavMesh service on waking and remembers the generation it got. On destruction it compares that
 * number with the current one before clearing.
 */
#include "engine/nav/NavMeshSource.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/World.h"
#include "engine/render/MeshBuilder.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Box corners in the object's space.
std::vector<glm::vec3> boxCorners(const glm::vec3& center, const glm::vec3& size) {
    std::vector<glm::vec3> out;
    const glm::vec3 h = size * 0.5f;
    // The three low bits of i pick the signs: 5 is binary 101, giving +x, -y, +z.
    for (int i = 0; i < 8; ++i)
        out.push_back(center + glm::vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
    return out;
}

// Top and bottom rings of a prism that holds the cylinder.
std::vector<glm::vec3> cylinderRings(const glm::vec3& center, float radius, float height, int segments) {
    std::vector<glm::vec3> out;
    segments = std::max(segments, 3);
    // Corners at the plain radius would let the flat sides cut inside the circle. With 4 segments
    // and radius 1 the corners move out to about 1.414 and the sides touch the circle.
    const float r = radius / math::cos(kPi / static_cast<float>(segments));
    for (int i = 0; i < segments; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        for (float y : {-height * 0.5f, height * 0.5f})
            out.push_back(center + glm::vec3(r * math::cos(a), y, r * math::sin(a)));
    }
    return out;
}

}  // namespace

void NavMeshSource::collect(NavGeometry& geometry) const {
    const glm::mat4 world = transform().localToWorld();
    if (obstacle) {
        std::vector<glm::vec3> pts;
        switch (shape) {
            case Shape::Box: pts = boxCorners(center, size); break;
            case Shape::Plane: pts = boxCorners(center, glm::vec3(size.x, 0.0f, size.z)); break;
            case Shape::Cylinder: pts = cylinderRings(center, radius, height, segments); break;
            case Shape::Mesh:
                if (mesh)
                    for (const glm::vec3& p : mesh->positions) pts.push_back(p + center);
                break;
        }
        for (glm::vec3& p : pts) p = glm::vec3(world * glm::vec4(p, 1.0f));
        geometry.addObstacleHull(pts);
        return;
    }
    // The offset is applied before the object's matrix, so rotation and scale act on it too:
    // center (1, 0, 0) under scale 2 lands 2 units from the object's origin.
    const glm::mat4 at = world * glm::translate(glm::mat4(1.0f), center);
    switch (shape) {
        case Shape::Box: geometry.addMesh(meshes::box(size, glm::vec4(1.0f)), at, area); break;
        case Shape::Cylinder:
            geometry.addMesh(meshes::cylinder(radius, height, segments, glm::vec4(1.0f)), at, area);
            break;
        case Shape::Plane: {
            const glm::vec3 v[4] = {{-size.x * 0.5f, 0, -size.z * 0.5f},
                                    {-size.x * 0.5f, 0, size.z * 0.5f},
                                    {size.x * 0.5f, 0, size.z * 0.5f},
                                    {size.x * 0.5f, 0, -size.z * 0.5f}};
            // Both triangles wind so that their normals point to +y for positive sizes.
            const std::uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
            geometry.addTriangles(v, idx, at, area);
            break;
        }
        case Shape::Mesh:
            if (mesh) geometry.addMesh(*mesh, at, area);
            break;
    }
}

void NavMeshSurface::Awake() { rebuild(); }

bool NavMeshSurface::rebuild() {
    NavMesh& nav = world().service<NavMesh>();
    const bool ok = nav.buildFromScene(settings);
    // Zero marks a failed build, and OnDestroy then leaves the service's mesh alone.
    builtGeneration_ = ok ? nav.generation() : 0;
    return ok;
}

void NavMeshSurface::OnDestroy() {
    // Only the mesh this surface made: a newer scene's surface may have built since.
    NavMesh* nav = world().findService<NavMesh>();
    if (nav && builtGeneration_ != 0 && nav->generation() == builtGeneration_) nav->clear();
}

}  // namespace engine
