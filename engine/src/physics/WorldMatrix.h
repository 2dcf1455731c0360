#pragma once
// A transform's local-to-world matrix, built straight from rotation and
// scale instead of through three 4 x 4 products (Transform::localToWorld):
// the physics upkeep reads it for every collider every frame. Colliders use
// it too, so a shape computed on demand equals the one the grid holds.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Transform.h"

namespace engine {

inline glm::mat4 worldMatrix(const Transform& t) {
    const glm::mat3 r = glm::mat3_cast(t.localRotation());
    const glm::vec3& s = t.localScale();
    const glm::vec3& p = t.localPosition();
    const glm::mat4 local(glm::vec4(r[0] * s.x, 0.0f), glm::vec4(r[1] * s.y, 0.0f), glm::vec4(r[2] * s.z, 0.0f),
                          glm::vec4(p, 1.0f));
    return t.parent() ? worldMatrix(*t.parent()) * local : local;
}

}  // namespace engine
