#pragma once
// Game time of the current frame.

#include <cstdint>

namespace engine {

struct Time {
    double time = 0.0;         // seconds since the world began, at this frame
    float deltaTime = 0.0f;    // seconds since the previous frame
    std::uint64_t frame = 0;   // frames stepped so far (1 in the first frame)
};

}  // namespace engine
