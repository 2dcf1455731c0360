#pragma once
// Collider components: a box, sphere or capsule fixed to an object. The shape
// is given in the object's local space (center and size in local units) and
// follows the object's world position, rotation and scale. A collider joins
// the Physics service when it wakes and leaves when it is destroyed; queries
// see it only while it is enabled and its object is active in the hierarchy.
// Its tag is its object's tag.
//
// Ownership: the object owns its colliders; Physics keeps only an index per
// collider and drops it in OnDestroy, so no pointer of Physics outlives one.

#include <cstdint>
#include <glm/glm.hpp>
#include <string>

#include "engine/Component.h"
#include "engine/physics/Shapes.h"

namespace engine {

class Physics;

class Collider : public Component {
public:
    static constexpr std::uint32_t kNoProxy = 0xffffffffu;

    glm::vec3 center{0.0f};  // local units, relative to the object's origin
    bool isTrigger = false;  // a volume that reports entries instead of blocking

    // 0..31; queries pass a mask of layers. Physics files colliders by layer,
    // so a query for a thinly peopled layer looks at its members alone.
    int layer() const { return layer_; }
    void setLayer(int layer);

    // Switches the collider on or off; queries and triggers follow at once.
    // (Component::setEnabled works too; the grid then catches up next frame.)
    void setEnabled(bool on);

    // The tag of the collider's object ("Player", "Enemy", "Item", "Ground"...).
    const std::string& tag() const;
    bool compareTag(std::string_view tag) const;

    virtual ShapeKind kind() const = 0;
    // The shape in world space, from the object's transform as it is now.
    Shape worldShape() const;
    // World bounds of worldShape().
    Aabb bounds() const { return shapeBounds(worldShape()); }

    void Awake() override;
    void OnDestroy() override;

protected:
    // The shape from a local-to-world matrix; unit scale axes and the
    // absolute scale along each local axis are derived from it.
    virtual Shape shapeFrom(const glm::mat4& localToWorld) const = 0;
    // The kind's own numbers (size, radius, height, axis) packed for change detection.
    virtual glm::vec4 shapeParams() const = 0;
    // Unit axes and absolute per-axis scale of a local-to-world matrix; the
    // axes are made orthonormal (skew from non-uniform parent scale is dropped).
    void frameOf(const glm::mat4& m, glm::mat3& axes, glm::vec3& scale) const;

private:
    friend class Physics;
    std::uint32_t proxy_ = kNoProxy;
    int layer_ = 0;
};

class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};  // full edge lengths, local units
    ShapeKind kind() const override { return ShapeKind::Box; }

protected:
    Shape shapeFrom(const glm::mat4& m) const override;
    glm::vec4 shapeParams() const override { return {size, 0.0f}; }
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;  // scaled by the largest axis scale of the object
    ShapeKind kind() const override { return ShapeKind::Sphere; }

protected:
    Shape shapeFrom(const glm::mat4& m) const override;
    glm::vec4 shapeParams() const override { return {radius, 0.0f, 0.0f, 0.0f}; }
};

// A capsule along a local axis (y by default): height is the full length
// including both caps, so a height below 2 × radius gives a sphere.
class CapsuleCollider : public Collider {
public:
    enum class Axis : std::uint8_t { X = 0, Y = 1, Z = 2 };
    float radius = 0.5f;  // scaled by the larger of the two other axis scales
    float height = 2.0f;  // scaled by the scale along the capsule's axis
    Axis direction = Axis::Y;
    ShapeKind kind() const override { return ShapeKind::Capsule; }

protected:
    Shape shapeFrom(const glm::mat4& m) const override;
    glm::vec4 shapeParams() const override { return {radius, height, float(direction), 0.0f}; }
};

}  // namespace engine
