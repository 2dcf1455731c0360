#pragma once
// Position, rotation and scale of an object relative to its parent, and the
// parent/child links. World values are derived by walking up the parents;
// hierarchies here are shallow (a few levels), so nothing is cached.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }

    // ---- local values (relative to the parent)
    const glm::vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const glm::vec3& p) { localPosition_ = p; }
    const glm::quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const glm::quat& q) { localRotation_ = q; }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalScale(const glm::vec3& s) { localScale_ = s; }
    // Euler angles in degrees, applied z, then x, then y (yaw last).
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(const glm::vec3& degrees);

    // ---- world values
    glm::vec3 position() const;
    void setPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void setRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;
    void setEulerAngles(const glm::vec3& degrees);
    glm::mat4 localToWorld() const;
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    // Turns so that forward points at target (world up as up).
    void lookAt(const glm::vec3& target);
    // Rotates by Euler degrees, about the object's own axes or the world's.
    void rotate(const glm::vec3& degrees, Space space = Space::Self);
    void translate(const glm::vec3& delta) { setPosition(position() + delta); }

    // ---- hierarchy
    Transform* parent() const { return parent_; }
    // Re-parents; with keepWorld the object stays where it is on screen/in the world.
    // A parent that is this object or below it would make a loop: refused, with an error in the log.
    void setParent(Transform* parent, bool keepWorld = true);
    std::size_t childCount() const { return children_.size(); }
    Transform* child(std::size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    const std::vector<Transform*>& children() const { return children_; }
    // Room for children to come (an anchor that effects are parented to), so parenting them allocates nothing.
    void reserveChildren(std::size_t n) { children_.reserve(n); }
    // Direct child by name, or a path of names separated by '/'.
    Transform* find(std::string_view path) const;
    std::size_t siblingIndex() const;
    void setAsLastSibling();
    bool isChildOf(const Transform& other) const;

private:
    friend class World;
    void detach();

    GameObject& owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

// Euler degrees (z, then x, then y) to a rotation, and back.
glm::quat eulerToQuat(const glm::vec3& degrees);
glm::vec3 quatToEuler(const glm::quat& q);

}  // namespace engine
