#pragma once
// Everything the game authors: assets registered by resource path, and the
// scenes registered by name.

#include <string>

#include "engine/World.h"

namespace game {

inline constexpr const char* kHomeScene = "GameHome";
inline constexpr const char* kBattleScene = "Game森林";

// Registers every asset and scene of the game with the world.
void registerContent(engine::World& world);

// The scene a run starts in.
std::string defaultFirstScene();

// Scene builders (also used by tests).
void buildHomeScene(engine::World& world);
void buildForestScene(engine::World& world);

}  // namespace game
