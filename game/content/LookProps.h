#pragma once
// Low-poly scenery for the home clearing (and any scene that wants it):
// trees, rocks, a tent, a campfire, grass and flowers. Each mesh is built once
// per process and shared; variants differ in shape and shade. Every prop
// stands on y = 0 at its origin.

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace game::look {

engine::MeshPtr pineTree(int variant);   // about 4.5 units tall
engine::MeshPtr roundTree(int variant);  // about 4 units tall
engine::MeshPtr rock(int variant);       // about 1 unit across
engine::MeshPtr tent();                  // opening towards -z, 2.6 units wide
engine::MeshPtr campfire();              // stone ring and crossed logs
engine::MeshPtr flame();                 // drawn blended over the campfire
engine::MeshPtr logSeat();               // a log lying along x
engine::MeshPtr grassTuft(int variant);
engine::MeshPtr flowers(int variant);
// A soft-edged clearing of trodden earth, flat on the ground.
engine::MeshPtr clearing(float radius);

// Moves each vertex by up to `amount` in a direction fixed by its position,
// so shared corners stay joined, and refreshes the face normals: regular
// primitives become irregular, hand-made looking facets.
void roughen(engine::Mesh& mesh, float amount, unsigned seed);

}  // namespace game::look
