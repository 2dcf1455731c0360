#pragma once
// Procedural low-poly meshes of the hero, its equipment and its effects.
// Parts that turn (arms, legs) have their pivot at the joint: the mesh hangs
// below its object's origin, so rotating the object swings the limb.

#include <string>

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace game::heromodels {

engine::MeshPtr body();
engine::MeshPtr head();
engine::MeshPtr arm();
engine::MeshPtr leg();
// A sword of a star grade (1..5): the blade points along +y from the grip at the origin.
engine::MeshPtr sword(int star);
// A round shield of a star grade, its face towards -x (away from the left arm).
engine::MeshPtr shield(int star);
// Effects.
engine::MeshPtr hitSpark();
engine::MeshPtr healRing();
engine::MeshPtr levelUpColumn();
engine::MeshPtr clickMarker();

// The metal colour of a star grade.
glm::vec4 starColor(int star);

}  // namespace game::heromodels
