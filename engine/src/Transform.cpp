/*
 * Stores each pose relative to its parent and works out world values by walking up the parents on
 * each call. Nothing is cached, so moving a parent moves everything below it with no update step.
 * World setters convert through the parent's inverse and store a local value. setParent keeps both
 * sides of the parent and child links in step and refuses loops, since the walks upward end only
 * at a root. It then tells the owner, whose visibility may have changed.
 */
#include "engine/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/World.h"

namespace engine {

glm::quat eulerToQuat(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = math::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = math::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = math::angleAxis(r.z, glm::vec3(0, 0, 1));
    // Applied to a vector, z turns first, then x, then y. quatToEuler takes apart this same order,
    // so the two must change together.
    return qy * qx * qz;
}

glm::vec3 quatToEuler(const glm::quat& q) {
    // R = Ry * Rx * Rz; glm matrices are column-major: R(row, col) = m[col][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // This element is the sine of x. Rounding can push it just past 1, where asin would return
    // NaN.
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = math::asin(sx);
    float y, z;
    // Within about a quarter degree of straight up or down, cos x is near zero and scales both
    // arguments of each atan2, so y and z cannot be told apart reliably.
    if (std::abs(sx) < 0.99999f) {
        y = math::atan2(m[2][0], m[2][2]);
        z = math::atan2(m[0][1], m[1][1]);
    } else {  // gimbal lock: fold the z turn into y
        y = math::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    // Brings each angle into 0 up to 360: -90 becomes 270, and a value a rounding short of 360
    // becomes 0.
    for (int i = 0; i < 3; ++i) {
        deg[i] = std::fmod(deg[i], 360.0f);
        if (deg[i] < 0.0f) deg[i] += 360.0f;
        if (deg[i] >= 359.9999f) deg[i] = 0.0f;
    }
    return deg;
}

glm::vec3 Transform::localEulerAngles() const { return quatToEuler(localRotation_); }
void Transform::setLocalEulerAngles(const glm::vec3& degrees) { localRotation_ = eulerToQuat(degrees); }

glm::mat4 Transform::localToWorld() const {
    // Scale acts first, then rotation, then translation, and the parent's matrix last.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    return parent_ ? parent_->localToWorld() * local : local;
}

glm::vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    // The object's own rotation and scale do not move its origin, so the parent's matrix is
    // enough.
    return glm::vec3(parent_->localToWorld() * glm::vec4(localPosition_, 1.0f));
}

void Transform::setPosition(const glm::vec3& p) {
    if (!parent_) {
        localPosition_ = p;
        return;
    }
    // Needs a parent matrix that can be inverted, so no zero scale above. With an unrotated parent
    // at x = 10 and scale 2, world x = 14 is stored as 2.
    localPosition_ = glm::vec3(glm::inverse(parent_->localToWorld()) * glm::vec4(p, 1.0f));
}

glm::quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::setRotation(const glm::quat& q) {
    // Chosen so that the parent's rotation times the local one gives q again.
    localRotation_ = parent_ ? glm::inverse(parent_->rotation()) * q : q;
}

glm::vec3 Transform::eulerAngles() const { return quatToEuler(rotation()); }
void Transform::setEulerAngles(const glm::vec3& degrees) { setRotation(eulerToQuat(degrees)); }

void Transform::lookAt(const glm::vec3& target) {
    glm::vec3 dir = target - position();
    // A target within a millionth of a unit gives no usable direction, so the rotation stays.
    if (glm::dot(dir, dir) < 1e-12f) return;
    dir = glm::normalize(dir);
    glm::vec3 up(0, 1, 0);
    // Looking almost straight up or down, the y axis is parallel to dir and cannot fix the roll; z
    // takes its place.
    if (std::abs(glm::dot(dir, up)) > 0.9999f) up = glm::vec3(0, 0, 1);
    // quatLookAtLH: forward is +z, as everywhere in this engine.
    setRotation(glm::quatLookAtLH(dir, up));
}

void Transform::rotate(const glm::vec3& degrees, Space space) {
    const glm::quat delta = eulerToQuat(degrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self) localRotation_ = localRotation_ * delta;
    else setRotation(delta * rotation());
}

// Unlinks both sides but leaves the local pose alone and tells nobody; setParent does the rest.
void Transform::detach() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::setParent(Transform* parent, bool keepWorld) {
    if (parent == parent_) return;
    if (parent == this || (parent && parent->isChildOf(*this))) {
        // A loop in the hierarchy is a caller's bug: refuse it, and say so.
        owner_.world().log().error("Transform: \"" + Log::sanitize(owner_.name()) + "\" cannot be parented to \"" +
                                   Log::sanitize(parent->owner_.name()) +
                                   "\", which is itself or below it; the parent is kept");
        return;
    }
    // Read before detach, while the old parent still counts.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    detach();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    // Position and rotation are kept, but scale is not: under a parent of scale 2 the object
    // doubles in size.
    if (keepWorld) {
        setPosition(worldPos);
        setRotation(worldRot);
    }
    // Comes last, so the owner sees the new parent and the final pose.
    owner_.hierarchyChanged();
}

// Follows names separated by slashes through direct children: "a/b" is child b of child a. An
// empty path gives this transform. The first match at each level is final, so a second "a" is not
// tried when the first has no "b".
Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const std::size_t cut = path.find('/');
        const std::string_view head = path.substr(0, cut);
        path = cut == std::string_view::npos ? std::string_view{} : path.substr(cut + 1);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->owner_.name() == head) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
    }
    return const_cast<Transform*>(at);
}

std::size_t Transform::siblingIndex() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    return static_cast<std::size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

// Changes the order that siblingIndex reports and find searches.
void Transform::setAsLastSibling() {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    s.push_back(this);
}

// A transform is not its own child, which is why setParent tests for itself separately.
bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* p = parent_; p; p = p->parent_)
        if (p == &other) return true;
    return false;
}

}  // namespace engine
