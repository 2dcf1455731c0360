/*
 * Once per frame, at its end, compares the hero's level and the death flag with the values stored
 * the frame before, turns the changes into counts, and builds the report's JSON from the totals.
 */
#include "enemies/BattleStats.h"

#include "data/DataManager.h"
#include "flow/GameManager.h"

namespace game {

BattleStats::BattleStats(engine::World& world) : world_(world) {
    systemId_ =
        world_.addSystem(engine::Phase::EndOfFrame, engine::SystemOrder::kGameWatch, [this](float) { watchHero(); });
}

// The registered lambda holds this object's address, so it must be gone before the object is.
BattleStats::~BattleStats() { world_.removeSystem(systemId_); }

void BattleStats::watchHero() {
    if (const DataManager* dm = DataManager::Instance.get())
        if (const DataPlayer* hero = dm->Hero()) {
            // A level only rises by levelling; a lower one is a new data manager, not a loss.
            if (lastLevel_ >= 0 && hero->Level() > lastLevel_) levelUps += hero->Level() - lastLevel_;
            // Stored after a drop too, making the lower level the new base: levels 3, 5, 1, 2 add
            // 0, 2, 0, 1.
            lastLevel_ = hero->Level();
        }
    const GameManager* gm = GameManager::Instance.get();
    const bool dead = gm && gm->isDeath;
    // Only the change from off to on counts, so a flag held for many frames is one death.
    if (dead && !wasDead_) heroDeaths += 1;
    wasDead_ = dead;
}

nlohmann::json BattleReportSection(const BattleStats& stats) {
    // Starting as an array makes a run without enemies report [] instead of null.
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
