#pragma once
// The hero's authored content: the hero template (a low-poly model with
// named parts, collider, navigation agent, animation graph, hero controller,
// health bar and anchors), the floating-text, hit, heal and level-up effect
// templates, the click marker, and the equipment models registered under the
// resource folder "ItemsEquip" (one per item name, "SwordStar1"...).
//
// Templates live in the world's resources under the folder "Hero"; they
// share their meshes and the animation controller across instances.

#include <memory>

#include <glm/glm.hpp>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/World.h"

namespace game {

// Resource folder and names of the hero's templates.
inline constexpr const char* kHeroFolder = "Hero";
inline constexpr const char* kHeroTemplate = "Player";
inline constexpr const char* kDamageTextTemplate = "DamageText";
inline constexpr const char* kHitEffectTemplate = "HitEffect";
inline constexpr const char* kHealEffectTemplate = "回血Effect";
inline constexpr const char* kLevelUpEffectTemplate = "LevelUpEffect";
inline constexpr const char* kClickMarkerTemplate = "ClickMarker";
inline constexpr const char* kEquipFolder = "ItemsEquip";

// Registers the hero's templates and the equipment models (once per world).
// Call before the data manager wakes: it loads "ItemsEquip" then.
void registerHeroContent(engine::World& world);

// The hero template, for the battlefield spawner.
std::shared_ptr<engine::Prefab> heroTemplate(engine::World& world);
// One of the templates above by name (registering them first if needed), or nullptr.
std::shared_ptr<engine::Prefab> heroContentTemplate(engine::World& world, const char* name);

// The battle scene's input: the router object "MouseManager" with its click
// marker, and the follow camera on "Main Camera" (made if missing), looking
// down at the hero from the offset (0, 10, -10).
void buildForestInput(engine::World& world);

// A "Canvas_HealthBar" child of `owner`: a world-space bar `height` above its
// origin with a HealthBar, a background as child 0 and the fill as child 1.
// The bar turns itself to the camera, so its canvas does not.
engine::GameObject& buildHealthBar(engine::World& world, engine::Transform& owner, float height, glm::vec4 fillColor);

}  // namespace game
