#pragma once
// A world that runs the real home scene (data, game, inventory and audio
// managers and the persistent canvas), picks a battle level as the
// adventure panel does, and enters the real forest scene: its mesh, its
// spawner, its hero and its enemies. Cases that need one enemy under control
// enter with a level that spawns nothing and place templates themselves.
// Data directory and preferences live in a fresh temporary folder.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/EnemyContent.h"
#include "content/LootContent.h"
#include "data/DataManager.h"
#include "enemies/BattleStats.h"
#include "enemies/EnemyController.h"
#include "enemies/Environment_森林.h"
#include "enemies/ItemWorld.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "flow/GameManager.h"
#include "hero/PlayerController.h"
#include "support/TestWorld.h"

namespace enemytest {

using engine::GameObject;
using glm::vec3;

inline constexpr float kDt = 1.0f / 60.0f;
// Free ground a few units north of the hero's spawn point (its clearing has no trees or rocks).
inline const vec3 kHeroSpawn{0.0f, 0.0f, -35.0f};

class EnemyFixture : public testsupport::GameWorldTest {
protected:
    void SetUp() override {
        openWorld("enemies");
        world->loadSceneNow(game::kHomeScene);
        world->step(kDt);  // the home scene's managers start
    }

    // Picks the level and enters the forest; returns once the spawner has run
    // (the enemies it made have woken but not yet had their first frame).
    void enterBattle(const std::string& level) {
        gm().currentEnemyLevel = level;
        world->loadScene(game::kBattleScene);
        world->step(kDt);  // the forest replaces the home scene at the end of this frame
        world->step(kDt);  // the spawner starts
        GameObject* h = world->findWithTag("Player");
        ASSERT_NE(h, nullptr);
        hero = h->getComponent<game::PlayerController>();
        ASSERT_NE(hero, nullptr);
    }
    // An empty battlefield (no level text matches), then `level` for the enemies placed by hand.
    void enterEmptyBattle(const std::string& level = "10") {
        enterBattle("");
        gm().currentEnemyLevel = level;
    }

    // ---- the world
    template <class Pred>
    int stepsUntil(int limit, Pred pred) {
        for (int i = 1; i <= limit; ++i) {
            world->step(kDt);
            if (pred()) return i;
        }
        return -1;
    }
    game::GameManager& gm() { return *game::GameManager::Instance; }
    game::DataManager& dm() { return *game::DataManager::Instance; }
    game::DataPlayer& heroRecord() { return *dm().listDataPlayer.at(0); }
    game::BattleStats& stats() { return world->service<game::BattleStats>(); }
    engine::NavMesh& nav() { return world->service<engine::NavMesh>(); }

    // ---- enemies
    std::vector<game::EnemyController*> enemies() const {
        std::vector<game::EnemyController*> out;
        for (GameObject* o : world->objects())
            if (!o->destroyed())
                if (auto* c = o->getComponent<game::EnemyController>()) out.push_back(c);
        return out;
    }
    std::shared_ptr<engine::Prefab> enemyTemplate(const std::string& name) const {
        for (const char* folder : game::kMonsterFolders)
            if (auto p = world->resources().load<engine::Prefab>(folder, name)) return p;
        return world->resources().load<engine::Prefab>(game::kBossFolder, name);
    }
    // A template placed on the mesh near `at`; it has its first frame on the next step.
    game::EnemyController& spawn(const std::string& name, vec3 at) {
        auto prefab = enemyTemplate(name);
        EXPECT_NE(prefab, nullptr) << name;
        const auto onMesh = nav().samplePosition(at, 2.0f);
        EXPECT_TRUE(onMesh.has_value());
        GameObject& o = world->instantiate(*prefab, onMesh.value_or(at), glm::quat(1, 0, 0, 0));
        return *o.getComponent<game::EnemyController>();
    }
    // Keeps the hero from fighting back, for cases about what enemies do on their own.
    void heroHoldsStill() { hero->setEnabled(false); }
    GameObject& heroObject() { return hero->gameObject(); }
    vec3 heroPos() { return heroObject().transform().position(); }
    // Moves the hero at once (its agent follows the transform).
    void putHero(vec3 at) {
        const auto onMesh = nav().samplePosition(at, 2.0f);
        ASSERT_TRUE(onMesh.has_value());
        hero->agent->warp(*onMesh);
        heroObject().transform().setPosition(*onMesh);
    }

    game::PlayerController* hero = nullptr;
};

// A seed whose first draw from 1 to `n` is `value`.
inline std::uint64_t seedForFirstDraw(int n, int value) {
    for (std::uint64_t s = 1; s < 1000000; ++s) {
        engine::Random r(s);
        if (r.intInclusive(1, n) == value) return s;
    }
    ADD_FAILURE() << "no seed draws " << value;
    return 1;
}

}  // namespace enemytest
