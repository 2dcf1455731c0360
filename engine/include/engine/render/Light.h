#pragma once
// Lighting and fog of a scene. A Light component is the sun: it shines along
// its object's forward axis. Without one the renderer uses a default sun.
// RenderSettings (a world service) holds the ambient term and the fog.

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/World.h"

namespace engine {

class Light : public Component {
public:
    glm::vec3 color{1.0f, 0.96f, 0.88f};
    float intensity = 1.0f;
};

class RenderSettings : public Service {
public:
    RenderSettings() = default;
    explicit RenderSettings(World&) {}

    glm::vec3 ambient{0.42f, 0.45f, 0.52f};
    bool fog = true;
    // Fog colour; negative components mean "the main camera's clear colour".
    glm::vec3 fogColor{-1.0f};
    float fogStart = 30.0f;  // world units from the camera: fog begins
    float fogEnd = 90.0f;    // ... and is complete
    // Used when the scene has no Light: the sun's direction of travel.
    glm::vec3 defaultSunDirection{0.35f, -0.8f, 0.45f};
};

}  // namespace engine
