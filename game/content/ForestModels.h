#pragma once
// Procedural low-poly meshes of the forest: ground, two kinds of tree,
// rocks, bushes and the standing stones round the boss's clearing. Every
// mesh stands on y = 0 at its origin.

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace game::forestmodels {

// The grass floor, size.x by size.y, with a hand-painted brightness jitter.
engine::MeshPtr ground(glm::vec2 size);
// A pine of a given height (trunk and three tiers of needles).
engine::MeshPtr pine(float height, unsigned variant);
// A round-crowned broadleaf tree.
engine::MeshPtr broadleaf(float height, unsigned variant);
// A rock about `size` across (x, y, z), faceted.
engine::MeshPtr rock(glm::vec3 size, unsigned variant);
// A low bush (decoration: it neither blocks nor cuts the mesh).
engine::MeshPtr bush(float size, unsigned variant);
// A standing stone of the boss's clearing.
engine::MeshPtr standingStone(float height);

}  // namespace game::forestmodels
