#pragma once
// The enemy behaviour as the hero sees it: an EnemyController on every enemy
// object, whose death flag `isDeath` and stat list `listDataEnemy` the hero reads.

#include "enemies/EnemyController.h"

namespace game {

// The enemy's live record (the first of its list), or nullptr.
inline DataEnemy* enemyRecord(EnemyController& enemy) { return enemy.Record(); }

}  // namespace game
