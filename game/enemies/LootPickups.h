#pragma once
// The items the hero has walked into and stored, newest last, for the HUD's
// pick-up line. A world service, so every test gets a fresh one.

#include <cstdint>

#include "data/Records.h"
#include "engine/World.h"

namespace game {

struct LootPickups : engine::Service {
    explicit LootPickups(engine::World&) {}
    std::uint64_t count = 0;  // pick-ups so far; a change means a new one
    DataItemRef last;         // the item of the newest
};

}  // namespace game
