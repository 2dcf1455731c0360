#pragma once
// The enemies' authored content: five templates per star grade under the
// resource folders "Monster/star1" to "Monster/star5" (the data manager loads
// them into its enemy arrays), and the boss under "Monster/boss". Every
// template is built from one row of the tuning table (EnemyTable.h): a
// low-poly model with named parts, the tag "Enemy" and a box collider, a
// navigation agent, an animation graph, the behaviour (EnemyController, or
// GruntController for the kickers), and the children "Canvas_HealthBar",
// "Canvas_Damage" and "HitPoint". The drop templates come with them.

#include <memory>
#include <string_view>

#include "content/EnemyTable.h"
#include "engine/Resources.h"
#include "engine/World.h"

namespace game {

inline constexpr const char* kMonsterFolders[] = {"Monster/star1", "Monster/star2", "Monster/star3", "Monster/star4",
                                                  "Monster/star5"};
inline constexpr const char* kBossFolder = "Monster/boss";
inline constexpr const char* kBossTemplate = "Boss";

// Registers every enemy and drop template (once per world). Call before the
// data manager wakes: it loads the "Monster/star" folders then.
void registerEnemyContent(engine::World& world);

// The boss template, for the battlefield spawner.
std::shared_ptr<engine::Prefab> bossTemplate(engine::World& world);

// The tuning row of a template by its name, or nullptr.
const EnemyTuning* enemyTuning(std::string_view name);

}  // namespace game
