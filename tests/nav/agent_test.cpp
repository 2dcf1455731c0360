// One agent at a time: walking around the rock, arrival, stop and resume,
// speed, knock-back velocity, turning, warping, disabling and destruction.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "NavFixture.h"

namespace navtest {
namespace {

using AgentWalk = NavFixture;

TEST_F(AgentWalk, WalksAroundTheRockToItsDestination) {
    NavMeshAgent& a = spawn({-8, 0, 0.3f});
    const glm::vec3 goal(8, 0, -0.3f);
    ASSERT_TRUE(a.setDestination(goal));
    EXPECT_TRUE(a.pathPending());
    // While the plan is pending the distance reads as the straight line, never as arrived.
    EXPECT_NEAR(a.remainingDistance(), glm::distance(pos(a), goal), 0.01f);

    world.step(kDt);
    EXPECT_FALSE(a.pathPending());
    EXPECT_TRUE(a.hasPath());
    EXPECT_GT(a.remainingDistance(), glm::distance(pos(a), goal) + 0.5f);  // the way round is longer

    float walked = 0.0f;
    glm::vec3 last = pos(a);
    const bool arrived = runUntil(12.0f, [&] {
        EXPECT_FALSE(insideRock(pos(a), 0.3f)) << "at " << pos(a).x << ", " << pos(a).z;
        walked += glm::distance(last, pos(a));
        last = pos(a);
        return a.remainingDistance() <= 0.1f && glm::length(a.velocity()) < 0.01f;
    });
    ASSERT_TRUE(arrived);
    EXPECT_LT(flatDistance(pos(a), goal), 0.1f);
    EXPECT_GT(walked, 16.5f);
    EXPECT_NEAR(pos(a).y, 0.0f, 0.05f);
    // It stays at rest: nothing creeps on.
    const glm::vec3 rest = pos(a);
    run(1.0f);
    EXPECT_LT(glm::distance(rest, pos(a)), 0.01f);
    EXPECT_LE(a.remainingDistance(), 0.1f);
}

TEST_F(AgentWalk, RemainingDistanceFollowsANewDestinationAtOnce) {
    NavMeshAgent& a = spawn({-8, 0, 8});
    ASSERT_TRUE(a.setDestination({-6, 0, 8}));
    ASSERT_TRUE(runUntil(5.0f, [&] { return a.remainingDistance() <= 0.1f; }));
    // A new far destination right after arrival must not read as arrived in the same frame.
    ASSERT_TRUE(a.setDestination({6, 0, 8}));
    EXPECT_GT(a.remainingDistance(), 11.0f);
    world.step(kDt);
    EXPECT_GT(a.remainingDistance(), 11.0f);
    a.resetPath();
    EXPECT_EQ(a.remainingDistance(), 0.0f);
    EXPECT_FALSE(a.hasPath());
}

TEST_F(AgentWalk, StopHoldsThePathAndResumeGoesOn) {
    NavMeshAgentDef def;
    def.speed = 4.0f;
    def.acceleration = 10.0f;
    NavMeshAgent& a = spawn({-10, 0, 8}, def);
    const glm::vec3 goal(10, 0, 8);
    ASSERT_TRUE(a.setDestination(goal));
    run(1.0f);
    ASSERT_GT(glm::length(a.velocity()), 3.5f);

    a.setIsStopped(true);
    // It brakes at its acceleration: from 4 units/s at 10 units/s2 in 0.4 s.
    run(0.5f);
    EXPECT_LT(glm::length(a.velocity()), 0.01f);
    const glm::vec3 held = pos(a);
    const float left = a.remainingDistance();
    run(1.0f);
    EXPECT_LT(glm::distance(held, pos(a)), 0.001f);
    EXPECT_TRUE(a.hasPath());
    EXPECT_NEAR(a.remainingDistance(), left, 0.01f);
    // A destination set while stopped is taken but not walked.
    ASSERT_TRUE(a.setDestination(goal + glm::vec3(0, 0, 1)));
    run(0.5f);
    EXPECT_LT(glm::distance(held, pos(a)), 0.001f);

    a.setIsStopped(false);
    ASSERT_TRUE(runUntil(10.0f, [&] { return a.remainingDistance() <= 0.1f; }));
    EXPECT_LT(flatDistance(pos(a), goal + glm::vec3(0, 0, 1)), 0.1f);
}

TEST_F(AgentWalk, SpeedIsRespected) {
    for (float speed : {1.5f, 3.5f, 6.0f}) {
        SCOPED_TRACE(speed);
        NavMeshAgentDef def;
        def.speed = speed;
        def.acceleration = 50.0f;
        NavMeshAgent& a = spawn({-18, 0, 12 + speed}, def);
        ASSERT_TRUE(a.setDestination({18, 0, 12 + speed}));
        float fastest = 0.0f;
        glm::vec3 last = pos(a);
        for (int i = 0; i < 60; ++i) {
            world.step(kDt);
            fastest = std::max(fastest, glm::distance(last, pos(a)) / kDt);
            last = pos(a);
        }
        const glm::vec3 from = pos(a);
        run(1.0f);
        EXPECT_NEAR(glm::distance(from, pos(a)), speed, speed * 0.03f);  // one second of cruising
        EXPECT_LE(fastest, speed * 1.01f);
        world.destroy(a.gameObject());
        world.step(kDt);
    }
}

TEST_F(AgentWalk, StoppingDistanceHaltsShortOfTheGoal) {
    NavMeshAgentDef def;
    def.stoppingDistance = 2.0f;
    NavMeshAgent& a = spawn({-10, 0, 8}, def);
    const glm::vec3 goal(4, 0, 8);
    ASSERT_TRUE(a.setDestination(goal));
    run(6.0f);
    EXPECT_LT(glm::length(a.velocity()), 0.01f);
    EXPECT_NEAR(flatDistance(pos(a), goal), 2.0f, 0.25f);
    EXPECT_NEAR(a.remainingDistance(), 2.0f, 0.25f);
}

TEST_F(AgentWalk, WrittenVelocityPushesTheAgent) {
    NavMeshAgentDef def;
    def.acceleration = 8.0f;
    NavMeshAgent& a = spawn({-10, 0, 8}, def);
    run(0.1f);
    const glm::vec3 start = pos(a);
    // A knock-back as a kicking enemy gives it: stop, then a velocity of 10 units/s.
    a.setIsStopped(true);
    a.setVelocity({10, 0, 0});
    EXPECT_EQ(a.velocity(), glm::vec3(10, 0, 0));
    world.step(kDt);
    EXPECT_GT(pos(a).x, start.x + 0.1f);
    EXPECT_LT(glm::length(a.velocity()), 10.0f);
    run(2.0f);
    // Braking at 8 units/s2 from 10 units/s slides v^2 / 2a = 6.25 units.
    EXPECT_LT(glm::length(a.velocity()), 0.01f);
    EXPECT_NEAR(pos(a).x - start.x, 6.25f, 0.4f);
    EXPECT_NEAR(pos(a).z, start.z, 0.01f);

    // Pushed while walking, it comes back to its way and still arrives.
    a.setIsStopped(false);
    const glm::vec3 goal(10, 0, 8);
    ASSERT_TRUE(a.setDestination(goal));
    run(1.0f);
    a.setVelocity({0, 0, -8});
    ASSERT_TRUE(runUntil(10.0f, [&] { return a.remainingDistance() <= 0.1f; }));
    EXPECT_LT(flatDistance(pos(a), goal), 0.1f);
}

TEST_F(AgentWalk, KnockBackAgainstTheRockStaysOnTheMesh) {
    NavMeshAgent& a = spawn({-4, 0, 0});
    run(0.1f);
    a.setIsStopped(true);
    a.setVelocity({15, 0, 0});
    for (int i = 0; i < 120; ++i) {
        world.step(kDt);
        ASSERT_FALSE(insideRock(pos(a), 0.3f));
        ASSERT_TRUE(nav().isOnMesh(pos(a)));
    }
}

TEST_F(AgentWalk, TurnsTowardsItsVelocityAtItsAngularSpeed) {
    NavMeshAgentDef def;
    def.angularSpeed = 90.0f;
    NavMeshAgent& a = spawn({-10, 0, 10}, def);    // facing +z
    ASSERT_TRUE(a.setDestination({-10, 0, -15}));  // behind it, the way round the rock is clear
    float yawBefore = 0.0f;
    for (int i = 0; i < 180; ++i) {
        world.step(kDt);
        const glm::vec3 f = a.transform().forward();
        const float yaw = glm::degrees(std::atan2(f.x, f.z));
        const float turned = std::abs(std::remainder(yaw - yawBefore, 360.0f));
        EXPECT_LE(turned, 90.0f * kDt + 0.01f) << "frame " << i;
        yawBefore = yaw;
    }
    // After two seconds (180 degrees at 90 degrees/s) it faces where it walks.
    const glm::vec3 f = a.transform().forward();
    EXPECT_LT(f.z, -0.99f);
    EXPECT_NEAR(glm::length(f), 1.0f, 1e-4f);
}

TEST_F(AgentWalk, WarpAndMovesByCodeTeleportAndKeepTheDestination) {
    NavMeshAgent& a = spawn({-10, 0, 10});
    const glm::vec3 goal(10, 0, 10);
    ASSERT_TRUE(a.setDestination(goal));
    run(0.5f);
    ASSERT_TRUE(a.warp({5, 1.0f, -10}));
    EXPECT_NEAR(pos(a).x, 5.0f, 0.01f);
    EXPECT_NEAR(pos(a).y, 0.0f, 0.05f);
    EXPECT_NEAR(pos(a).z, -10.0f, 0.01f);
    world.step(kDt);
    EXPECT_GT(a.remainingDistance(), 19.0f);

    // Into the rock: put on its rim. Far off the mesh: refused, nothing moves.
    ASSERT_TRUE(a.warp({0, 0, 0}));
    EXPECT_FALSE(insideRock(pos(a), 0.3f));
    EXPECT_TRUE(nav().isOnMesh(pos(a)));
    const glm::vec3 before = pos(a);
    EXPECT_FALSE(a.warp({60, 0, 60}));
    EXPECT_EQ(pos(a), before);

    // The transform set by code wins over the crowd's position.
    a.transform().setPosition({-10, 0, -10});
    world.step(kDt);
    EXPECT_LT(flatDistance(pos(a), {-10, 0, -10}), 0.2f);
    ASSERT_TRUE(runUntil(15.0f, [&] { return a.remainingDistance() <= 0.1f; }));
    EXPECT_LT(flatDistance(pos(a), goal), 0.1f);
}

TEST_F(AgentWalk, SameDestinationIsNotPlannedAgain) {
    NavMeshAgent& a = spawn({-10, 0, 10});
    const NavMesh::Stats s0 = nav().stats();
    ASSERT_TRUE(a.setDestination({10, 0, 10}));
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(a.setDestination({10, 0, 10.0001f}));
        world.step(kDt);
    }
    EXPECT_EQ(nav().stats().pathRequests, s0.pathRequests + 1);
    EXPECT_EQ(nav().stats().sameTarget, s0.sameTarget + 30);
    // A target drifting a little each frame slides the path's end instead of planning.
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(a.setDestination({10, 0, 10 - 0.05f * static_cast<float>(i + 1)}));
        world.step(kDt);
    }
    EXPECT_EQ(nav().stats().pathRequests, s0.pathRequests + 1);
    EXPECT_GE(nav().stats().targetMoves, s0.targetMoves + 30);
    EXPECT_NEAR(a.destination().z, 8.5f, 0.01f);
}

