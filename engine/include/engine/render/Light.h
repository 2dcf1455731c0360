#pragma once
// Lighting and fog of a scene. A Light component is the sun: it shines along
// its object's forward axis. Without one the renderer uses a default sun.
// RenderSettings (a world service) holds the ambient term, the fog, the sky
// and the blob shadows; it lives as long as the world, across scene loads.

#include <string>
#include <vector>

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

    // Ambient light from the sky: faces that look up get `ambient`, faces
    // that look down `groundAmbient` (light bounced off the ground), blended
    // by the height of the normal. Negative components: `ambient` all round.
    glm::vec3 ambient{0.42f, 0.45f, 0.52f};
    glm::vec3 groundAmbient{-1.0f};
    bool fog = true;
    // Fog colour; negative components mean the sky's horizon colour with the
    // sky on, else the main camera's clear colour.
    glm::vec3 fogColor{-1.0f};
    float fogStart = 30.0f;  // world units from the camera: fog begins
    float fogEnd = 90.0f;    // ... and is complete
    // Used when the scene has no Light: the sun's direction of travel.
    glm::vec3 defaultSunDirection{0.35f, -0.8f, 0.45f};

    // ---- sky: with it on, a gradient from the horizon up to the zenith (and
    // down to skyGround below the horizon) fills what no mesh covers, in
    // place of the camera's clear colour.
    bool sky = false;
    glm::vec3 skyZenith{0.30f, 0.54f, 0.86f};
    glm::vec3 skyHorizon{0.80f, 0.88f, 0.92f};
    glm::vec3 skyGround{0.40f, 0.46f, 0.36f};

    // ---- blob shadows: a soft dark disc on the ground under every object
    // with a BlobShadow, and under each object whose tag is listed here
    // (sized from its collider). Nested tagged objects share their top one's shadow.
    std::vector<std::string> shadowTags;
    float shadowStrength = 0.5f;  // darkness at a shadow's centre, 0..1

    // ---- see-through scenery: renderers that fade when in front lose
    // opacity down to `fadedAlpha` while their bounds cross the line from the
    // camera to the first active object with this tag (empty: nothing fades).
    std::string fadeFocusTag;
    float fadedAlpha = 0.3f;
};

}  // namespace engine
