// Navigation on the forest-like battlefield: a ground of 100 x 90 (x -50..50,
// z -40..50) with 40 trees and rocks.
//
// (a) One frame of chasing: a hero walks a loop and every other agent re-sets
//     its destination to the hero's position every frame, as the enemies do.
//     CrowdBare is the floor, raw DetourCrowd with requestMoveTarget every
//     frame; CrowdService is one whole World::step with NavMeshAgents and a
//     chaser component on each enemy. 51 and 500 agents.
// (b) Building the mesh: NavMesh::build beside the same Recast pipeline
//     written out raw (aim: ratio at most 1.1); BuildInterleaved runs both in
//     turn in every iteration, which holds steady on a busy machine.
// The ratios ours / floor are printed at the end.
//
//   bench_nav
//   bench_nav --benchmark_filter=Build
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kWarmupFrames = 300;
const glm::vec3 kLoop[] = {{-30, 0, -20}, {30, 0, -20}, {30, 0, 30}, {-30, 0, 30}};

// ---------------------------------------------------------------- the battlefield

engine::NavMeshDef forestDef() {
    engine::NavMeshDef def;
    def.geometry.addPlane({0, 0, 5}, {100, 90});
    engine::Random rnd(4242);
    for (int i = 0; i < 40; ++i) {
        glm::vec3 at(rnd.floatInclusive(-45, 45), 0, rnd.floatInclusive(-35, 45));
        if (std::abs(at.x) < 4 && std::abs(at.z) < 4) at.x += 8;  // keep the hero's start clear
        if (i % 2 == 0) {
            const float r = rnd.floatInclusive(0.4f, 0.8f);
            def.geometry.addObstacleCylinder(at + glm::vec3(0, 2, 0), r, 4.0f);
        } else {
            const glm::vec3 size(rnd.floatInclusive(1, 3), rnd.floatInclusive(0.5f, 1.5f), rnd.floatInclusive(1, 3));
            def.geometry.addObstacleBox(at + glm::vec3(0, size.y * 0.5f, 0), size, rnd.floatInclusive(0, 90));
        }
    }
    return def;
}

const engine::NavMeshDef& forest() {
    static const engine::NavMeshDef def = forestDef();
    return def;
}

// ---------------------------------------------------------------- raw Recast, the floor of (b)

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
    for (int i = 0; i < ntris; ++i) areas[static_cast<std::size_t>(i)] = static_cast<unsigned char>(g.areas()[i] + 1);
    rcClearUnwalkableTriangles(&ctx, s.agentMaxSlope, verts, nverts, tris, ntris, areas.data());

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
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
        for (const glm::vec2& p : o.footprint) poly.insert(poly.end(), {p.x, o.ymin, p.y});
        rcMarkConvexPolyArea(&ctx, poly.data(), static_cast<int>(o.footprint.size()), o.ymin - s.agentMaxClimb,
                             o.ymax, RC_NULL_AREA, *chf);
    }
    rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
    rcBuildDistanceField(&ctx, *chf);
    rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
    rcContourSet* cset = rcAllocContourSet();
    rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
    rcPolyMesh* pmesh = rcAllocPolyMesh();
    rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh);
    rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
    rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    for (int i = 0; i < pmesh->npolys; ++i) {
        pmesh->areas[i] = static_cast<unsigned char>(pmesh->areas[i] - 1);
        pmesh->flags[i] = static_cast<unsigned short>(1u << pmesh->areas[i]);
    }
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
    dtCreateNavMeshData(&params, &data, &size);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
    dtNavMesh* mesh = dtAllocNavMesh();
    mesh->init(data, size, DT_TILE_FREE_DATA);
    return mesh;
}

void BM_BuildBare(benchmark::State& state) {
    for (auto _ : state) {
        BareMesh m;
        m.mesh = bareBuild(forest());
        benchmark::DoNotOptimize(m.mesh);
    }
}
BENCHMARK(BM_BuildBare)->Unit(benchmark::kMillisecond);

void BM_BuildService(benchmark::State& state) {
    engine::World world;
    engine::NavMesh& nav = world.service<engine::NavMesh>();
    for (auto _ : state) benchmark::DoNotOptimize(nav.build(forest()));
    state.counters["polygons"] = nav.polygonCount();
}
BENCHMARK(BM_BuildService)->Unit(benchmark::kMillisecond);

// Both builds in turn within each iteration, so that load from other
// processes falls on both alike; the printed build ratio comes from here.
double gInterleavedBuildRatio = 0.0;

void BM_BuildInterleaved(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    engine::World world;
    engine::NavMesh& nav = world.service<engine::NavMesh>();
    double bare = 0.0, ours = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            BareMesh m;
            m.mesh = bareBuild(forest());
            benchmark::DoNotOptimize(m.mesh);
        }
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(nav.build(forest()));
        const auto t2 = Clock::now();
        bare += std::chrono::duration<double, std::milli>(t1 - t0).count();
        ours += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["bare_ms"] = bare / n;
    state.counters["service_ms"] = ours / n;
    state.counters["ratio"] = ours / bare;
    gInterleavedBuildRatio = ours / bare;
}
BENCHMARK(BM_BuildInterleaved)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// ---------------------------------------------------------------- (a) the chase

// Spawn points as the battlefield draws them: random in x -40..40, z -30..40, snapped within 1 unit.
std::vector<glm::vec3> spawnPoints(const engine::NavMesh& nav, int count) {
    engine::Random rnd(99);
    std::vector<glm::vec3> out;
    while (static_cast<int>(out.size()) < count) {
        const glm::vec3 p(rnd.floatInclusive(-40, 40), 0, rnd.floatInclusive(-30, 40));
        if (auto hit = nav.samplePosition(p, 1.0f, 1)) out.push_back(*hit);
    }
    return out;
}

