/*
 * Sets up the battlefield once, at scene start: hero first, then the equipment refresh, then the
 * enemies. The level text held by GameManager is copied to BattleStats and then either selects the
 * boss or is turned into a grade, which selects one of DataManager's template arrays. Each regular
 * enemy is a separate attempt that may come to nothing, so the field can hold fewer enemies than
 * there were attempts.
 */
#include "enemies/Environment_森林.h"

#include "data/DataManager.h"
#include "enemies/BattleStats.h"
#include "enemies/EnemyController.h"
#include "engine/World.h"
#include "engine/nav/NavMesh.h"
#include "flow/GameManager.h"
#include "inventory/Container.h"
#include "inventory/InventoryManager.h"

namespace game {

namespace {

const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);
// The mesh query takes a bit mask of areas, so the area's index is shifted to its bit.
constexpr int kWalkableMask = 1 << engine::kNavWalkableArea;

// The pointer leads into the DataManager passed in and is good only as long as that object lives.
// Start dereferences it unchecked, which holds because GradeOfLevel yields only 1 to 5; a new
// grade in that table needs a case here too.
const PrefabList* gradeArray(const DataManager& dm, int grade) {
    switch (grade) {
        case 1: return &dm.arrayEnemyStar1;
        case 2: return &dm.arrayEnemyStar2;
        case 3: return &dm.arrayEnemyStar3;
        case 4: return &dm.arrayEnemyStar4;
        case 5: return &dm.arrayEnemyStar5;
        default: return nullptr;
    }
}

}  // namespace

std::optional<int> GradeOfLevel(std::string_view level) {
    struct Row {
        std::string_view level;
        int grade;
    };
    // Texts are compared whole, so "25" or "010" finds no row, and Start then places no regular
    // enemies.
    static constexpr Row kTable[] = {{"1", 1},  {"10", 1}, {"20", 2}, {"30", 2}, {"40", 3},
                                     {"50", 3}, {"60", 4}, {"70", 4}, {"80", 5}, {"90", 5}};
    for (const Row& row : kTable)
        if (row.level == level) return row.grade;
    return std::nullopt;
}

void Environment_森林::Start() {
    engine::World& w = world();
    // 1. The hero, at its spawn point and under it.
    if (engine::GameObject* spawn = playerTf.get(); spawn && playerPrefab)
        w.instantiate(*playerPrefab, spawn->transform().position(), kIdentity, &spawn->transform());
    // 2. Dress the new hero from the equipment slots.
    if (InventoryManager* inventory = InventoryManager::Instance.get())
        if (Container* equip = inventory->equipContainer.get()) equip->RefreshSlot();

    // 3. The level.
    const GameManager* gm = GameManager::Instance.get();
    // Without a GameManager the level is empty text, which has no grade.
    const std::string level = gm ? gm->currentEnemyLevel : std::string();
    BattleStats& stats = w.service<BattleStats>();
    // Recorded before the early returns below, so the statistics carry the level even when nothing
    // is spawned.
    stats.level = level;
    if (level == kBossLevel) {
        CreateBoss();
        return;
    }
    const std::optional<int> grade = GradeOfLevel(level);
    const DataManager* dm = DataManager::Instance.get();
    if (!grade || !dm) return;
    const PrefabList& templates = *gradeArray(*dm, *grade);
    // An empty array has to stop here, because last would become -1 and the draw would have no
    // valid range. With three templates last is 2, with eight it is 4.
    if (templates.empty()) {
        w.log().warning("Environment_森林: no enemy templates for grade " + std::to_string(*grade));
        return;
    }
    // Only the first five templates are used; a shorter array draws among what it has.
    const int last = static_cast<int>(std::min<std::size_t>(templates.size(), kTemplatesPerGrade)) - 1;
    // The counter doubles as the enemy's priority, so placed enemies get distinct values from 0 to
    // 49, with gaps where an attempt failed.
    for (int p = 0; p < kEnemyAttempts; ++p) {
        const int i = w.random().intInclusive(0, last);
        CreateEnemy(templates[static_cast<std::size_t>(i)], enemyTf.get(), p);
    }
}

void Environment_森林::CreateEnemy(const std::shared_ptr<engine::Prefab>& tempPrefab, engine::GameObject* tempTf,
                                   int tempPriority) {
    engine::World& w = world();
    // Counted before the point is sampled, so failed attempts are included.
    w.service<BattleStats>().placementAttempts += 1;
    const float x = w.random().floatInclusive(kSpawnMinX, kSpawnMaxX);
    const float z = w.random().floatInclusive(kSpawnMinZ, kSpawnMaxZ);
    // A world without a mesh gives no point, the same outcome as a point too far from the mesh.
    const engine::NavMesh* nav = w.findService<engine::NavMesh>();
    const std::optional<glm::vec3> point =
        nav ? nav->samplePosition({x, 0.0f, z}, kSpawnSampleDistance, kWalkableMask) : std::nullopt;
    // No mesh near the point: this attempt places nothing, and there is no retry.
    if (!point || !tempPrefab) return;
    engine::GameObject& enemy = w.instantiate(*tempPrefab, *point, kIdentity, tempTf ? &tempTf->transform() : nullptr);
    if (EnemyController* controller = enemy.getComponent<EnemyController>()) controller->SetAgent(tempPriority);
}

void Environment_森林::CreateBoss() {
    // The boss stands exactly at its marker: no mesh sampling, no placement attempt counted and no
    // priority handed out.
    engine::GameObject* spawn = bossTf.get();
    if (!spawn || !bossPrefab) return;
    world().instantiate(*bossPrefab, spawn->transform().position(), kIdentity, &spawn->transform());
}

}  // namespace game
