// The whole battle frame of the real forest scene (every component, physics
// queries, the crowd, animation, world-space bars) beside its floor: a raw
// DetourCrowd of the same number of agents chasing a moving target with the
// destination re-set every frame, on a mesh built by raw Recast from the
// same scene geometry. Absolute times drift on shared machines, so each
// figure is printed as a ratio to the floor measured in the same binary.
//
//   bench_battle                          50, 100, 200, 500 and 1,000 enemies
//   bench_battle --benchmark_filter=/500/  one size
//
// Also printed: the 99th percentile over the median of the game's frames,
// and heap allocations per frame once running (counted by this binary's
// operator new).
#include <benchmark/benchmark.h>

#include <execinfo.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "BareNav.h"
#include "content/Content.h"
#include "data/DataManager.h"
#include "enemies/Environment_森林.h"
#include "engine/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSource.h"
#include "flow/GameManager.h"
#include "hero/PlayerController.h"

// ---------------------------------------------------------------- allocation counter

// The counting operator new takes its memory from malloc, so free is the
// matching release; GCC cannot see that pairing.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long long> gAllocations{0};
// With FOREST_TRACE_ALLOCS set, the call stacks of the measured frames
// allocations are gathered (in fixed tables, so the tracing itself does not
// allocate) and the most frequent ones printed at the end, to find what
// allocates per frame.
bool gTrace = false;
thread_local bool gInTrace = false;
constexpr int kTraceDepth = 16, kTraceSites = 256;
struct TraceSite {
    void* frames[kTraceDepth];
    int depth = 0;
    long long count = 0;
};
TraceSite gSites[kTraceSites];
int gSiteCount = 0;

void traceAllocation() {
    if (!gTrace || gInTrace) return;
    gInTrace = true;
    void* frames[kTraceDepth];
    const int n = backtrace(frames, kTraceDepth);
    int i = 0;
    for (; i < gSiteCount; ++i)
        if (gSites[i].depth == n && std::equal(frames, frames + n, gSites[i].frames)) break;
    if (i == gSiteCount && gSiteCount < kTraceSites) {
        std::copy(frames, frames + n, gSites[i].frames);
        gSites[i].depth = n;
        ++gSiteCount;
    }
    if (i < gSiteCount) ++gSites[i].count;
    gInTrace = false;
}

void printTrace() {
    std::sort(gSites, gSites + gSiteCount, [](const TraceSite& a, const TraceSite& b) { return a.count > b.count; });
    for (int i = 0; i < std::min(gSiteCount, 12); ++i) {
        std::fprintf(stderr, "---- %lld allocations from\n", gSites[i].count);
        backtrace_symbols_fd(gSites[i].frames, gSites[i].depth, 2);
    }
}
}  // namespace

void* operator new(std::size_t n) {
    ++gAllocations;
    traceAllocation();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, std::align_val_t a) {
    ++gAllocations;
    traceAllocation();
    const std::size_t align = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kWarmupFrames = 3600;  // a minute: the physics grid has met every cell the loop crosses
// Measured frames per size, the same for the game and its floor, so both
// medians cover the same stretch of the hero's loop (about one lap) whatever
// the machine's speed; a time limit instead measured more frames where the
// run was faster, and so a different part of the fight.
constexpr int kMeasuredFrames = 2400;
// The hero walks this loop round the middle of the battlefield, pulling enemies after it.
const std::vector<glm::vec3> kLoop = {{-25, 0, -15}, {25, 0, -15}, {25, 0, 30}, {-25, 0, 30}};

// The battle sizes measured: the cost per enemy should stay flat across them.
void sizes(benchmark::internal::Benchmark* b) {
    for (int n : {50, 100, 200, 500, 1000}) b->Arg(n);
}

struct FrameStats {
    double medianUs = 0, p99Us = 0;
    double allocationsPerFrame = 0;
};
std::map<int, FrameStats> gGame, gFloor;

double percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * double(v.size())))];
}

