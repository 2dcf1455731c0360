#pragma once
// What a data manager's save would hold, list by list, for comparing runs
// and files without decrypting anything.

#include <array>
#include <string>

#include "data/DataManager.h"
#include "data/JsonForm.h"

namespace testsupport {

// The JSON text of the seven lists, in the order of game::kSaveFileNames:
// Player, Shop, Knapsack, Equip, Action, QiangHua (强化), DaZao (打造).
inline std::array<std::string, 7> saveTexts(const game::DataManager& d) {
    return {game::ToJsonArray(d.listDataPlayer),   game::ToJsonArray(d.listDataShop),
            game::ToJsonArray(d.listDataKnapsack), game::ToJsonArray(d.listDataEquip),
            game::ToJsonArray(d.listDataAction),   game::ToJsonArray(d.listData强化),
            game::ToJsonArray(d.listData打造)};
}

}  // namespace testsupport
