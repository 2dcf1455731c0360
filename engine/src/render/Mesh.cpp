/*
 * Gives meshes their identity and checks and measures their vertex data. Each constructor here,
 * and assignment from another mesh, takes a fresh id from one shared atomic counter, so a copy can
 * be told apart from its source.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>

namespace engine {
namespace {
std::atomic<std::uint32_t> nextMeshId{1};
}  // namespace

Mesh::Mesh() : id_(nextMeshId.fetch_add(1)) {}

Mesh::Mesh(std::string n) : name(std::move(n)), id_(nextMeshId.fetch_add(1)) {}

Mesh::Mesh(const Mesh& o)
    : name(o.name),
      positions(o.positions),
      normals(o.normals),
      colors(o.colors),
      indices(o.indices),
      id_(nextMeshId.fetch_add(1)) {}

Mesh& Mesh::operator=(const Mesh& o) {
    // Self-assignment changes nothing, so the id is kept.
    if (this == &o) return *this;
    name = o.name;
    positions = o.positions;
    normals = o.normals;
    colors = o.colors;
    indices = o.indices;
    id_ = nextMeshId.fetch_add(1);
    return *this;
}

bool Mesh::valid() const {
    if (normals.size() != positions.size() || colors.size() != positions.size()) return false;
    if (indices.size() % 3 != 0) return false;
    // With no indices this is true, so an empty mesh is valid.
    return std::all_of(indices.begin(), indices.end(), [&](std::uint32_t i) { return i < positions.size(); });
}

Bounds Mesh::bounds() const {
    Bounds b;
    if (positions.empty()) return b;
    glm::vec3 lo = positions.front(), hi = positions.front();
    for (const glm::vec3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // The sphere is centred on the vertices' bounding box, so it encloses them all but need not be
    // the smallest possible.
    b.center = (lo + hi) * 0.5f;
    for (const glm::vec3& p : positions) b.radius = std::max(b.radius, glm::length(p - b.center));
    return b;
}

}  // namespace engine
