/*
 * Turns world points into screen pixels and screen pixels into world rays, using one left-handed
 * view and projection pair for both directions. Screen positions have their origin at the
 * bottom-left, and the caller passes the screen size in. Both directions build their matrices
 * afresh from the transform and the lens fields, so a moved camera needs no update call.
 */
#include "engine/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/World.h"

namespace engine {

glm::mat4 Camera::view() const {
    const Transform& t = transform();
    const glm::vec3 eye = t.position();
    // Right-handed look-at with the forward axis flipped: our forward is +z.
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

glm::mat4 Camera::projection(float aspect) const {
    // glm::perspectiveLH_NO, with a tangent that is the same on every platform:
    // taps on the world go through this matrix, so it is part of the rules.
    const float tanHalf = math::tan(glm::radians(fieldOfView) / 2.0f);
    glm::mat4 m(0.0f);
    m[0][0] = 1.0f / (aspect * tanHalf);
    m[1][1] = 1.0f / tanHalf;
    // Maps depth to -1 at the near plane and 1 at the far one. With near 1 and far 3 this is 2 and
    // the offset below is -3: depth 1 gives (2 - 3) / 1 = -1, depth 3 gives (6 - 3) / 3 = 1.
    m[2][2] = (farClip + nearClip) / (farClip - nearClip);
    m[2][3] = 1.0f;
    m[3][2] = -(2.0f * farClip * nearClip) / (farClip - nearClip);
    return m;
}

Ray Camera::screenPointToRay(glm::vec2 p, glm::vec2 size) const {
    const float aspect = size.y > 0 ? size.x / size.y : 1.0f;
    // Pixels to -1..1: x = 600 on a screen 800 wide gives 0.5.
    const glm::vec2 ndc = {2.0f * p.x / size.x - 1.0f, 2.0f * p.y / size.y - 1.0f};
    const glm::mat4 inv = glm::inverse(projection(aspect) * view());
    glm::vec4 nearPt = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPt = inv * glm::vec4(ndc, 1.0f, 1.0f);
    // The inverse projection leaves a w other than 1, so both points must be divided by it before
    // they are subtracted. The ray therefore starts on the near plane, not at the eye.
    nearPt /= nearPt.w;
    farPt /= farPt.w;
    Ray r;
    r.origin = glm::vec3(nearPt);
    r.direction = glm::normalize(glm::vec3(farPt - nearPt));
    return r;
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& w, glm::vec2 size) const {
    const float aspect = size.y > 0 ? size.x / size.y : 1.0f;
    const glm::vec4 clip = projection(aspect) * view() * glm::vec4(w, 1.0f);
    // Signed distance along the view direction. Behind the camera it is negative and x and y come
    // out mirrored, so callers must check it before using them.
    const float depth = glm::dot(w - transform().position(), transform().forward());
    // A point in the camera's own plane has no projection; dividing by a w near 0 would blow up.
    if (std::abs(clip.w) < 1e-6f) return {0.0f, 0.0f, depth};
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return {(ndc.x + 1.0f) * 0.5f * size.x, (ndc.y + 1.0f) * 0.5f * size.y, depth};
}

Camera* Camera::main(const World& world) {
    if (GameObject* o = world.find("Main Camera"))
        if (Camera* c = o->getComponent<Camera>()) return c;
    return world.findComponent<Camera>();
}

}  // namespace engine
