#pragma once
// What the bot sees: where on screen a UI object or a world object can be
// tapped, which enemies are alive, which drops lie about. Reading only: none
// of these change the game.

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace game {
class PlayerController;
}

namespace app::bot {

// A screen point over a shown UI object where a tap reaches that object (or
// one of its children) first, or nothing when it is hidden or covered.
std::optional<glm::vec2> tapPointOf(engine::World& world, engine::GameObject& object);

// A screen point, clear of the UI, whose ray meets `target`'s collider before
// anything else, or nothing when the object is off screen or hidden behind another.
std::optional<glm::vec2> worldTapPointOf(engine::World& world, engine::GameObject& target);

// A screen point on the ground, clear of the UI, at most `reach` units from
// `from` towards `to` (nearer points tried when the farther ones are blocked).
std::optional<glm::vec2> groundTapToward(engine::World& world, glm::vec3 from, glm::vec3 to, float reach);

// An enemy counts as alive while its object is shown and its collider is on
// (the game switches it off at death).
bool enemyAlive(const engine::GameObject& enemy);
// Live enemies and drops of the battle scene, in creation order.
std::vector<engine::GameObject*> liveEnemies(engine::World& world);
std::vector<engine::GameObject*> drops(engine::World& world);
// Both at once, from one walk over the objects (the bot looks every frame).
void liveEnemiesAndDrops(engine::World& world, std::vector<engine::GameObject*>& enemies,
                         std::vector<engine::GameObject*>& loot);

// The hero's controller while the hero exists, else nullptr.
game::PlayerController* heroController();

// The nearest of `objects` to `from`, or nullptr.
engine::GameObject* nearest(const std::vector<engine::GameObject*>& objects, glm::vec3 from, float* distance = nullptr);

}  // namespace app::bot
