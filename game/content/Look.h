#pragma once
// The look of the game's 3D scenes: the sunny forest's light, sky, fog and
// blob shadows (engine::RenderSettings, which lives as long as the world),
// the sun object each scene carries, and soft shadows under single objects.
// Headless runs set the same values; only the renderer reads them.

#include "engine/GameObject.h"
#include "engine/World.h"

namespace game::look {

// Tags whose objects get a blob shadow sized from their collider: the hero,
// the enemies and the drops.
inline constexpr const char* kShadowTags[] = {"Player", "Enemy", "Item"};
// The tag of the object that scenery must never hide: the hero.
inline constexpr const char* kFadeFocusTag = kShadowTags[0];

// Sets the forest's light, sky, fog and shadows for the rest of the run.
void applyForestLook(engine::World& world);

// A scene's sun: the object "Directional Light" with a warm engine::Light,
// shining down from the front left (as the battle camera sees it).
engine::GameObject& addSun(engine::World& world);

// A soft shadow of this radius on the ground under the object.
void addBlobShadow(engine::GameObject& object, float radius, float strength = 1.0f);

}  // namespace game::look
