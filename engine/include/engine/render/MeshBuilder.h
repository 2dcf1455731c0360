#pragma once
// Procedural low-poly meshes for the content's models. Every shape is centred
// on the origin (its height along y) and flat shaded: each face has its own
// vertices, so facets read clearly under a single sun. Triangles wind so that
// cross(b - a, c - a) points out of the shape.

#include <memory>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace engine::meshes {

// A built mesh, frozen to be shared by any number of renderers.
inline MeshPtr share(Mesh mesh) { return std::make_shared<const Mesh>(std::move(mesh)); }

// An axis-aligned box of this size.
Mesh box(glm::vec3 size, glm::vec4 color);
// A flat rectangle in the xz plane facing +y, split into cells; `jitter`
// varies each cell's brightness by up to that fraction for a hand-painted look.
Mesh plane(glm::vec2 size, int cells, glm::vec4 color, float jitter = 0.0f, unsigned seed = 1);
// A prism of `segments` sides (at least 3) along y.
Mesh cylinder(float radius, float height, int segments, glm::vec4 color);
// A cone along y: base at -height/2, tip at +height/2.
Mesh cone(float radius, float height, int segments, glm::vec4 color);
// A UV sphere; rings at least 2, segments at least 3.
Mesh sphere(float radius, int rings, int segments, glm::vec4 color);
// A capsule of this total height along y (at least 2 * radius).
Mesh capsule(float radius, float height, int segments, int rings, glm::vec4 color);

// The transform of a part: translate, then Euler degrees (z, x, y order), then scale.
glm::mat4 place(glm::vec3 position, glm::vec3 eulerDegrees = glm::vec3(0.0f), glm::vec3 scale = glm::vec3(1.0f));

// One piece of a merged model.
struct Part {
    Mesh mesh;
    glm::mat4 transform{1.0f};
    bool recolor = false;  // replace the part's vertex colours by `color`
    glm::vec4 color{1.0f};
};
inline Part part(Mesh mesh, glm::mat4 transform = glm::mat4(1.0f)) {
    return Part{std::move(mesh), transform, false, {}};
}
inline Part part(Mesh mesh, glm::mat4 transform, glm::vec4 color) {
    return Part{std::move(mesh), transform, true, color};
}

// Joins parts into one mesh (one draw per model), each moved by its transform.
Mesh merge(const std::vector<Part>& parts, std::string name = {});

}  // namespace engine::meshes
