// The physics queries of one battle frame: every enemy's sight sphere
// (radius 10), the hero's search sphere (radius 3) and one tap ray from the
// camera, over the battlefield's colliders (ground, hero, enemies, drops)
// spread over x -40..40, z -30..40. Measured beside a plain dense uniform
// grid written here, with the same exact shape tests, as the floor; the
// ratio ours / floor is printed at the end (the aim: at most 1.5).
//
//   bench_physics                       all of it, ratios last
//   bench_physics --benchmark_filter=Cell   cell-size tuning only
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/World.h"
#include "engine/physics/Physics.h"

namespace {

using engine::Aabb;
using engine::Collider;
using engine::Physics;
using engine::Ray;
using engine::Shape;

constexpr int kDrops = 8;

// The battlefield: a world with its colliders, and the frame's query inputs.
struct Battlefield {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    Physics* physics = nullptr;
    std::vector<glm::vec3> enemies;
    glm::vec3 hero{0.0f};
    Ray tap;

    Battlefield(int enemyCount, float cellSize) {
        engine::World& w = *world;
        physics = &w.service<Physics>();
        physics->setCellSize(cellSize);
        w.random().reseed(20240601);
        engine::Random& rnd = w.random();
        engine::GameObject& ground = w.create("Ground");
        ground.setTag("Ground");
        ground.transform().setPosition({0, -0.5f, 5});
        ground.addComponent<engine::BoxCollider>().size = {100, 1, 90};
        engine::GameObject& h = w.create("Hero");
        h.setTag("Player");
        auto& body = h.addComponent<engine::BoxCollider>();
        body.center = {0, 1, 0};
        body.size = {0.8f, 2, 0.8f};
        for (int i = 0; i < enemyCount; ++i) {
            engine::GameObject& e = w.create("Enemy");
            e.setTag("Enemy");
            e.transform().setPosition({rnd.floatInclusive(-40, 40), 0, rnd.floatInclusive(-30, 40)});
            e.transform().setEulerAngles({0, rnd.floatInclusive(0, 360), 0});
            auto& c = e.addComponent<engine::BoxCollider>();
            c.center = {0, 1, 0};
            c.size = {1, 2, 1};
            enemies.push_back(e.transform().position());
        }
        for (int i = 0; i < kDrops; ++i) {
            engine::GameObject& d = w.create("Chest");
            d.setTag("Item");
            d.transform().setPosition({rnd.floatInclusive(-40, 40), 0, rnd.floatInclusive(-30, 40)});
            auto& c = d.addComponent<engine::SphereCollider>();
            c.isTrigger = true;
            c.center = {0, 0.5f, 0};
            c.radius = 0.5f;
        }
        w.step(1.0f / 60.0f);
        // The tap: from the follow camera behind the hero to a ground point near it.
        const glm::vec3 eye = hero + glm::vec3(0, 10, -8);
        tap = Ray{eye, glm::normalize(glm::vec3(3, 0, 6) - eye)};
    }
};

// ---------------------------------------------------------------- the floor

// A dense grid over a known rectangle, one vector of indices per cell, the
// same exact tests, results in creation order: what any grid must do.
class PlainGrid {
public:
    PlainGrid(const std::vector<Shape>& shapes, float cellSize, glm::vec2 lo, glm::vec2 hi)
        : shapes_(shapes), size_(cellSize), lo_(lo) {
        nx_ = int(std::ceil((hi.x - lo.x) / cellSize));
        nz_ = int(std::ceil((hi.y - lo.y) / cellSize));
        cells_.resize(std::size_t(nx_ * nz_));
        stamps_.assign(shapes.size(), 0);
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            boxes_.push_back(engine::shapeBounds(shapes[i]));
            int x0, z0, x1, z1;
            range(boxes_[i], x0, z0, x1, z1);
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) cells_[std::size_t(z * nx_ + x)].push_back(std::uint32_t(i));
        }
    }

    void overlapSphere(const glm::vec3& c, float r, std::vector<std::uint32_t>& out) {
        out.clear();
        const Aabb q{c - glm::vec3(r), c + glm::vec3(r)};
        int x0, z0, x1, z1;
        range(q, x0, z0, x1, z1);
        ++stamp_;
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                for (std::uint32_t i : cells_[std::size_t(z * nx_ + x)]) {
                    if (stamps_[i] == stamp_) continue;
                    stamps_[i] = stamp_;
                    if (boxes_[i].overlaps(q) && engine::sphereOverlapsShape(shapes_[i], c, r)) out.push_back(i);
                }
        std::sort(out.begin(), out.end());
    }

    // Nearest hit by a 2-D walk over the cells under the ray.
    int raycast(const Ray& ray, float& best) {
        ++stamp_;
        best = INFINITY;
        int hit = -1;
        float t = 0.0f;
        int x = cellX(ray.origin.x), z = cellZ(ray.origin.z);
        const float dx = ray.direction.x, dz = ray.direction.z;
        const int sx = dx > 0 ? 1 : -1, sz = dz > 0 ? 1 : -1;
        float nextX = dx != 0 ? ((float(x + (dx > 0)) * size_ + lo_.x) - ray.origin.x) / dx : INFINITY;
        float nextZ = dz != 0 ? ((float(z + (dz > 0)) * size_ + lo_.y) - ray.origin.z) / dz : INFINITY;
        const float stepX = dx != 0 ? size_ / std::abs(dx) : INFINITY;
        const float stepZ = dz != 0 ? size_ / std::abs(dz) : INFINITY;
        while (x >= 0 && x < nx_ && z >= 0 && z < nz_ && t <= best) {
            for (std::uint32_t i : cells_[std::size_t(z * nx_ + x)]) {
                if (stamps_[i] == stamp_) continue;
                stamps_[i] = stamp_;
                engine::ShapeHit h;
                if (engine::raycastShape(shapes_[i], ray, best, h) && (hit < 0 || h.distance < best)) {
                    best = h.distance;
                    hit = int(i);
                }
            }
            if (nextX < nextZ) {
                t = nextX;
                nextX += stepX;
                x += sx;
            } else {
                t = nextZ;
                nextZ += stepZ;
                z += sz;
            }
        }
        return hit;
    }

