/*
 * Turns navigation geometry and settings into the data of a single Detour tile, and keeps recent
 * results for reuse. buildTile checks the input, voxelises the triangles with Recast, cuts out
 * obstacles, shrinks the walkable area by the agent radius, splits it into regions and turns those
 * into polygons that Detour packs into a tile. Each stage reads what the one before produced, so
 * their order is fixed, and a stage that fails ends the build with a reason and null data.
 * TileCache::build stands in front: it compares the raw bytes of the inputs with those of earlier
 * builds and runs buildTile only when none match.
 */
#include "nav/NavBuild.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

namespace engine::nav_detail {
namespace {

// Keeps Recast's last error for the log; progress messages are not wanted.
class BuildContext : public rcContext {
public:
    // Passing true switches on both logging and timers. Logging must stay on for doLog to be
    // called; the timers are not needed.
    BuildContext() : rcContext(true) { enableTimer(false); }
    std::string lastError;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        // Copies the text, since the buffer belongs to Recast. A later error replaces an earlier
        // one.
        if (category == RC_LOG_ERROR) lastError.assign(msg, static_cast<std::size_t>(len));
    }
};

// Recast objects come from Recast's own allocator and must go back through the matching rcFree
// function, not delete. As unique_ptr deleters, these structs release them on every early return
// in buildTile.
struct FreeHeightfield {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct FreeCompact {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct FreeContours {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct FreePolyMesh {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct FreeDetail {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Meant for plain types without padding: padding bytes could differ between equal values and make
// equal inputs miss.
template <typename T>
void appendBytes(std::string& key, const T* p, std::size_t n) {
    key.append(reinterpret_cast<const char*>(p), n * sizeof(T));
}
template <typename T>
void appendValue(std::string& key, const T& v) {
    appendBytes(key, &v, 1);
}
template <typename T>
void appendArray(std::string& key, const std::vector<T>& v) {
    // The length in front keeps neighbouring arrays apart. Without it {1, 2} followed by {3} would
    // give the same bytes as {1} followed by {2, 3}.
    appendValue(key, v.size());
    appendBytes(key, v.data(), v.size());
}

// Every input buildTile reads, as raw bytes, field by field (no padding).
std::string cacheKey(const NavMeshSettings& s, const NavGeometry& g) {
    // A setting that buildTile starts to read must be added to this key as well, or a change to it
    // would return a tile built with the old value.
    std::string key;
    for (float f :
         {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.regionMinSize,
          s.regionMergeSize, s.edgeMaxLength, s.edgeMaxError, s.detailSampleDistance, s.detailSampleMaxError})
        appendValue(key, f);
    appendValue(key, s.vertsPerPoly);
    appendValue(key, static_cast<int>(s.partition));
    appendArray(key, g.vertices());
    appendArray(key, g.triangles());
    appendArray(key, g.areas());
    appendValue(key, g.obstacles().size());
    for (const NavGeometry::Obstacle& o : g.obstacles()) {
        appendArray(key, o.footprint);
        appendValue(key, o.ymin);
        appendValue(key, o.ymax);
    }
    return key;
}

// Each hit needs a block of its own, because the navigation mesh takes over the memory it is
// given. It comes from dtAlloc so that Detour can release it with dtFree.
TileData copyOf(const std::vector<unsigned char>& tile, int polygons) {
    TileData t;
    t.data = static_cast<unsigned char*>(dtAlloc(tile.size(), DT_ALLOC_PERM));
    if (!t.data) {
        t.error = "out of memory for the tile";
        return t;
    }
    std::memcpy(t.data, tile.data(), tile.size());
    t.size = static_cast<int>(tile.size());
    t.polygons = polygons;
    t.reused = true;
    return t;
}

// Leaves data null, which is how callers recognise a failed build.
TileData fail(std::string why, const BuildContext& ctx) {
    TileData t;
    t.error = std::move(why);
    if (!ctx.lastError.empty()) t.error += " (Recast: " + ctx.lastError + ")";
    return t;
}

}  // namespace

TileData buildTile(const NavMeshSettings& s, const NavGeometry& g) {
    BuildContext ctx;
    if (g.empty()) return fail("the geometry has no triangles; add a walkable ground", ctx);
    // The negated comparisons also turn away NaN for the two cell sizes and the agent height; the
    // cell sizes are divisors further down.
    if (!(s.cellSize > 0.0f) || !(s.cellHeight > 0.0f) || !(s.agentHeight > 0.0f) || s.agentRadius < 0.0f ||
        s.agentMaxClimb < 0.0f || s.vertsPerPoly < 3 || s.vertsPerPoly > DT_VERTS_PER_POLYGON)
        return fail(
            "invalid settings: cell size, cell height and agent height must be positive, "
            "vertsPerPoly 3..6",
            ctx);

    const float* verts = g.vertices().data();
    const int nverts = static_cast<int>(g.vertices().size() / 3);
    const int* tris = g.triangles().data();
    const int ntris = static_cast<int>(g.triangles().size() / 3);

    // Recast area ids: 0 is solid but unwalkable, area index i is id i + 1.
    std::vector<unsigned char> areas(static_cast<std::size_t>(ntris));
    for (int i = 0; i < ntris; ++i) {
        const int a = g.areas()[static_cast<std::size_t>(i)];
        areas[static_cast<std::size_t>(i)] = a == kNavNotWalkable ? RC_NULL_AREA : static_cast<unsigned char>(a + 1);
    }
    // Only resets triangles that are too steep to RC_NULL_AREA and leaves the other ids alone, so
    // the areas have to be filled in first.
    rcClearUnwalkableTriangles(&ctx, s.agentMaxSlope, verts, nverts, tris, ntris, areas.data());

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Recast wants whole voxels here. Height and radius round up and climb rounds down, so
    // rounding never grants the agent more than its settings allow. With cells 0.2 high, a height
    // of 1.9 gives 10 and a climb of 0.5 gives 2; with cells 0.3 wide, a radius of 0.5 gives 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    // Region sizes are side lengths in cells, squared into a cell count: 8 becomes 64.
    cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
    cfg.maxVertsPerPoly = s.vertsPerPoly;
    // Values below 0.9 become 0, which turns the extra height sampling off; others are scaled from
    // cells to world units.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Recast rounds the extent to whole cells, so geometry narrower than half a cell also ends up
    // here.
    if (cfg.width <= 0 || cfg.height <= 0) return fail("the walkable geometry has no extent in x or z", ctx);

    std::unique_ptr<rcHeightfield, FreeHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("out of memory for the height field", ctx);
    if (!rcRasterizeTriangles(&ctx, verts, nverts, tris, areas.data(), ntris, *solid, cfg.walkableClimb))
        return fail("rasterising the triangles failed", ctx);
    // This filter can make spans walkable, while the two after it only take walkability away. Run
    // later, it could give back spans the ledge test had rejected.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, FreeCompact> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("building the compact height field failed", ctx);
    // The compact field has its own copy of what is needed, so the memory is released before the
    // later stages allocate theirs.
    solid.reset();

    // Obstacles are cut before the erosion, so agents keep their radius from them too.
    std::vector<float> poly;
    for (const NavGeometry::Obstacle& o : g.obstacles()) {
        poly.clear();
        // The footprint's y is the world z. Recast uses only x and z of these points and takes the
        // height range from the separate arguments below.
        for (const glm::vec2& p : o.footprint) poly.insert(poly.end(), {p.x, o.ymin, p.y});
        // The range starts one climb height below the obstacle, so ground slightly under its base
        // is cut too: ymin 1.0 with a climb of 0.4 cuts from 0.6.
        rcMarkConvexPolyArea(&ctx, poly.data(), static_cast<int>(o.footprint.size()), o.ymin - s.agentMaxClimb, o.ymax,
                             RC_NULL_AREA, *chf);
    }
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("eroding the walkable area failed", ctx);

    // Stays false for a partition value outside the three cases, which then ends in the error
    // below.
    bool regions = false;
    switch (s.partition) {
        case NavMeshSettings::Partition::Watershed:
            // Watershed regions grow from the distance field, so that has to be built first; the
            // other two methods work without it. The 0 is the border size, as this tile has no
            // neighbours to overlap.
            regions = rcBuildDistanceField(&ctx, *chf) &&
                      rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
            break;
        case NavMeshSettings::Partition::Monotone:
            regions = rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
            break;
        case NavMeshSettings::Partition::Layers: regions = rcBuildLayerRegions(&ctx, *chf, 0, cfg.minRegionArea); break;
    }
    if (!regions) return fail("partitioning the walkable area into regions failed", ctx);

    std::unique_ptr<rcContourSet, FreeContours> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return fail("tracing the region contours failed", ctx);
    std::unique_ptr<rcPolyMesh, FreePolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
        return fail("building the polygon mesh failed", ctx);
    std::unique_ptr<rcPolyMeshDetail, FreeDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return fail("building the detail mesh failed", ctx);
    // Kept until now because the detail mesh samples its heights from the compact field.
    chf.reset();
    cset.reset();
    // Recast counts an empty mesh as success, so it needs a test of its own.
    if (pmesh->npolys == 0) return fail("no walkable polygon is left (ground too small, steep or all cut away)", ctx);
    // Detour stores vertex indices in 16 bits and would refuse this count as well; testing here
    // gives a message that says what to change.
    if (pmesh->nverts >= 0xffff) return fail("too many vertices for one tile; raise the cell size", ctx);

    // Back from Recast area ids to area indices; the flags carry the area bit for the query filters.
    for (int i = 0; i < pmesh->npolys; ++i) {
        // Id 3 becomes area index 2 and flag 4. The null id maps to 0 so that the shift count is
        // not negative. Flags have 16 bits, so only indices 0 to 15 get a bit.
        const int area = pmesh->areas[i] == RC_NULL_AREA ? 0 : pmesh->areas[i] - 1;
        pmesh->areas[i] = static_cast<unsigned char>(area);
        pmesh->flags[i] = static_cast<unsigned short>(1u << area);
    }

    // Recast puts a floor one voxel above itself (a span's top is rounded up);
    // lowering the mesh by one voxel puts agents back on a flat ground.
    for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[3 * i + 1] -= cfg.ch;

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // World units here, unlike the voxel counts of the same names in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    // Polygon vertices are stored as cell offsets from bmin, so lowering the origin lowers them
    // all. The detail vertices are in world units and were moved above; the two shifts must stay
    // equal or the meshes drift apart.
    params.bmin[1] -= cfg.ch;
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // The tree lets Detour find polygons near a point without scanning the whole tile.
    params.buildBvTree = true;

    TileData out;
    if (!dtCreateNavMeshData(&params, &out.data, &out.size)) return fail("Detour refused the polygon mesh", ctx);
    out.polygons = pmesh->npolys;
    return out;
}

TileData TileCache::build(const NavMeshSettings& settings, const NavGeometry& geometry) {
    std::string key = cacheKey(settings, geometry);
    auto hit = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
    if (hit != entries_.end()) {
        // Moves the entry to the back and keeps the order of the rest: A B C D with a hit on B
        // becomes A C D B. The iterator no longer points at the hit afterwards, hence back().
        std::rotate(hit, hit + 1, entries_.end());
        return copyOf(entries_.back().tile, entries_.back().polygons);
    }
    TileData built = buildTile(settings, geometry);
    if (!built.data) return built;
    // Evicts the least recently used entry, and only once a build has succeeded, so a failed one
    // costs no cached tile.
    if (entries_.size() == kEntries) entries_.erase(entries_.begin());
    entries_.push_back(
        {std::move(key), std::vector<unsigned char>(built.data, built.data + built.size), built.polygons});
    return built;
}

}  // namespace engine::nav_detail
