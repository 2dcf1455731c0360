// Queries reuse their buffers: once warmed up, a battle frame's queries make
// no heap allocation. Counted by replacing the global operator new in this
// test binary.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "engine/World.h"
#include "engine/physics/Physics.h"

namespace {
bool gCounting = false;
long gAllocations = 0;
}  // namespace

// g++ pairs malloc with free across the inlined replacements and warns of a
// mismatch that is not there: these functions are the matching pair.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    if (gCounting) ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// The whole family, so that every form pairs malloc with free (the address
// sanitizer checks the pairing).
void* operator new[](std::size_t n) { return ::operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (gCounting) ++gAllocations;
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return ::operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using engine::Collider;
using engine::Physics;
using engine::Ray;
using engine::RaycastHit;

TEST(PhysicsAllocations, WarmQueriesAllocateNothing) {
    engine::World world;
    Physics& physics = world.service<Physics>();
    engine::Random& rnd = world.random();
    std::vector<glm::vec3> enemies;
    auto& ground = world.create("Ground").addComponent<engine::BoxCollider>();
    ground.size = {100, 1, 100};
    for (int i = 0; i < 50; ++i) {
        engine::GameObject& o = world.create("Enemy");
        o.transform().setPosition({rnd.floatInclusive(-40, 40), 1, rnd.floatInclusive(-30, 40)});
        o.addComponent<engine::BoxCollider>();
        enemies.push_back(o.transform().position());
    }
    world.create("Hero").addComponent<engine::CapsuleCollider>();
    world.step(1.0f / 60.0f);

    std::vector<Collider*> found;
    std::vector<RaycastHit> hits;
    long total = 0;
    auto battleFrame = [&] {
        for (const glm::vec3& e : enemies) total += long(physics.overlapSphere(e, 10.0f, found));
        total += long(physics.overlapSphere({0, 1, 0}, 3.0f).size());
        total += physics.checkSphere({0, 1, 0}, 3.0f) ? 1 : 0;
        RaycastHit hit;
        const Ray ray{{0, 20, -20}, glm::normalize(glm::vec3(0.1f, -1, 1))};
        total += physics.raycast(ray, hit) ? 1 : 0;
        total += long(physics.raycastAll(ray, hits));
        total += long(physics.raycastAll(ray).size());
    };
    battleFrame();  // warm-up: buffers grow to their size
    gAllocations = 0;
    gCounting = true;
    for (int i = 0; i < 10; ++i) battleFrame();
    gCounting = false;
    EXPECT_EQ(gAllocations, 0);
    EXPECT_GT(total, 0);
}

}  // namespace