TEST_F(AgentWalk, DestinationOffTheMeshIsRefused) {
    NavMeshAgent& a = spawn({-10, 0, 10});
    ASSERT_TRUE(a.setDestination({-5, 0, 10}));
    EXPECT_FALSE(a.setDestination({60, 0, 60}));
    EXPECT_NEAR(a.destination().x, -5.0f, 0.01f);  // the old one is kept
    // Inside the rock but near its edge: snapped to the nearest walkable point.
    ASSERT_TRUE(a.setDestination({0.5f, 0, 1.9f}));
    EXPECT_TRUE(nav().isOnMesh(a.destination()));
    EXPECT_FALSE(insideRock(a.destination()));
}

struct DisableCase {
    const char* what;
    void (*off)(NavMeshAgent&);
    void (*on)(NavMeshAgent&);
};

TEST_F(AgentWalk, DisabledAgentLeavesTheCrowdAndStaysPut) {
    const DisableCase cases[] = {
        {"agent setEnabled", [](NavMeshAgent& a) { a.setEnabled(false); }, [](NavMeshAgent& a) { a.setEnabled(true); }},
        {"through the component base", [](NavMeshAgent& a) { static_cast<engine::Component&>(a).setEnabled(false); },
         [](NavMeshAgent& a) { static_cast<engine::Component&>(a).setEnabled(true); }},
        {"object hidden", [](NavMeshAgent& a) { a.gameObject().setActive(false); },
         [](NavMeshAgent& a) { a.gameObject().setActive(true); }},
    };
    for (const DisableCase& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshAgent& a = spawn({-10, 0, 10});
        NavMeshAgent& other = spawn({-10, 0, 14});
        ASSERT_TRUE(a.setDestination({10, 0, 10}));
        ASSERT_TRUE(other.setDestination({10, 0, 14}));
        run(0.5f);
        ASSERT_EQ(nav().crowdAgents(), 2u);

        c.off(a);
        world.step(kDt);
        const glm::vec3 left = pos(a);
        EXPECT_FALSE(a.isOnNavMesh());
        EXPECT_EQ(nav().crowdAgents(), 1u);
        EXPECT_FALSE(a.setDestination({-10, 0, -10}));
        run(1.0f);
        EXPECT_EQ(pos(a), left);
        EXPECT_GT(pos(other).x, left.x + 2.0f);  // the other one walks on

        // Back on, it rejoins where it stands, without its old path.
        c.on(a);
        world.step(kDt);
        EXPECT_TRUE(a.isOnNavMesh());
        EXPECT_EQ(nav().crowdAgents(), 2u);
        EXPECT_FALSE(a.hasPath());
        EXPECT_LT(flatDistance(pos(a), left), 0.01f);

        world.destroy(a.gameObject());
        world.destroy(other.gameObject());
        world.step(kDt);
        ASSERT_EQ(nav().crowdAgents(), 0u);
    }
}

