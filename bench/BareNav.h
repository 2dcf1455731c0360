/*
 * Builds a navigation mesh directly with Recast and Detour, then runs a crowd on it in which many
 * agents chase one that walks a loop of corners. The triangles become a voxel field, then regions,
 * contours and polygons, and finally a single Detour tile. The chase owns that mesh along with a
 * query and a crowd that both refer to it, so the mesh is built first and freed last. Its
 * constructor already plays the warm-up frames; after that, each call to frame() is one fixed step
 * of the simulation.
 */
#pragma once
// The floors the navigation and battle benchmarks measure against: raw
// Recast with the same pipeline and parameters as engine::NavMesh::build,
// and a raw DetourCrowd of agents chasing a moving target with their
// destination re-set every frame. Benchmark code only: the game never sees
// a Recast or Detour type.

#include <cmath>
#include <vector>

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include "engine/nav/NavMesh.h"

namespace benchnav {

// Frees the mesh at the end of its scope; dtFreeNavMesh accepts null, so a holder that was never
// filled is fine.
struct BareMesh {
    dtNavMesh* mesh = nullptr;
    ~BareMesh() { dtFreeNavMesh(mesh); }
};

// The same pipeline and parameters as NavMesh::build, written out.
dtNavMesh* bareBuild(const engine::NavMeshDef& def) {
    const engine::NavMeshSettings& s = def.settings;
    const engine::NavGeometry& g = def.geometry;
    rcContext ctx(false);
    const float* verts = g.vertices().data();
    const int nverts = static_cast<int>(g.vertices().size() / 3);
    const int* tris = g.triangles().data();
    const int ntris = static_cast<int>(g.triangles().size() / 3);
    std::vector<unsigned char> areas(static_cast<std::size_t>(ntris));
    // Recast reserves area 0 for unwalkable ground, so every area is stored one higher here and
    // shifted back once the polygons exist.
    for (int i = 0; i < ntris; ++i) areas[static_cast<std::size_t>(i)] = static_cast<unsigned char>(g.areas()[i] + 1);
    rcClearUnwalkableTriangles(&ctx, s.agentMaxSlope, verts, nverts, tris, ntris, areas.data());

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Recast wants whole cells. Height and radius round up and climb rounds down, so the voxel
    // agent is never smaller or more nimble than the real one: with cells 0.3 high, a height of
    // 2.0 becomes 7 cells and a climb of 0.5 becomes 1.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    // The settings give the side of a square in cells, while Recast wants its area: a side of 8
    // becomes 64 cells.
    cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
    cfg.maxVertsPerPoly = s.vertsPerPoly;
    cfg.detailSampleDist = cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcHeightfield* solid = rcAllocHeightfield();
    rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
    rcRasterizeTriangles(&ctx, verts, nverts, tris, areas.data(), ntris, *solid, cfg.walkableClimb);
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf);
    rcFreeHeightField(solid);
    std::vector<float> poly;
    for (const auto& o : g.obstacles()) {
        poly.clear();
        // The footprint is flat, so its y is the world's z.
        for (const glm::vec2& p : o.footprint) poly.insert(poly.end(), {p.x, o.ymin, p.y});
        // The marked volume starts one climb height below the obstacle's base, so a floor slightly
        // under that base is blocked too.
        rcMarkConvexPolyArea(&ctx, poly.data(), static_cast<int>(o.footprint.size()), o.ymin - s.agentMaxClimb, o.ymax,
                             RC_NULL_AREA, *chf);
    }
    // Erosion comes after the obstacles are marked so that the agent's radius is kept clear around
    // them as well as along walls.
    rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
    // The region step floods outwards from this distance field, so it must be built first.
    rcBuildDistanceField(&ctx, *chf);
    rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
    rcContourSet* cset = rcAllocContourSet();
    rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
    rcPolyMesh* pmesh = rcAllocPolyMesh();
    rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh);
    rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
    // The detail step samples heights from the compact field, which is why that field is freed
    // only afterwards.
    rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    for (int i = 0; i < pmesh->npolys; ++i) {
        // Undoes the shift by one and gives each area its own flag bit for query filters: stored
        // area 3 becomes 2, with flag 4.
        pmesh->areas[i] = static_cast<unsigned char>(pmesh->areas[i] - 1);
        pmesh->flags[i] = static_cast<unsigned short>(1u << pmesh->areas[i]);
    }
    // Detail vertices are in world units and are lowered by one cell here. The polygon vertices
    // are cell counts from the lower bound, so lowering that bound below moves them by the same
    // amount and keeps the two aligned.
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
    // Unlike the Recast configuration, these three are in world units, not cells.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.bmin[1] -= cfg.ch;
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    // Detour packs everything into one block of its own, so both Recast meshes can be freed
    // straight after.
    dtCreateNavMeshData(&params, &data, &size);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
    dtNavMesh* mesh = dtAllocNavMesh();
    // The flag hands the block to the mesh, which releases it when it is itself freed.
    mesh->init(data, size, DT_TILE_FREE_DATA);
    return mesh;
}

