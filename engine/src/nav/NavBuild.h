#pragma once
// Recast side of the navigation service: geometry and settings in, Detour
// tile data out. Private to engine/src/nav.

#include <string>

#include "engine/nav/NavMesh.h"

namespace engine::nav_detail {

struct TileData {
    unsigned char* data = nullptr;  // dtAlloc'd; the dtNavMesh takes it over
    int size = 0;
    int polygons = 0;
    std::string error;  // why the build failed, when data is null
};

// Runs the Recast pipeline over one tile covering the whole geometry.
TileData buildTile(const NavMeshSettings& settings, const NavGeometry& geometry);

}  // namespace engine::nav_detail