TEST_F(AgentWalk, DestroyedAgentLeavesTheCrowd) {
    NavMeshAgent& a = spawn({-10, 0, 10});
    NavMeshAgent& b = spawn({-10, 0, 12});
    engine::Ref<NavMeshAgent> bRef(b);
    ASSERT_TRUE(a.setDestination({10, 0, 12}));  // straight through where b stands
    ASSERT_TRUE(b.setDestination({-10, 0, 12}));
    run(0.2f);
    ASSERT_EQ(nav().registeredAgents(), 2u);
    ASSERT_EQ(nav().crowdAgents(), 2u);
    world.destroy(b.gameObject());
    world.step(kDt);
    EXPECT_FALSE(bRef);
    EXPECT_EQ(nav().registeredAgents(), 1u);
    EXPECT_EQ(nav().crowdAgents(), 1u);
    ASSERT_TRUE(runUntil(10.0f, [&] { return a.remainingDistance() <= 0.1f; }));
    EXPECT_LT(flatDistance(pos(a), {10, 0, 12}), 0.1f);
}

TEST_F(AgentWalk, AgentsWaitForAMeshAndSurviveARebuild) {
    World fresh;
    NavMesh& nav = fresh.service<NavMesh>();
    GameObject& o = fresh.create("Early");
    o.transform().setPosition({-10, 0, 10});
    NavMeshAgent& a = o.addComponent<NavMeshAgent>();
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_FALSE(a.setDestination({10, 0, 10}));
    fresh.step(kDt);

    ASSERT_TRUE(nav.build(groundDef(true)));
    EXPECT_TRUE(a.isOnNavMesh());
    ASSERT_TRUE(a.setDestination({10, 0, 10}));
    for (int i = 0; i < 60; ++i) fresh.step(kDt);
    const float before = o.transform().position().x;
    // Rebuilt under its feet: placed again where it is, and it walks on to its destination.
    ASSERT_TRUE(nav.build(groundDef(false)));
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_NEAR(o.transform().position().x, before, 0.01f);
    bool arrived = false;
    for (int i = 0; i < 600 && !arrived; ++i) {
        fresh.step(kDt);
        arrived = a.remainingDistance() <= 0.1f;
    }
    EXPECT_TRUE(arrived);
    EXPECT_LT(glm::distance(o.transform().position(), glm::vec3(10, 0, 10)), 0.1f);

    // Cleared: off the crowd, where it stands.
    nav.clear();
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_FALSE(a.setDestination({0, 0, 0}));
}

TEST_F(AgentWalk, AgentOffTheMeshWaitsUntilMovedNearIt) {
    NavMeshAgent& a = spawn({60, 0, 60}, {}, "Lost");
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_TRUE(world.log().contains("NavMeshAgent on \"Lost\": no navigation mesh near"));
    run(0.5f);
    EXPECT_EQ(world.log().count("NavMeshAgent on \"Lost\""), 1u);  // said once, not every frame
    a.transform().setPosition({5, 0, 5});
    world.step(kDt);
    EXPECT_TRUE(a.isOnNavMesh());
}

}  // namespace
}  // namespace navtest
