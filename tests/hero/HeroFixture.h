#pragma once
// A world running the real home scene (data, game and audio managers, the
// persistent canvas with the joystick and the hero's displays), then a small
// battle scene: a walkable ground, the camera, the router and follow camera
// from the forest input, the hero from its template, and enemies on demand.
// Data directory and preferences live in a fresh temporary folder.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/HeroContent.h"
#include "data/DataManager.h"
#include "engine/Camera.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/UI.h"
#include "flow/GameManager.h"
#include "hero/EnemyLink.h"
#include "hero/HealthBar.h"
#include "hero/PlayerController.h"
#include "input/CameraController.h"
#include "input/MouseManager.h"
#include "support/TestWorld.h"

namespace herotest {

using engine::GameObject;
using glm::vec3;

inline constexpr float kDt = 1.0f / 60.0f;
inline constexpr const char* kTestScene = "HeroTest";

// The animation graph of the test enemies: one state, the enemy's parameters,
// and the trigger the hero's critical blow sets.
inline std::shared_ptr<const engine::AnimatorController> enemyGraph() {
    auto c = std::make_shared<engine::AnimatorController>("TestEnemy");
    c->addTrigger("Hit");
    c->addTrigger("Attack");
    for (const char* flag : {"Death", "Patrol_Walk", "Chase_Run", "Chase", "Critical"}) c->addBool(flag);
    c->addState("Idle", engine::AnimationClip{"Idle", 1.0f, true, {}});
    return c;
}

class HeroFixture : public testsupport::GameWorldTest {
protected:
    void SetUp() override {
        openWorld("hero");
        world->loadSceneNow(game::kHomeScene);
        game::GameManager::Instance->currentEnemyLevel = "100";  // enemies keep their authored statistics
        world->registerScene(kTestScene, [this](engine::World& w) { buildBattle(w); });
        beforeBattle();
        world->loadScene(kTestScene);
        world->step(kDt);  // the battle scene replaces the home scene at the end of this frame
        // The canvas as the loading screen leaves it for battle.
        for (const char* hidden : {"BottomButtons", "ImageHead"}) canvasChild(hidden).setActive(false);
        for (const char* shown : {"Game森林", "PlayerInfo"}) canvasChild(shown).setActive(true);
        world->step(kDt);  // starts
        hero = world->findWithTag("Player")->getComponent<game::PlayerController>();
        ASSERT_NE(hero, nullptr);
    }

    // A hook for cases that change the home state before the battle starts.
    virtual void beforeBattle() {}

    void buildBattle(engine::World& w) {
        GameObject& ground = w.create("Ground");
        ground.setTag("Ground");
        auto& box = ground.addComponent<engine::BoxCollider>();
        box.size = {80.0f, 0.2f, 80.0f};
        box.center = {0.0f, -0.1f, 0.0f};
        auto& source = ground.addComponent<engine::NavMeshSource>(engine::NavMeshSource::Shape::Plane, false);
        source.size = {80.0f, 0.0f, 80.0f};
        w.create("NavMesh").addComponent<engine::NavMeshSurface>();
        GameObject& cam = w.create("Main Camera");
        cam.transform().setPosition({0.0f, 10.0f, -10.0f});
        cam.addComponent<engine::Camera>();
        game::buildForestInput(w);
        w.instantiate(*game::heroTemplate(w), vec3(0.0f), glm::quat(1, 0, 0, 0));
    }

    // ---- the world
    template <class Pred>
    bool runUntil(float seconds, Pred pred) {
        const int frames = static_cast<int>(seconds / kDt + 0.5f);
        for (int i = 0; i < frames; ++i) {
            world->step(kDt);
            if (pred()) return true;
        }
        return false;
    }
    GameObject& canvasChild(const std::string& path) {
        GameObject* canvas = nullptr;
        for (GameObject* root : world->roots())
            if (root->name() == "Canvas") canvas = root;
        engine::Transform* t = canvas ? canvas->transform().find(path) : nullptr;
        EXPECT_NE(t, nullptr) << path;
        return t->gameObject();
    }
    std::size_t plays(const std::string& source) const {
        std::size_t n = 0;
        for (const auto& p : world->audioPlays())
            if (p.sourceName == source) ++n;
        return n;
    }

    // ---- the records
    game::DataPlayer& record() { return *game::DataManager::Instance->listDataPlayer.at(0); }
    game::GameManager& gm() { return *game::GameManager::Instance; }
    game::MouseManager& router() { return *game::MouseManager::Instance; }

    // ---- the hero
    GameObject& heroObject() { return hero->gameObject(); }
    vec3 heroPos() { return heroObject().transform().position(); }
    engine::NavMeshAgent& agent() { return *hero->agent; }

    // ---- enemies: tag, collider, state machine, the three children, the controller
    GameObject& enemy(vec3 at, int hp = 100, int defence = 6, int exp = 5) {
        GameObject& e = world->create("Enemy");
        e.setTag("Enemy");
        e.transform().setPosition(at);
        auto& box = e.addComponent<engine::BoxCollider>();
        box.size = {0.8f, 1.6f, 0.8f};
        box.center = {0.0f, 0.8f, 0.0f};
        engine::NavMeshAgentDef walk;
        walk.speed = 2.0f;
        e.addComponent<engine::NavMeshAgent>(walk);
        e.addComponent<engine::Animator>(enemyGraph());
        game::buildHealthBar(*world, e.transform(), 2.0f, {0.9f, 0.2f, 0.15f, 1.0f});
        world->create("Canvas_Damage", &e.transform()).transform().setLocalPosition({0, 2.3f, 0});
        world->create("HitPoint", &e.transform()).transform().setLocalPosition({0, 1.0f, 0});
        auto& c = e.addComponent<game::EnemyController>();
        c.maxHp = hp;
        c.currentHp = hp;
        c.defence = defence;
        c.exp = exp;
        c.sightRadius = 0.0f;  // they stand still: the hero's side is under test
        c.isGurd = true;
        return e;
    }
    game::EnemyController& controllerOf(GameObject& e) { return *e.getComponent<game::EnemyController>(); }
    game::DataEnemy& stats(GameObject& e) { return *game::enemyRecord(controllerOf(e)); }

    // ---- the pointer
    glm::vec2 screenOf(vec3 world_) {
        const engine::Camera* cam = engine::Camera::main(*world);
        return glm::vec2(cam->worldToScreenPoint(world_, world->input().screenSize));
    }
    // A tap held for one frame, then released.
    void tap(glm::vec2 at) {
        world->input().press(at);
        world->step(kDt);
        world->input().release();
    }

    game::PlayerController* hero = nullptr;
};

}  // namespace herotest
