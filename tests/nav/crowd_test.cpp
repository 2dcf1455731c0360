// Many agents together: avoidance priority, fifty chasers on a moving
// target, and no heap allocation in a running frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "AllocCounter.h"
#include "NavFixture.h"
#include "engine/Random.h"

namespace navtest {
namespace {

using CrowdOpen = OpenGround;
using Crowd = NavFixture;

// How far each of two agents strays sideways when they meet head on.
struct Swerve {
    float a = 0.0f;
    float b = 0.0f;
};

Swerve headOn(NavFixture& f, World& world, int priorityA, int priorityB) {
    (void)f;
    NavMeshAgentDef da, db;
    da.avoidancePriority = priorityA;
    db.avoidancePriority = priorityB;
    auto make = [&](const glm::vec3& at, const NavMeshAgentDef& d) -> NavMeshAgent& {
        GameObject& o = world.create("Walker");
        o.transform().setPosition(at);
        return o.addComponent<NavMeshAgent>(d);
    };
    NavMeshAgent& a = make({-10, 0, 0.05f}, da);
    NavMeshAgent& b = make({10, 0, -0.05f}, db);
    a.setDestination({10, 0, 0.05f});
    b.setDestination({-10, 0, -0.05f});
    Swerve s;
    for (int i = 0; i < 420; ++i) {
        world.step(kDt);
        s.a = std::max(s.a, std::abs(a.transform().position().z - 0.05f));
        s.b = std::max(s.b, std::abs(b.transform().position().z + 0.05f));
    }
    EXPECT_LT(glm::distance(a.transform().position(), glm::vec3(10, 0, 0.05f)), 0.2f);
    EXPECT_LT(glm::distance(b.transform().position(), glm::vec3(-10, 0, -0.05f)), 0.2f);
    world.destroy(a.gameObject());
    world.destroy(b.gameObject());
    world.step(kDt);
    return s;
}

TEST_F(CrowdOpen, TheLessImportantAgentMakesWay) {
    const Swerve equal = headOn(*this, world, 50, 50);
    const Swerve aFirst = headOn(*this, world, 0, 99);
    const Swerve bFirst = headOn(*this, world, 99, 0);
    // Both pass each other in every case; the important one keeps closer to its line.
    EXPECT_LT(aFirst.a, aFirst.b * 0.7f) << aFirst.a << " vs " << aFirst.b;
    EXPECT_LT(bFirst.b, bFirst.a * 0.7f) << bFirst.b << " vs " << bFirst.a;
    EXPECT_LT(aFirst.a, equal.a);
    EXPECT_GT(aFirst.b, equal.b);
    EXPECT_EQ(NavMeshAgent().avoidancePriority(), 50);
}

TEST_F(CrowdOpen, PriorityIsClampedToItsRange) {
    NavMeshAgent& a = spawn({0, 0, 0});
    a.setAvoidancePriority(150);
    EXPECT_EQ(a.avoidancePriority(), 99);
    a.setAvoidancePriority(-3);
    EXPECT_EQ(a.avoidancePriority(), 0);
}

// A chaser re-sets its destination to the target every frame, as an enemy does.
struct Chaser : engine::Component {
    engine::Ref<GameObject> target;
    void Update() override {
        if (GameObject* t = target.get()) getAgent().setDestination(t->transform().position());
    }
    NavMeshAgent& getAgent() { return *gameObject().getComponent<NavMeshAgent>(); }
};

// The target walks a loop round the rock.
struct Patrol : engine::Component {
    std::vector<glm::vec3> points{{-8, 0, -8}, {8, 0, -8}, {8, 0, 8}, {-8, 0, 8}};
    std::size_t next = 0;
    void Update() override {
        NavMeshAgent& a = *gameObject().getComponent<NavMeshAgent>();
        if (a.remainingDistance() <= 0.5f) next = (next + 1) % points.size();
        a.setDestination(points[next]);
    }
};

TEST_F(Crowd, FiftyChasersOfAMovingTargetStayOnTheMesh) {
    GameObject& hero = world.create("Hero");
    hero.transform().setPosition({-8, 0, -8});
    NavMeshAgentDef heroDef;
    heroDef.speed = 3.0f;
    hero.addComponent<NavMeshAgent>(heroDef);
    hero.addComponent<Patrol>();

    engine::Random rng(7);
    std::vector<NavMeshAgent*> chasers;
    for (int p = 0; p < 50; ++p) {
        const glm::vec3 at(rng.floatInclusive(-18, 18), 0, rng.floatInclusive(-18, 18));
        const std::optional<glm::vec3> onMesh = nav().samplePosition(at, 1.0f, 1);
        if (!onMesh) continue;
        GameObject& o = world.create("Enemy");
        o.transform().setPosition(*onMesh);
        NavMeshAgentDef d;
        d.speed = 2.5f;
        d.avoidancePriority = p;
        d.stoppingDistance = 1.0f;
        chasers.push_back(&o.addComponent<NavMeshAgent>(d));
        o.addComponent<Chaser>().target = hero;
    }
    ASSERT_GE(chasers.size(), 40u);

    for (int frame = 0; frame < 900; ++frame) {
        world.step(kDt);
        for (NavMeshAgent* c : chasers) {
            const glm::vec3 p = c->transform().position();
            ASSERT_TRUE(nav().isOnMesh(p, 0.05f)) << "frame " << frame << " at " << p.x << ", " << p.y << ", " << p.z;
            ASSERT_FALSE(insideRock(p, 0.3f)) << "frame " << frame;
        }
    }
    // They have caught up: most of them crowd round the hero.
    const glm::vec3 h = hero.transform().position();
    const auto near = std::count_if(chasers.begin(), chasers.end(),
                                    [&](NavMeshAgent* c) { return flatDistance(c->transform().position(), h) < 8.0f; });
    EXPECT_GE(near, static_cast<long>(chasers.size() * 3 / 4));
    // Re-set every frame, the destination was planned far less often than it was set.
    EXPECT_LT(nav().stats().pathRequests, nav().stats().targetMoves / 4);
}

TEST_F(Crowd, RunningFramesDoNotAllocate) {
    std::vector<NavMeshAgent*> chasers;
    NavMeshAgent& hero = spawn({-8, 0, -8});
    for (int i = 0; i < 50; ++i)
        chasers.push_back(&spawn({-15.0f + 0.7f * static_cast<float>(i % 40), 0, 14.0f - 2.0f * (i / 40)}));
    glm::vec3 target(8, 0, -8);
    auto frame = [&](int i) {
        // What a battle frame asks of navigation: the hero walks, every enemy chases it.
        target.z = -8.0f + 16.0f * static_cast<float>(i % 240) / 240.0f;
        hero.setDestination(target);
        for (NavMeshAgent* c : chasers) {
            c->setDestination(hero.transform().position());
            (void)c->remainingDistance();
            (void)c->velocity();
        }
        (void)hero.remainingDistance();
        nav().update(kDt);
    };
    for (int i = 0; i < 240; ++i) frame(i);  // warm up: paths planned, caches filled
    armAllocationCounter(true);
    for (int i = 240; i < 480; ++i) frame(i);
    armAllocationCounter(false);
    EXPECT_EQ(allocationsCounted(), 0);
}

}  // namespace
}  // namespace navtest
