#pragma once
// Counters of one run for the --report file: sales and gold through the money
// display, and what later systems add. A world service, so tests get a fresh one.

#include <cstdint>

#include "engine/World.h"

namespace game {

struct RunStats : engine::Service {
    explicit RunStats(engine::World&) {}
    std::int64_t sales = 0;
    std::int64_t goldEarned = 0;
    std::int64_t goldSpent = 0;
    std::int64_t sceneChanges = 0;
};

}  // namespace game
