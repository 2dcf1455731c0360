/*
 * Keeps colliders registered with Physics and turns their local settings into world-space shapes.
 * Waking registers the collider and gives it a proxy index, which later changes use to reach its
 * record until destruction gives it up. Each shape splits the object's matrix into axes and scale
 * through frameOf, then applies its own rule for uneven scale.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/physics/Physics.h"
#include "physics/WorldMatrix.h"

namespace engine {

void Collider::setEnabled(bool on) {
    if (on == Component::enabled()) return;
    Component::setEnabled(on);
    // Without a proxy there is nothing to update: registration on waking reads the enabled state
    // itself.
    if (proxy_ != kNoProxy)
        if (Physics* physics = world().findService<Physics>()) physics->refresh(*this);
}

void Collider::setLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    if (proxy_ != kNoProxy)
        if (Physics* physics = world().findService<Physics>()) physics->relayer(*this);
}

const std::string& Collider::tag() const { return gameObject().tag(); }
bool Collider::compareTag(std::string_view tag) const { return gameObject().compareTag(tag); }

Shape Collider::worldShape() const { return shapeFrom(worldMatrix(transform())); }

void Collider::Awake() { world().service<Physics>().add(*this); }

void Collider::OnDestroy() {
    if (proxy_ == kNoProxy) return;
    // findService: during teardown the service may be gone already.
    if (Physics* physics = world().findService<Physics>()) physics->remove(*this);
    proxy_ = kNoProxy;
}

void Collider::frameOf(const glm::mat4& m, glm::mat3& axes, glm::vec3& scale) const {
    const glm::vec3 c0(m[0]), c1(m[1]), c2(m[2]);
    scale = {glm::length(c0), glm::length(c1), glm::length(c2)};
    // Every shape here is symmetric, so the frame's handedness (mirrors) does not matter.
    if (scale.x > 1e-12f && scale.y > 1e-12f) {
        const glm::vec3 x = c0 / scale.x;
        // Uneven parent scales can shear the matrix, so y loses its part along x: columns (2, 0,
        // 0) and (1, 1, 0) give axes (1, 0, 0) and (0, 1, 0). If nothing is left of y, the
        // fallback below applies.
        const glm::vec3 y = c1 - x * glm::dot(x, c1);
        const float ly = glm::length(y);
        if (ly > 1e-12f) {
            axes = glm::mat3(x, y / ly, glm::cross(x, y / ly));
            return;
        }
    }
    // A flattened object: take the orientation from the rotations alone.
    axes = glm::mat3_cast(transform().rotation());
}

Shape BoxCollider::shapeFrom(const glm::mat4& m) const {
    glm::mat3 axes;
    glm::vec3 scale;
    frameOf(m, axes, scale);
    return Shape::box(glm::vec3(m * glm::vec4(center, 1.0f)), axes, 0.5f * glm::abs(size) * scale);
}

Shape SphereCollider::shapeFrom(const glm::mat4& m) const {
    glm::mat3 axes;
    glm::vec3 scale;
    frameOf(m, axes, scale);
    // A sphere cannot stretch, so the largest scale wins: radius 0.5 under (1, 2, 1) becomes 1.
    const float s = std::max({scale.x, scale.y, scale.z});
    return Shape::sphere(glm::vec3(m * glm::vec4(center, 1.0f)), std::abs(radius) * s);
}

Shape CapsuleCollider::shapeFrom(const glm::mat4& m) const {
    glm::mat3 axes;
    glm::vec3 scale;
    frameOf(m, axes, scale);
    const int k = int(direction);
    const float r = std::abs(radius) * std::max(scale[(k + 1) % 3], scale[(k + 2) % 3]);
    // Half the full length, caps included, and at least r. Radius 0.5 and height 2 put the segment
    // ends 0.5 from the center; height 0.5 makes them coincide, leaving a sphere.
    const float half = std::max(0.5f * std::abs(height) * scale[k], r);
    const glm::vec3 c(m * glm::vec4(center, 1.0f));
    const glm::vec3 along = axes[k] * (half - r);
    return Shape::capsule(c - along, c + along, r);
}

}  // namespace engine
