#pragma once
// A debugging aid for runs that should replay alike on two builds (the
// desktop and the browser): every N frames, one line on standard error with
// a hash of the world's state (each live object's name, activity, local
// position, rotation and scale, bit for bit; the random source; the hero's
// record; every enemy's hit points). Two runs' lines are diffed to find the first frame
// where they part; with the objects listed too, the line says which object.
// Hidden options: --trace-every N, --trace-objects.

#include <cstdint>
#include <string>

#include "engine/World.h"

namespace app {

// The hash of the world's state now, and (with `objects`) one line per live
// object of what went into it.
std::uint64_t stateDigest(engine::World& world, std::string* objects = nullptr);

// "trace <frame> <time> <scene> <digest>", and the object lines after it.
std::string traceLine(engine::World& world, bool objects);

}  // namespace app