// The same steering the service gives an agent of priority `priority` (see NavMesh.cpp).
dtCrowdAgentParams bareParams(int priority, float speed) {
    // Squeezes priorities 0 to 99 into bands 0 to 7: 0 gives 0, 50 gives 4 and 99 gives 7. A
    // priority of 100 would give 8, past the last avoidance preset. The band sets both the
    // separation weight, from 1 to 3, and the preset used.
    const int band = priority * 8 / 100;
    const float t = static_cast<float>(band) / 7.0f;
    dtCrowdAgentParams p{};
    p.radius = 0.5f;
    p.height = 2.0f;
    p.maxAcceleration = 8.0f;
    p.maxSpeed = speed;
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 1.0f + 2.0f * t;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                    DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    p.obstacleAvoidanceType = static_cast<unsigned char>(band);
    return p;
}

struct BareChase {
    BareMesh mesh;
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    dtCrowd* crowd = dtAllocCrowd();
    int hero = -1;
    std::vector<int> chasers;
    std::size_t next = 0;
    // Half-sizes of the box searched for the nearest polygon, with more room vertically than
    // sideways.
    const float ext[3] = {2, 4, 2};

    // `loop`: the corners the target walks round; `starts`: the chasers' places.
    BareChase(const engine::NavMeshDef& def, const std::vector<glm::vec3>& loop, const glm::vec3& start,
              const std::vector<glm::vec3>& starts, int warmupFrames = 300)
        : loop_(loop) {
        mesh.mesh = bareBuild(def);
        query->init(mesh.mesh, 2048);
        // The hero takes one of the 1024 agent places.
        crowd->init(1024, 2.0f, mesh.mesh);
        for (int band = 0; band < 8; ++band) {
            const float t = static_cast<float>(band) / 7.0f;
            // From band 0 to band 7 the weight on time to impact rises from 1 to 4 and the
            // look-ahead from 1.5 to 3 seconds; the sampling pattern stays equal.
            dtObstacleAvoidanceParams p{0.4f, 2.0f, 0.75f, 0.75f, 1.0f + 3.0f * t, 1.5f + 1.5f * t, 33, 7, 2, 3};
            crowd->setObstacleAvoidanceParams(band, &p);
        }
        dtCrowdAgentParams hp = bareParams(50, 3.0f);
        hero = crowd->addAgent(&start.x, &hp);
        // The loop needs at least one corner, because the first is read here unconditionally.
        headFor(loop_[0]);
        int priority = 0;
        for (const glm::vec3& p : starts) {
            // Priorities cycle through 0 to 99, spreading the chasers over all bands once there
            // are enough of them. They are faster than the hero, 3.5 against 3.0, so they can
            // close in on it.
            dtCrowdAgentParams cp = bareParams(priority++ % 100, 3.5f);
            chasers.push_back(crowd->addAgent(&p.x, &cp));
        }
        // The default 300 frames are five seconds of simulated time.
        for (int i = 0; i < warmupFrames; ++i) frame();
    }
    // The body runs before the members are destroyed, so the crowd and query go before the mesh
    // they point into.
    ~BareChase() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
    }
    void headFor(const glm::vec3& p) {
        dtPolyRef ref;
        float nearest[3];
        query->findNearestPoly(&p.x, ext, crowd->getFilter(0), &ref, nearest);
        crowd->requestMoveTarget(hero, ref, nearest);
    }
    void frame() {
        const dtCrowdAgent* h = crowd->getAgent(hero);
        // Distance is measured on the ground plane, so a height difference cannot stop the hero
        // from reaching a corner. After the last corner the index wraps to the first.
        if (dtVdist2D(h->npos, &loop_[next].x) < 0.5f) {
            next = (next + 1) % loop_.size();
            headFor(loop_[next]);
        }
        dtPolyRef ref;
        float nearest[3];
        // One lookup serves every chaser, since all share the hero's position; the cost that grows
        // with their number is the requests and the update.
        query->findNearestPoly(h->npos, ext, crowd->getFilter(0), &ref, nearest);
        for (int c : chasers) crowd->requestMoveTarget(c, ref, nearest);
        // The fixed step keeps the simulated motion independent of how fast the machine runs, and
        // the requests go in first so this update already acts on them.
        crowd->update(1.0f / 60.0f, nullptr);
    }

private:
    std::vector<glm::vec3> loop_;
};

}  // namespace benchnav
