#pragma once
// World-space collision shapes and the exact tests between them: ray casts,
// sphere overlaps and shape-against-shape overlaps. Touching counts as
// overlapping everywhere (distances are compared with <=), and a ray that
// starts inside a shape does not hit that shape, so a camera inside a
// trigger volume still picks what lies beyond it.

#include <cstdint>
#include <glm/glm.hpp>

#include "engine/Ray.h"

namespace engine {

enum class ShapeKind : std::uint8_t { Sphere, Box, Capsule };

// Axis-aligned bounds in world space.
struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    bool overlaps(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y && min.z <= o.max.z &&
               o.min.z <= max.z;
    }
};

// One shape placed in the world. Which members count depends on kind:
// sphere: center, radius; box: center, axes, halfExtents; capsule: a, b
// (the ends of its inner segment), radius.
struct Shape {
    ShapeKind kind = ShapeKind::Sphere;
    glm::vec3 center{0.0f};
    glm::mat3 axes{1.0f};  // box orientation: column i is the box's local axis i in world space, unit length
    glm::vec3 halfExtents{0.0f};
    glm::vec3 a{0.0f};
    glm::vec3 b{0.0f};
    float radius = 0.0f;

    static Shape sphere(const glm::vec3& center, float radius);
    static Shape box(const glm::vec3& center, const glm::mat3& axes, const glm::vec3& halfExtents);
    static Shape capsule(const glm::vec3& a, const glm::vec3& b, float radius);
};

// Where a ray meets a shape: distance along the (unit) ray, point and outward normal.
struct ShapeHit {
    float distance = 0.0f;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
};

// The shape's world bounds.
Aabb shapeBounds(const Shape& shape);

// First entry of a unit-direction ray into the shape within maxDistance.
bool raycastShape(const Shape& shape, const Ray& ray, float maxDistance, ShapeHit& hit);

// Whether the shape and the sphere (center, radius) touch or overlap.
bool sphereOverlapsShape(const Shape& shape, const glm::vec3& center, float radius);

// Whether two shapes touch or overlap.
bool shapesOverlap(const Shape& s, const Shape& t);

// The point of segment [a, b] nearest to p.
glm::vec3 closestPointOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b);

}  // namespace engine