// The same steering the service gives an agent of priority `priority` (see NavMesh.cpp).
dtCrowdAgentParams bareParams(int priority, float speed) {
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
    const float ext[3] = {2, 4, 2};

    explicit BareChase(int agents) {
        mesh.mesh = bareBuild(forest());
        query->init(mesh.mesh, 2048);
        crowd->init(1024, 2.0f, mesh.mesh);
        for (int band = 0; band < 8; ++band) {
            const float t = static_cast<float>(band) / 7.0f;
            dtObstacleAvoidanceParams p{0.4f, 2.0f, 0.75f, 0.75f, 1.0f + 3.0f * t, 1.5f + 1.5f * t, 33, 7, 2, 3};
            crowd->setObstacleAvoidanceParams(band, &p);
        }
        engine::World scratch;
        engine::NavMesh& nav = scratch.service<engine::NavMesh>();
        nav.build(forest());
        const glm::vec3 start(0, 0, 0);
        dtCrowdAgentParams hp = bareParams(50, 3.0f);
        hero = crowd->addAgent(&start.x, &hp);
        headFor(kLoop[0]);
        int priority = 0;
        for (const glm::vec3& p : spawnPoints(nav, agents - 1)) {
            dtCrowdAgentParams cp = bareParams(priority++ % 100, 3.5f);
            chasers.push_back(crowd->addAgent(&p.x, &cp));
        }
        for (int i = 0; i < kWarmupFrames; ++i) frame();
    }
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
        if (dtVdist2D(h->npos, &kLoop[next].x) < 0.5f) {
            next = (next + 1) % 4;
            headFor(kLoop[next]);
        }
        dtPolyRef ref;
        float nearest[3];
        query->findNearestPoly(h->npos, ext, crowd->getFilter(0), &ref, nearest);
        for (int c : chasers) crowd->requestMoveTarget(c, ref, nearest);
        crowd->update(kDt, nullptr);
    }
};

void BM_CrowdBare(benchmark::State& state) {
    BareChase chase(static_cast<int>(state.range(0)));
    for (auto _ : state) chase.frame();
}
BENCHMARK(BM_CrowdBare)->Arg(51)->Arg(500)->Unit(benchmark::kMicrosecond);

// The hero walks the loop; enemies chase it, re-setting their destination every frame.
struct Walker : engine::Component {
    std::size_t next = 0;
    engine::NavMeshAgent* agent = nullptr;
    void Start() override { agent = gameObject().getComponent<engine::NavMeshAgent>(); }
    void Update() override {
        if (glm::length(glm::vec2(transform().position().x - kLoop[next].x,
                                  transform().position().z - kLoop[next].z)) < 0.5f)
            next = (next + 1) % 4;
        agent->setDestination(kLoop[next]);
    }
};

struct Chaser : engine::Component {
    engine::Transform* hero = nullptr;
    engine::NavMeshAgent* agent = nullptr;
    void Start() override { agent = gameObject().getComponent<engine::NavMeshAgent>(); }
    void Update() override { agent->setDestination(hero->position()); }
};

void BM_CrowdService(benchmark::State& state) {
    engine::World world;
    engine::NavMesh& nav = world.service<engine::NavMesh>();
    nav.build(forest());
    engine::GameObject& hero = world.create("Hero");
    engine::NavMeshAgentDef heroDef;
    heroDef.speed = 3.0f;
    hero.addComponent<engine::NavMeshAgent>(heroDef);
    hero.addComponent<Walker>();
    int priority = 0;
    for (const glm::vec3& p : spawnPoints(nav, static_cast<int>(state.range(0)) - 1)) {
        engine::GameObject& e = world.create("Enemy");
        e.transform().setPosition(p);
        engine::NavMeshAgentDef d;
        d.avoidancePriority = priority++ % 100;
        e.addComponent<engine::NavMeshAgent>(d);
        e.addComponent<Chaser>().hero = &hero.transform();
    }
    for (int i = 0; i < kWarmupFrames; ++i) world.step(kDt);
    const engine::NavMesh::Stats before = nav.stats();
    for (auto _ : state) world.step(kDt);
    const double frames = static_cast<double>(state.iterations());
    state.counters["plans/frame"] = static_cast<double>(nav.stats().pathRequests - before.pathRequests) / frames;
    state.counters["moves/frame"] = static_cast<double>(nav.stats().targetMoves - before.targetMoves) / frames;
}
BENCHMARK(BM_CrowdService)->Arg(51)->Arg(500)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- ratios

class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.aggregate_name.empty())
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nours / floor (the floor: raw Recast/DetourCrowd)\n");
    for (const auto& [name, bare] : reporter.times) {
        const std::size_t at = name.find("Bare");
        if (at == std::string::npos) continue;
        std::string ours = name;
        ours.replace(at, 4, "Service");
        const auto it = reporter.times.find(ours);
        if (it == reporter.times.end() || bare <= 0.0) continue;
        std::printf("  %-26s %.3f  (%s vs %s)\n", ours.c_str(), it->second / bare, ours.c_str(), name.c_str());
    }
    if (gInterleavedBuildRatio > 0.0)
        std::printf("  %-26s %.3f  (both builds in turn, the figure to hold to 1.1)\n", "BM_BuildInterleaved",
                    gInterleavedBuildRatio);
    benchmark::Shutdown();
    return 0;
}
