#pragma once
// Draws a mesh at its object's world transform, multiplied by a colour tint.
// The renderer draws every active, enabled, visible MeshRenderer each frame.

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(MeshPtr m, glm::vec4 tint = glm::vec4(1.0f)) : mesh(std::move(m)), color(tint) {}

    MeshPtr mesh;
    glm::vec4 color{1.0f};  // multiplies the vertex colours; alpha below 1 draws blended
    bool visible = true;
    // Scenery that must not hide the focus (RenderSettings::fadeFocusTag):
    // while it stands between the camera and that object it is drawn see-through.
    bool fadesWhenInFront = false;
    // A floor: the renderer lays its ground detail (soil, grass tufts, fallen
    // leaves) over the vertex colours, in world space, and draws it after the
    // other opaque meshes so the depth test spares the pixels they cover.
    bool groundDetail = false;
    // A simpler model drawn in place of `mesh` beyond `farDistance` world
    // units from the camera (none: always `mesh`).
    MeshPtr farMesh;
    float farDistance = 0.0f;
};

}  // namespace engine
