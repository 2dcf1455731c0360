#pragma once
// Procedural low-poly meshes of the forest: ground, two kinds of tree,
// rocks, bushes and the standing stones round the boss's clearing. Every
// mesh stands on y = 0 at its origin.

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace game::forestmodels {

// The grass floor, size.x by size.y: one colour, on which the renderer's
// ground detail lays soil, grass tufts and leaves.
engine::MeshPtr ground(glm::vec2 size);
// A pine of a given height (trunk and three tiers of needles); `far` gives
// the simpler model drawn in the distance (fewer sides, the same outline).
engine::MeshPtr pine(float height, unsigned variant, bool far = false);
// A round-crowned broadleaf tree, and its simpler far model.
engine::MeshPtr broadleaf(float height, unsigned variant, bool far = false);
// Beyond this distance from the camera a tree is drawn with its far model:
// the fog has begun there and a tree is a few dozen pixels tall.
inline constexpr float kTreeFarDistance = 30.0f;
// A rock about `size` across (x, y, z), faceted.
engine::MeshPtr rock(glm::vec3 size, unsigned variant);
// A low bush (decoration: it neither blocks nor cuts the mesh).
engine::MeshPtr bush(float size, unsigned variant);
// A standing stone of the boss's clearing.
engine::MeshPtr standingStone(float height);

}  // namespace game::forestmodels
