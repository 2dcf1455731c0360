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

#include "BareNav.h"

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

using benchnav::bareBuild;
using benchnav::BareChase;
using benchnav::BareMesh;

const engine::NavMeshDef& forest() {
    static const engine::NavMeshDef def = forestDef();
    return def;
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

void BM_CrowdBare(benchmark::State& state) {
    engine::World scratch;
    engine::NavMesh& nav = scratch.service<engine::NavMesh>();
    nav.build(forest());
    BareChase chase(forest(), {std::begin(kLoop), std::end(kLoop)}, glm::vec3(0.0f),
                    spawnPoints(nav, static_cast<int>(state.range(0)) - 1), kWarmupFrames);
    for (auto _ : state) chase.frame();
}
BENCHMARK(BM_CrowdBare)->Arg(51)->Arg(500)->Unit(benchmark::kMicrosecond);

// The hero walks the loop; enemies chase it, re-setting their destination every frame.
struct Walker : engine::Component {
    std::size_t next = 0;
    engine::NavMeshAgent* agent = nullptr;
    void Start() override { agent = gameObject().getComponent<engine::NavMeshAgent>(); }
    void Update() override {
        if (glm::length(glm::vec2(transform().position().x - kLoop[next].x, transform().position().z - kLoop[next].z)) <
            0.5f)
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
