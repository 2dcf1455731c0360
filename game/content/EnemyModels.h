#pragma once
// Procedural low-poly meshes of the enemies, one set per kind and star grade.
// A model is six named parts (Body, Head, ArmL, ArmR, LegL, LegR); limbs and
// the head have their pivot at the joint, the mesh hanging from it, so
// turning the part's object swings it. The grade shows in the metal of the
// armour, the glow of the eyes and a crest with one spike per star.

#include <glm/glm.hpp>

#include "content/EnemyTable.h"
#include "engine/render/Mesh.h"

namespace game::enemymodels {

// Where the parts hang, in model units (before the template's scale).
struct Layout {
    glm::vec3 head;       // neck joint
    glm::vec3 armLeft;    // shoulder joints; the right one mirrors x
    glm::vec3 legLeft;    // hip joints; the right one mirrors x
    float height = 1.8f;  // top of the head
};

struct Meshes {
    engine::MeshPtr body, head, armLeft, armRight, leg;
    Layout layout;
};

// The parts of a kind at a grade (1..5; 0 is the boss's own look).
Meshes build(EnemyKind kind, int star);

// The colour that shows a grade: the metal of that grade's equipment, or the boss's red gold.
glm::vec4 gradeColor(int star);

}  // namespace game::enemymodels
