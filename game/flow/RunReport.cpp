/*
 * Gathers the state of a run into one JSON object, with the data manager's sections merged in at
 * the top level and the other values under their own keys.
 */
#include "flow/RunReport.h"

#include "data/DataManager.h"
#include "data/DataReport.h"
#include "enemies/BattleStats.h"
#include "flow/RunStats.h"

namespace game {

nlohmann::json buildRunReport(engine::World& world) {
    nlohmann::json report = nlohmann::json::object();
    // Without a data manager these sections are absent and the rest is still reported.
    if (DataManager* dm = DataManager::Instance.get()) report.update(DataReportSections(*dm));
    const RunStats& stats = world.service<RunStats>();
    report["shop"] = {{"sales", stats.sales}, {"goldEarned", stats.goldEarned}, {"goldSpent", stats.goldSpent}};
    report["battle"] = BattleReportSection(world.service<BattleStats>());
    report["scene"] = world.activeScene();
    report["frames"] = world.time().frame;
    return report;
}

}  // namespace game
