#pragma once
// Render-agnostic geometry: triangles with per-vertex positions, normals and
// colours. The content builds meshes once (see MeshBuilder.h) and shares them
// between MeshRenderers; the renderer uploads each mesh once, keyed by id(),
// so a mesh is fixed once drawn (MeshPtr is const): build a new one to change
// a shape. GPU copies are released once the last MeshPtr to a mesh is gone.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct Bounds {
    glm::vec3 center{0.0f};
    float radius = 0.0f;  // of a sphere holding every vertex
};

class Mesh {
public:
    Mesh();
    explicit Mesh(std::string name);
    // A copy is a new mesh: it gets its own id, so edits never alias the original on the GPU.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);
    Mesh(Mesh&&) noexcept = default;
    Mesh& operator=(Mesh&&) noexcept = default;

    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;      // one per position, unit length
    std::vector<glm::vec4> colors;       // one per position, RGBA 0..1
    std::vector<std::uint32_t> indices;  // three per triangle

    // Unique among the meshes of a process; never reused.
    std::uint32_t id() const { return id_; }
    std::size_t vertexCount() const { return positions.size(); }
    std::size_t triangleCount() const { return indices.size() / 3; }
    // Same-sized attribute arrays, whole triangles, every index in range.
    bool valid() const;
    Bounds bounds() const;

private:
    std::uint32_t id_;
};

using MeshPtr = std::shared_ptr<const Mesh>;

}  // namespace engine
