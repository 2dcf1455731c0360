#pragma once
// A soft round shadow on the ground under an object: the cheap stand-in for
// real shadows that reads well from a top-down camera. The renderer draws it
// flat at the object's height (its feet), faded by the fog.

#include <glm/glm.hpp>

#include "engine/Component.h"

namespace engine {

class BlobShadow : public Component {
public:
    BlobShadow() = default;
    explicit BlobShadow(float r) : radius(r) {}

    float radius = 0.5f;     // world units, scaled by the object's horizontal scale
    float strength = 1.0f;   // times RenderSettings::shadowStrength
    glm::vec3 offset{0.0f};  // from the object's origin, world units
};

}  // namespace engine
