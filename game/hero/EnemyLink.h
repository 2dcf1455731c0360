#pragma once
// The enemy behaviour as the hero sees it: an EnemyController on every enemy
// object, whose death flag `isDeath` and stat list `listDataEnemy` the hero
// reads. While the enemy behaviour is not in the tree, a stand-in with just
// those members (and the authored ones the hero's tests set) takes its place.

#include <memory>
#include <vector>

#if __has_include("enemies/EnemyController.h")
#include "enemies/EnemyController.h"
#else
#include "data/Records.h"
#include "engine/Component.h"

namespace game {

class EnemyController : public engine::Component {
public:
    bool isDeath = false;
    std::vector<std::shared_ptr<DataEnemy>> listDataEnemy;
    // Authored statistics; the record is made from them on the first frame.
    int maxHp = 100;
    int currentHp = 100;
    int attack = 5;
    int defence = 2;
    float attackSpeed = 1.0f;
    float attackDistance = 1.5f;
    int criticalChance = 0;
    bool isCritical = false;
    int exp = 1;
    float sightRadius = 10.0f;
    bool isGurd = false;

    void Start() override {
        listDataEnemy.push_back(std::make_shared<DataEnemy>(maxHp, currentHp, attack, defence, attackSpeed,
                                                            attackDistance, criticalChance, isCritical, exp));
    }
    void Update() override {
        if (!listDataEnemy.empty() && listDataEnemy.front()->CurrentHp() <= 0) isDeath = true;
    }
};

}  // namespace game
#endif

namespace game {

// The enemy's live record (the first of its list), or nullptr.
inline DataEnemy* enemyRecord(EnemyController& enemy) {
    return enemy.listDataEnemy.empty() ? nullptr : enemy.listDataEnemy.front().get();
}

}  // namespace game
