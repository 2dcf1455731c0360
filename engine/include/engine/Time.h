#pragma once
// Game time of the current frame.

#include <cstdint>

namespace engine {

struct Time {
    double time = 0.0;        // game time: seconds since the world began, at this frame; stands still while paused
    float deltaTime = 0.0f;   // game seconds since the previous frame; 0 while game time is paused
    std::uint64_t frame = 0;  // frames stepped so far (1 in the first frame), paused ones included
    // The frames' own clock, paused or not: what a pause panel, an input
    // gesture or a run's length counts in. Equal to `time` until a pause.
    double unscaledTime = 0.0;
    float unscaledDeltaTime = 0.0f;
};

}  // namespace engine
