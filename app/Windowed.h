#pragma once
// The game in a window: SDL events in, frames drawn, real sound.

#include "Options.h"

namespace app {

// Runs until the window closes or the run's limits are reached; the exit code.
int runWindowed(const Options& options);

}  // namespace app
