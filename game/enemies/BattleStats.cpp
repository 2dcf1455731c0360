#include "enemies/BattleStats.h"

namespace game {

nlohmann::json BattleReportSection(const BattleStats& stats) {
    nlohmann::json enemies = nlohmann::json::array();
    for (const BattleStats::Enemy& e : stats.enemies)
        enemies.push_back({{"template", e.templateName},
                           {"star", e.star},
                           {"priority", e.priority},
                           {"maxHp", e.maxHp},
                           {"attack", e.attack},
                           {"defence", e.defence},
                           {"exp", e.exp},
                           {"criticalChance", e.criticalChance}});
    return {{"level", stats.level},
            {"placementAttempts", stats.placementAttempts},
            {"enemies", std::move(enemies)},
            {"kills", stats.kills},
            {"expGained", stats.expGained},
            {"levelUps", stats.levelUps},
            {"heroDeaths", stats.heroDeaths},
            {"drops", {{"none", stats.dropNone}, {"chest", stats.dropChest}, {"bottle", stats.dropBottle}}},
            {"dropGrades", stats.dropGrades},
            {"pickups", stats.pickups}};
}

}  // namespace game