private:
    int cellX(float v) const { return std::clamp(int(std::floor((v - lo_.x) / size_)), 0, nx_ - 1); }
    int cellZ(float v) const { return std::clamp(int(std::floor((v - lo_.y) / size_)), 0, nz_ - 1); }
    void range(const Aabb& b, int& x0, int& z0, int& x1, int& z1) const {
        x0 = cellX(b.min.x);
        x1 = cellX(b.max.x);
        z0 = cellZ(b.min.z);
        z1 = cellZ(b.max.z);
    }

    std::vector<Shape> shapes_;
    std::vector<Aabb> boxes_;
    float size_;
    glm::vec2 lo_;
    int nx_ = 0, nz_ = 0;
    std::vector<std::vector<std::uint32_t>> cells_;
    std::vector<std::uint32_t> stamps_;
    std::uint32_t stamp_ = 0;
};

// ---------------------------------------------------------------- benchmarks

void BM_Ours(benchmark::State& state) {
    Battlefield field(int(state.range(0)), Physics::kDefaultCellSize);
    Physics& physics = *field.physics;
    std::vector<Collider*> found;
    std::size_t total = 0;
    for (auto _ : state) {
        for (const glm::vec3& e : field.enemies) total += physics.overlapSphere(e, 10.0f, found);
        total += physics.overlapSphere(field.hero, 3.0f, found);
        engine::RaycastHit hit;
        total += physics.raycast(field.tap, hit) ? 1 : 0;
        benchmark::DoNotOptimize(total);
    }
    state.counters["found"] = double(total) / double(state.iterations());
}

