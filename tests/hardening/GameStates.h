#pragma once
// Distinct game states to save: state k gives each of the seven lists
// contents of its own. Shared by the tests and the save-loop helper process.

#include <cstddef>
#include <memory>

#include "data/DataManager.h"

namespace hardening {

// Gives every one of the seven lists contents that belong to state k alone
// (on top of a new game, whatever the lists held before).
inline void ApplyState(game::DataManager& d, int k) {
    d.InitData();
    auto item = [&](const game::ItemList& list, int i) { return list[static_cast<std::size_t>(i) % list.size()]; };
    auto slot = [](std::shared_ptr<game::DataItem> it, int count) {
        auto copy = std::make_shared<game::DataItem>(*it);
        return std::make_shared<game::DataSlot>(copy, count);
    };
    game::DataPlayer& hero = *d.Hero();
    hero.SetMoney(1000 + k);
    hero.SetLevel(1 + k % 100);
    hero.SetCurrentExp(k);
    d.listDataShop[static_cast<std::size_t>(k) % 30] = slot(item(d.listDataStar2, k), 1 + k % 7);
    d.listDataKnapsack[2 + static_cast<std::size_t>(k) % 28] = slot(item(d.listDataStar3, k), 1);
    d.listDataKnapsack[1]->SetCount(20 + k);
    d.listDataEquip[0] = slot(d.listDataStar4[0], 1);
    d.listDataEquip[0]->DataItem()->SetLevel(1 + k);
    d.listDataAction[static_cast<std::size_t>(k) % 5] = slot(item(d.listDataBlood, k), 1 + k);
    d.listData强化[0] = slot(item(d.listDataStar5, k), 1);
    d.listData强化[0]->DataItem()->SetCriticalChance(k);
    d.listData打造[0] = slot(item(d.listDataStar1, k), 1);
    d.listData打造[0]->DataItem()->SetValue(500 + k);
}

}  // namespace hardening
