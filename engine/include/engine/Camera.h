#pragma once
// A perspective camera looking along its object's forward (+z) axis. Screen
// points are pixels with the origin at the bottom-left corner.

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/Ray.h"

namespace engine {

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 500.0f;
    glm::vec4 clearColor{0.45f, 0.65f, 0.85f, 1.0f};

    glm::mat4 view() const;
    glm::mat4 projection(float aspect) const;
    // The ray from the camera through a screen point.
    Ray screenPointToRay(glm::vec2 screenPoint, glm::vec2 screenSize) const;
    // x, y in screen pixels; z is the distance in front of the camera (negative behind).
    glm::vec3 worldToScreenPoint(const glm::vec3& world, glm::vec2 screenSize) const;

    // The camera of the object named "Main Camera", or the first active camera.
    static Camera* main(const class World& world);
};

}  // namespace engine
