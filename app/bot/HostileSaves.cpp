#include "bot/HostileSaves.h"

#include <cstdint>
#include <limits>
#include <memory>

#include "data/Attributes.h"
#include "data/Catalogue.h"
#include "data/DataManager.h"
#include "engine/World.h"

namespace app::bot {
namespace {

using game::DataItem;
using game::DataSlot;

constexpr int kMax = std::numeric_limits<std::int32_t>::max();
constexpr int kMin = std::numeric_limits<std::int32_t>::min();

struct Item {
    const char* type;
    int star;  // of the name ("SwordStar5"): the icon and model it shows
    int value, level, attribute, critical, amount, stars;
    bool stackable;
};

std::shared_ptr<DataSlot> slot(const Item& i, int count) {
    auto item = std::make_shared<DataItem>(i.type, game::ItemName(i.type, i.star), i.value, i.level, i.attribute,
                                           i.critical, i.amount, i.stackable, i.stars);
    return std::make_shared<DataSlot>(std::move(item), count);
}

}  // namespace

bool writeHostileSaves(const std::string& dataDir) {
    engine::World world;
    world.setDataDirectory(dataDir);
    auto& dm = world.create("DataManager").addComponent<game::DataManager>();
    if (!dm.SavesEnabled()) return false;

    // Worn: every pair of bonuses adds up past 2^31, so that base values of
    // -2^31 (from a level below 1) still leave the hero fit to fight.
    dm.listDataEquip = {
        slot({"Sword", 5, kMax, kMax, kMax, kMax, 1, kMax, false}, 1),   // at its level cap: nothing to do
        slot({"Glove", 5, kMax, kMax - 1, kMax, 0, 1, kMax, false}, 1),  // one enhancement left, at 2^31 - 2 gold
        slot({"Shield", 1, kMax, 1, kMax, 0, 1, 1, false}, 1),
        slot({"Armor", 1, kMax, kMin, kMax, 0, 1, kMin, false}, 1),  // a cap of -2^31 levels
        slot({"Helmet", 1, kMax, 1, kMax, 0, 1, 1, false}, 1),
        slot({"Boot", 1, kMax, 1, kMax, 0, 1, 1, false}, 1),
    };
    const Item potion1{game::kPotionType, 1, kMax, 0, kMax, 0, kMax, 1, true};
    for (auto& s : dm.listDataKnapsack) s = game::MakeEmptySlot();
    // Better than the worn shield only by its critical chance.
    dm.listDataKnapsack[0] = slot({"Shield", 5, kMax, 1, kMax, kMax, 1, 5, false}, 1);
    dm.listDataKnapsack[1] = slot(potion1, kMax - 1);
    dm.listDataKnapsack[2] = slot(potion1, kMax);  // the two stacks cannot join
    dm.listDataKnapsack[3] = slot({"Helmet", 2, kMax, kMin, kMin, kMin, 1, kMin, false}, 1);
    dm.listDataKnapsack[4] = slot({"Axe", 3, kMax, 0, 0, 0, kMax, kMax, false}, 1);
    for (auto& s : dm.listDataAction) s = game::MakeEmptySlot();
    dm.listDataAction[0] = slot({game::kPotionType, 2, kMax, 0, kMax, 0, kMax, 2, true}, kMax);
    dm.listDataAction[1] = slot(potion1, 50);
    for (auto& s : dm.listDataShop) s = game::MakeEmptySlot();
    dm.listDataShop[0] = slot({game::kPotionType, 3, kMax, 0, kMax, 0, kMax, 3, true}, kMax);
    dm.listDataShop[1] = slot({"Sword", 2, kMax, 1, 15, 0, 1, 2, false}, kMax);  // a stack of swords
    dm.listDataShop[2] = slot(potion1, kMin);
    dm.listData打造[0] = slot({"Boot", 4, kMax, 1, kMax, kMax - 3, 1, kMax, false}, 1);  // forged for 2^31 - 1 gold

    game::DataPlayer& hero = *dm.Hero();
    hero.SetLevel(kMin);
    hero.SetCurrentExp(kMax);
    hero.SetUpgradeNeedExp(kMax);  // the first kill levels up
    hero.SetBaseHp(kMax);
    hero.SetBaseAttack(kMax);
    hero.SetBaseDefence(kMax);
    hero.SetMoney(kMax);
    hero.SetCurrentHp(kMax);
    game::ApplyEquipmentAttributes(hero, dm.listDataEquip, game::kKeepCurrentHp);
    return dm.SaveAll();
}

}  // namespace app::bot