void BM_Floor(benchmark::State& state) {
    Battlefield field(int(state.range(0)), Physics::kDefaultCellSize);
    std::vector<Shape> shapes;
    for (engine::GameObject* o : field.world->objects())
        if (Collider* c = o->getComponent<Collider>()) shapes.push_back(c->worldShape());
    PlainGrid grid(shapes, Physics::kDefaultCellSize, {-52, -42}, {52, 52});
    std::vector<std::uint32_t> found;
    std::size_t total = 0;
    for (auto _ : state) {
        for (const glm::vec3& e : field.enemies) {
            grid.overlapSphere(e, 10.0f, found);
            total += found.size();
        }
        grid.overlapSphere(field.hero, 3.0f, found);
        total += found.size();
        float best = 0.0f;
        total += grid.raycast(field.tap, best) >= 0 ? 1 : 0;
        benchmark::DoNotOptimize(total);
    }
    state.counters["found"] = double(total) / double(state.iterations());
}

// Cell-size tuning (cell edge in tenths of a unit, enemies), sight spheres only.
void BM_OursCell(benchmark::State& state) {
    Battlefield field(int(state.range(1)), float(state.range(0)) / 10.0f);
    Physics& physics = *field.physics;
    std::vector<Collider*> found;
    std::size_t total = 0;
    for (auto _ : state) {
        for (const glm::vec3& e : field.enemies) total += physics.overlapSphere(e, 10.0f, found);
        total += physics.overlapSphere(field.hero, 3.0f, found);
        benchmark::DoNotOptimize(total);
    }
}

// The per-frame upkeep: every enemy steps a little, then the grid catches up.
void BM_OursSync(benchmark::State& state) {
    Battlefield field(int(state.range(0)), Physics::kDefaultCellSize);
    std::vector<engine::Transform*> movers;
    for (engine::GameObject* o : field.world->objects())
        if (o->compareTag("Enemy")) movers.push_back(&o->transform());
    float phase = 0.0f;
    for (auto _ : state) {
        phase += 0.05f;
        const glm::vec3 step{0.05f * std::cos(phase), 0, 0.05f * std::sin(phase)};
        for (engine::Transform* t : movers) t->translate(step);
        field.physics->syncTransforms();
    }
}

BENCHMARK(BM_Ours)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Floor)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursCell)->ArgsProduct({{40, 60, 80, 120, 160}, {50, 500}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursSync)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

// Console output as usual, keeping each benchmark's time for the ratios
// (the median when repeated, which rides out a busy machine).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const std::string name = r.benchmark_name();
            if (r.run_type == Run::RT_Iteration) single_[name] = r.GetAdjustedRealTime();
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                median_[name.substr(0, name.size() - std::string("_median").size())] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const {
        for (const char* n : {"50", "500"}) {
            const double ours = timeOf(std::string("BM_Ours/") + n), floor = timeOf(std::string("BM_Floor/") + n);
            if (ours <= 0 || floor <= 0) continue;
            const double ratio = ours / floor;
            std::printf("ratio ours / floor, %s enemies: %.2f (%.2f us against %.2f us; aim <= 1.50) %s\n", n, ratio,
                        ours, floor, ratio <= 1.5 ? "ok" : "OVER");
        }
    }

private:
    double timeOf(const std::string& name) const {
        if (auto it = median_.find(name); it != median_.end()) return it->second;
        if (auto it = single_.find(name); it != single_.end()) return it->second;
        return 0.0;
    }
    std::map<std::string, double> single_, median_;
};

}  // namespace

int main(int argc, char** argv) {
    // Repeated and interleaved by default, so that ours and the floor see the
    // same machine load; flags given on the command line come later and win.
    std::vector<char*> args{argv[0]};
    std::string defaults[] = {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true",
                              "--benchmark_report_aggregates_only=true"};
    for (std::string& d : defaults) args.push_back(d.data());
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
