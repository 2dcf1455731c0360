#pragma once
// Everything the game authors: assets registered by resource path, and the
// scenes registered by name.

#include <string>

#include <glm/glm.hpp>

#include "engine/World.h"

namespace game {

inline constexpr const char* kHomeScene = "GameHome";
inline constexpr const char* kBattleScene = "Game森林";

// Registers every asset and scene of the game with the world.
void registerContent(engine::World& world);

// The scene a run starts in.
std::string defaultFirstScene();

// The forest's walkable floor, world x and z from corner to corner (the minimap shows it).
inline constexpr glm::vec2 kForestFloorMin{-48.0f, -50.0f};
inline constexpr glm::vec2 kForestFloorMax{48.0f, 48.0f};

// Scene builders (also used by tests).
void buildHomeScene(engine::World& world);
void buildForestScene(engine::World& world);

}  // namespace game
