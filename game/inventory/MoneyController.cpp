/*
 * Changes the gold of the first player record, keeps the run's earned and spent totals in step,
 * and redraws the figure. Start and Refresh both end in the same redraw, which leaves the text
 * alone while there is no player record.
 */
#include "inventory/MoneyController.h"

#include <string>

#include "data/DataManager.h"
#include "data/Gold.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "flow/RunStats.h"

namespace game {

void MoneyController::Start() {
    textMoney = gameObject().getComponent<engine::ui::Text>();
    show();
}

void MoneyController::Refresh(std::string_view type, int tempNum) {
    DataManager* dm = DataManager::Instance.get();
    if (dm && !dm->listDataPlayer.empty()) {
        DataPlayer& hero = *dm->listDataPlayer[0];
        RunStats& stats = world().service<RunStats>();
        if (type == "Add") {
            AddGold(hero, tempNum);
            stats.goldEarned += tempNum;
        } else if (type == "Subtract") {
            // Widened before the sign is flipped, since negating the smallest int would overflow.
            AddGold(hero, -std::int64_t(tempNum));
            stats.goldSpent += tempNum;
        }
    }
    show();
}

void MoneyController::show() {
    DataManager* dm = DataManager::Instance.get();
    if (!dm || dm->listDataPlayer.empty()) return;
    if (auto* t = textMoney.get()) t->text = std::to_string(dm->listDataPlayer[0]->Money());
}

}  // namespace game
