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
};

}  // namespace engine
