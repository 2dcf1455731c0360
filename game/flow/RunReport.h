#pragma once
// The --report file of a run: the state at exit, section by section.

#include <nlohmann/json.hpp>

#include "engine/World.h"

namespace game {

// {"hero", "lists"} from the data manager, "shop" from the run's counters,
// and the sections later systems add.
nlohmann::json buildRunReport(engine::World& world);

}  // namespace game
