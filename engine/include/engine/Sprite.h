#pragma once
// An image asset: RGBA8 pixels, rows from the top. Item icons and UI art are
// drawn procedurally by the content and registered under a resource folder.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
};

}  // namespace engine
