#pragma once
// Scene-side navigation geometry. A NavMeshSource marks its object's shape as
// walkable ground or as an obstacle that cuts the mesh; a NavMeshSurface
// builds the world's mesh from every source when it wakes (Awake runs once
// the whole scene exists, before any Start) and drops it when destroyed.

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/nav/NavMesh.h"
#include "engine/render/Mesh.h"

namespace engine {

class NavMeshSource : public Component {
public:
    enum class Shape { Box, Cylinder, Plane, Mesh };

    NavMeshSource() = default;
    NavMeshSource(Shape s, bool isObstacle) : shape(s), obstacle(isObstacle) {}

    Shape shape = Shape::Box;
    // True: the shape's volume cuts the mesh. False: its upward faces are
    // walkable (a Plane or Mesh ground, the top of a Box or Cylinder).
    bool obstacle = false;
    glm::vec3 center{0.0f};       // offset in the object's own space
    glm::vec3 size{1.0f};         // Box: full size; Plane: size.x by size.z
    float radius = 0.5f;          // Cylinder
    float height = 1.0f;          // Cylinder, along the object's y
    int segments = 12;            // Cylinder sides
    MeshPtr mesh;                 // Mesh
    int area = kNavWalkableArea;  // walkable sources: the area index of their faces

    // Adds this shape, placed by the object's world transform (scale included).
    void collect(NavGeometry& geometry) const;
};

class NavMeshSurface : public Component {
public:
    explicit NavMeshSurface(const NavMeshSettings& s = {}) : settings(s) {}

    NavMeshSettings settings;

    void Awake() override;
    void OnDestroy() override;
    // Rebuilds from the current sources; false when the build failed.
    bool rebuild();

private:
    std::uint32_t builtGeneration_ = 0;  // the service generation this surface made
};

}  // namespace engine
