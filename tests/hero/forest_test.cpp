// The hero in the real forest battle: dressed by the equipment refresh, it
// walks to an enemy of level 1, kills it and earns its experience; enemies
// fight back through the same formula.
#include <limits>

#include "HeroFixture.h"

namespace herotest {
namespace {

class Forest : public testsupport::GameWorldTest {
protected:
    void SetUp() override {
        openWorld("hero");
        world->loadSceneNow(game::kHomeScene);
        game::DataManager& dm = *game::DataManager::Instance;
        // Wear the starting sword: the backpack's first slot goes to the sword slot.
        std::swap(dm.listDataEquip[0], dm.listDataKnapsack[0]);
        game::GameManager::Instance->currentEnemyLevel = "1";
        world->loadScene(game::kBattleScene);
        world->step(kDt);
        world->step(kDt);
        GameObject* h = world->findWithTag("Player");
        ASSERT_NE(h, nullptr);
        hero = h->getComponent<game::PlayerController>();
    }
    GameObject* nearestEnemy() {
        GameObject* best = nullptr;
        float bestD = std::numeric_limits<float>::max();
        const vec3 at = hero->transform().position();
        for (GameObject* e : world->findAllWithTag("Enemy")) {
            const float d = glm::distance(e->transform().position(), at);
            if (d < bestD) bestD = d, best = e;
        }
        return best;
    }

    game::PlayerController* hero = nullptr;
};

TEST_F(Forest, TheHeroWearsItsSwordKillsAnEnemyAndEarnsItsExperience) {
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(hero->weaponTf->transform().childCount(), 1u);
    EXPECT_EQ(hero->weaponTf->transform().child(0)->gameObject().name(), "SwordStar1");
    game::DataPlayer& me = *game::DataManager::Instance->listDataPlayer.at(0);
    EXPECT_EQ(me.CurrentAttack(), 15) << "the sword's bonus";

    GameObject* foe = nearestEnemy();
    ASSERT_NE(foe, nullptr);
    const engine::Ref<GameObject> target(foe);
    game::EnemyController& enemy = *foe->getComponent<game::EnemyController>();
    ASSERT_EQ(enemy.Record()->MaxHp(), 50);
    hero->MoveAndAttackForEnemy(foe);
    bool dead = false;
    for (int i = 0; i < 60 * 60 && !dead; ++i) {
        world->step(kDt);
        dead = !target || target->getComponent<game::EnemyController>()->isDeath;
        if (game::GameManager::Instance->isDeath) break;
    }
    ASSERT_TRUE(dead) << "killed within a minute";
    EXPECT_FALSE(game::GameManager::Instance->isDeath);
    EXPECT_EQ(me.CurrentExp(), 1) << "a level-1 enemy is worth 1";
    EXPECT_EQ(me.Level(), 1);
}

}  // namespace
}  // namespace herotest
