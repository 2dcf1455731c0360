#pragma once
// The forest battlefield spawner: when the battle scene starts it creates the
// hero, refreshes the equipment grid so the new hero wears its sword and
// shield, and populates the field for the chosen level: fifty placement
// attempts at random mesh points with enemies of the level's grade, or the
// boss alone for "100". It does nothing after start-up.

#include <memory>
#include <optional>
#include <string_view>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"

namespace game {

class DataManager;

// Placement attempts of a regular level, and the rectangle they are drawn in (world x, z).
inline constexpr int kEnemyAttempts = 50;
inline constexpr float kSpawnMinX = -40.0f;
inline constexpr float kSpawnMaxX = 40.0f;
inline constexpr float kSpawnMinZ = -30.0f;
inline constexpr float kSpawnMaxZ = 40.0f;
// How far from a drawn point the mesh may be for the attempt to place an enemy.
inline constexpr float kSpawnSampleDistance = 5.0f;
// Templates of an array that are ever used.
inline constexpr int kTemplatesPerGrade = 5;

// The enemy grade of a level text, matched exactly ("1" and "10" are grade 1,
// "90" grade 5); none for "100" and for any other text.
std::optional<int> GradeOfLevel(std::string_view level);

class Environment_森林 : public engine::Component {
public:
    // All authored with the scene.
    engine::Ref<engine::GameObject> playerTf;  // hero spawn point and parent
    std::shared_ptr<engine::Prefab> playerPrefab;
    engine::Ref<engine::GameObject> bossTf;  // boss spawn point and parent
    std::shared_ptr<engine::Prefab> bossPrefab;
    engine::Ref<engine::GameObject> enemyTf;  // parent of the regular enemies

    // The hero, the equipment refresh, then the level's enemies or the boss.
    void Start() override;

    // One placement attempt: a random point of the rectangle snapped onto the mesh, or nothing.
    void CreateEnemy(const std::shared_ptr<engine::Prefab>& tempPrefab, engine::GameObject* tempTf, int tempPriority);
    // The boss at its spawn point.
    void CreateBoss();
};

}  // namespace game
