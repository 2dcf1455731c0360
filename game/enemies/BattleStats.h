#pragma once
// Counters of the battles of one run, for the "battle" section of the
// --report file. A world service, so every test gets a fresh one.
//
// Who bumps what (nothing outside the battlefield needs to):
//   - the battlefield spawner: level, placementAttempts (every try, placed or not);
//   - each enemy: its entry in `enemies` once its level scaling is done,
//     kills and expGained (its record's experience, which the killing blow
//     gives the hero) when it enters its death state, and
//     dropNone/dropChest/dropBottle when it rolls its drop;
//   - each drop: its grade in dropGrades when it knows its item, pickups when
//     the hero walks into it;
//   - the service itself, at the end of every frame: levelUps from the hero
//     record's level, heroDeaths when the game manager's death flag comes on.
// Counters add up over the run; `level` is the level of the last battle.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/World.h"

namespace game {

class BattleStats : public engine::Service {
public:
    explicit BattleStats(engine::World& world);
    ~BattleStats() override;
    BattleStats(const BattleStats&) = delete;
    BattleStats& operator=(const BattleStats&) = delete;

    // One enemy as it stands after its level scaling.
    struct Enemy {
        std::string templateName;  // the template it was made from ("GoblinStar1")
        int star = 0;              // 0 for the boss
        int priority = 0;          // navigation avoidance priority
        int maxHp = 0;
        int attack = 0;
        int defence = 0;
        int exp = 0;
        int criticalChance = 0;
    };

    std::string level;  // the level text of the last battle
    std::int64_t placementAttempts = 0;
    std::vector<Enemy> enemies;
    std::int64_t kills = 0;
    std::int64_t expGained = 0;
    std::int64_t levelUps = 0;
    std::int64_t heroDeaths = 0;
    std::int64_t dropNone = 0;
    std::int64_t dropChest = 0;
    std::int64_t dropBottle = 0;
    std::vector<int> dropGrades;  // grade of each dropped item, in the order they were rolled
    std::int64_t pickups = 0;

private:
    // Level-ups and deaths of the hero since the last frame.
    void watchHero();

    engine::World& world_;
    std::uint32_t systemId_ = 0;
    int lastLevel_ = -1;  // the hero's level at the last look; -1 before the first
    bool wasDead_ = false;
};

// {"level", "placementAttempts", "enemies": [...], "kills", "expGained",
// "levelUps", "heroDeaths", "drops": {"none", "chest", "bottle"},
// "dropGrades", "pickups"}.
nlohmann::json BattleReportSection(const BattleStats& stats);

}  // namespace game