// The real game: home scene (the persistent managers), then the forest at level "1".
class Battle {
public:
    explicit Battle(int enemies) {
        dir_ = std::filesystem::temp_directory_path() / ("bench_battle_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        world.setDataDirectory(dir_.string());
        world.log().setMinLevel(engine::LogLevel::Error);
        game::registerContent(world);
        world.loadSceneNow(game::kHomeScene);
        world.step(kDt);
        game::GameManager::Instance->currentEnemyLevel = "1";
        world.loadSceneNow(game::kBattleScene);
        world.step(kDt);
        // More of the level's enemies, placed the spawner's way, for the large case.
        auto* env = world.findComponent<game::Environment_森林>();
        auto& arr = game::DataManager::Instance->arrayEnemyStar1;
        int made = static_cast<int>(world.findAllWithTag("Enemy").size());
        for (int i = 0; made < enemies && env && !arr.empty() && i < enemies * 4; ++i) {
            env->CreateEnemy(arr[static_cast<std::size_t>(i) % std::min<std::size_t>(arr.size(), 5)],
                             env->enemyTf.get(), i % 100);
            made = static_cast<int>(world.findAllWithTag("Enemy").size());
        }
        enemyCount = made;
        // The hero never dies here: the figure is about the frame, not the fight.
        hero()->SetMaxHp(1 << 30);
        hero()->SetCurrentHp(1 << 30);
        for (int i = 0; i < kWarmupFrames; ++i) frame();
    }
    ~Battle() {
        world.quit();
        std::filesystem::remove_all(dir_);
    }
    game::DataPlayer* hero() { return game::DataManager::Instance->listDataPlayer.at(0).get(); }
    void frame() {
        if (auto* pc = game::GameManager::Instance->playerController.get()) {
            const glm::vec3 at = pc->transform().position();
            const glm::vec3 goal = kLoop[next_];
            if (glm::distance(glm::vec2(at.x, at.z), glm::vec2(goal.x, goal.z)) < 1.0f || frames_ % 600 == 0) {
                next_ = (next_ + 1) % kLoop.size();
                pc->MoveForMouse(kLoop[next_]);
            }
        }
        world.step(kDt);
        ++frames_;
    }
    // The scene's walkable geometry, as the navigation service built it.
    engine::NavMeshDef navDef() {
        engine::NavMeshDef def;
        def.settings = world.service<engine::NavMesh>().settings();
        for (engine::GameObject* o : world.objects())
            for (auto* src : o->getComponents<engine::NavMeshSource>()) src->collect(def.geometry);
        return def;
    }
    std::vector<glm::vec3> enemyPositions() {
        std::vector<glm::vec3> out;
        for (engine::GameObject* e : world.findAllWithTag("Enemy")) out.push_back(e->transform().position());
        return out;
    }

    engine::World world;
    int enemyCount = 0;

private:
    std::filesystem::path dir_;
    std::size_t next_ = 0;
    long frames_ = 0;
};

void BM_BattleFrame(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)));
    std::vector<double> us;
    us.reserve(1 << 20);
    gTrace = std::getenv("FOREST_TRACE_ALLOCS") != nullptr;
    const long long before = gAllocations.load();
    long long frames = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        battle.frame();
        const auto t1 = std::chrono::steady_clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        ++frames;
    }
    if (gTrace) printTrace();
    gTrace = false;
    const long long allocated = gAllocations.load() - before;
    FrameStats& s = gGame[static_cast<int>(state.range(0))];
    s.medianUs = percentile(us, 0.5);
    s.p99Us = percentile(us, 0.99);
    s.allocationsPerFrame = double(allocated) / double(std::max<long long>(frames, 1));
    state.counters["enemies"] = battle.enemyCount;
    state.counters["median_us"] = s.medianUs;
    state.counters["p99_us"] = s.p99Us;
    state.counters["allocs/frame"] = s.allocationsPerFrame;
}
BENCHMARK(BM_BattleFrame)->Apply(sizes)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(kMeasuredFrames);

void BM_CrowdFloor(benchmark::State& state) {
    // The same scene and the same enemy places, then raw Detour only.
    Battle battle(static_cast<int>(state.range(0)));
    const engine::NavMeshDef def = battle.navDef();
    benchnav::BareChase chase(def, kLoop, kLoop[0], battle.enemyPositions(), kWarmupFrames);
    std::vector<double> us;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        chase.frame();
        const auto t1 = std::chrono::steady_clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    FrameStats& s = gFloor[static_cast<int>(state.range(0))];
    s.medianUs = percentile(us, 0.5);
    s.p99Us = percentile(us, 0.99);
    state.counters["median_us"] = s.medianUs;
}
BENCHMARK(BM_CrowdFloor)->Apply(sizes)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(kMeasuredFrames);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nwhole battle frame / raw crowd floor (medians), per enemy, p99 / median, allocations per frame\n");
    for (const auto& [n, game] : gGame) {
        auto it = gFloor.find(n);
        const double ratio = it != gFloor.end() && it->second.medianUs > 0 ? game.medianUs / it->second.medianUs : 0;
        const double floorSpread =
            it != gFloor.end() && it->second.medianUs > 0 ? it->second.p99Us / it->second.medianUs : 0;
        std::printf(
            "  %4d enemies: %6.0f us / %6.0f us = %.2f   %5.2f us per enemy   p99/median %.2f (floor's %.2f)"
            "   allocs/frame %.3f\n",
            n, game.medianUs, it != gFloor.end() ? it->second.medianUs : 0.0, ratio, game.medianUs / n,
            game.medianUs > 0 ? game.p99Us / game.medianUs : 0.0, floorSpread, game.allocationsPerFrame);
    }
    benchmark::Shutdown();
    return 0;
}
