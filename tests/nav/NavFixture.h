#pragma once
// Shared set-up of the navigation tests: a world with a ground plane and an
// optional rock in its middle, agents made on demand, fixed-step frames.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"

namespace navtest {

using engine::GameObject;
using engine::NavMesh;
using engine::NavMeshAgent;
using engine::NavMeshAgentDef;
using engine::World;

inline constexpr float kDt = 1.0f / 60.0f;

// Ground 40 x 40 centred on the origin; the rock is a 4 x 2 x 4 box on it.
inline engine::NavMeshDef groundDef(bool withRock) {
    engine::NavMeshDef def;
    def.geometry.addPlane(glm::vec3(0.0f), glm::vec2(40.0f, 40.0f));
    if (withRock) def.geometry.addObstacleBox(glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(4.0f, 2.0f, 4.0f));
    return def;
}

inline bool insideRock(const glm::vec3& p, float margin = 0.0f) {
    return std::abs(p.x) < 2.0f + margin && std::abs(p.z) < 2.0f + margin;
}

class NavFixture : public ::testing::Test {
protected:
    explicit NavFixture(bool withRock = true) : withRock_(withRock) {}

    void SetUp() override {
        // Nothing here writes files, but the world's data directory still points at a scratch folder.
        world.setDataDirectory((std::filesystem::temp_directory_path() / "forest_nav_test").string());
        ASSERT_TRUE(nav().build(groundDef(withRock_)));
    }

    NavMesh& nav() { return world.service<NavMesh>(); }

    NavMeshAgent& spawn(const glm::vec3& at, const NavMeshAgentDef& def = {}, const std::string& name = "Agent") {
        GameObject& o = world.create(name);
        o.transform().setPosition(at);
        return o.addComponent<NavMeshAgent>(def);
    }

    void run(float seconds) {
        const int frames = static_cast<int>(std::lround(seconds / kDt));
        for (int i = 0; i < frames; ++i) world.step(kDt);
    }

    // Steps until the predicate holds or the time runs out; true if it held.
    template <class Pred>
    bool runUntil(float seconds, Pred pred) {
        const int frames = static_cast<int>(std::lround(seconds / kDt));
        for (int i = 0; i < frames; ++i) {
            world.step(kDt);
            if (pred()) return true;
        }
        return false;
    }

    static glm::vec3 pos(const NavMeshAgent& a) { return a.transform().position(); }
    static float flatDistance(const glm::vec3& a, const glm::vec3& b) {
        return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
    }

    World world;
    bool withRock_;
};

class OpenGround : public NavFixture {
protected:
    OpenGround() : NavFixture(false) {}
};

}  // namespace navtest
