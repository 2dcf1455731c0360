#pragma once
// Recast side of the navigation service: geometry and settings in, Detour
// tile data out. Private to engine/src/nav.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/nav/NavMesh.h"

namespace engine::nav_detail {

struct TileData {
    unsigned char* data = nullptr;  // dtAlloc'd; the dtNavMesh takes it over
    int size = 0;
    int polygons = 0;
    bool reused = false;  // copied from an earlier build of the same inputs
    std::string error;    // why the build failed, when data is null
};

// Runs the Recast pipeline over one tile covering the whole geometry.
TileData buildTile(const NavMeshSettings& settings, const NavGeometry& geometry);

// The tiles built for the last few distinct inputs, kept for the world's
// life: a battle scene loaded again gives the same geometry, and Recast's
// result depends on nothing else, so a copy of the earlier tile is the same
// mesh at a fraction of the cost. Inputs are compared bit for bit.
class TileCache {
public:
    // A tile for these inputs, built or copied from an earlier build; the
    // caller owns `data` as with buildTile. Failed builds are not kept.
    TileData build(const NavMeshSettings& settings, const NavGeometry& geometry);
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::string key;
        std::vector<unsigned char> tile;  // untouched by a dtNavMesh (init writes links into its copy)
        int polygons = 0;
    };
    static constexpr std::size_t kEntries = 4;
    std::vector<Entry> entries_;  // most recently used last
};

}  // namespace engine::nav_detail
