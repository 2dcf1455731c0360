// The hero's equipment-derived attributes, and gold that never wraps.
#include <gtest/gtest.h>

#include <climits>

#include "DataFixture.h"
#include "data/Attributes.h"
#include "data/Gold.h"

namespace {

using game::DataItem;
using game::DataPlayer;

// The two figures of an item that vary between rows. A pair of zeros makes the test put an empty
// slot there, so a row cannot describe a worn item that has neither figure.
struct Worn {
    int attribute;
    int critical;
};

// One row: the hero's inputs and worn items first, then the five expected results. Rows are filled
// by position, so the field order matters, and entries left out of `equip` become {0,0}, that is,
// empty slots.
struct Case {
    const char* what;
    int baseHp, baseAttack, baseDefence, currentHp;
    Worn equip[6];  // sword, gloves, shield, armour, helmet, boots; {0,0} = empty
    const char* mode;
    int maxHp, hp, attack, defence, critical;
};

class UpdateAttribute : public datatest::DataWorld {};

TEST_F(UpdateAttribute, DerivesFromBaseValuesAndWornItems) {
    const char* restore = "恢复当前血量";
    const char* keep = "保持当前血量";
    // Take "critical 12+11+9 capped": the chances add up to 32 and are cut to 30, attack is
    // 10+5=15, defence 6+3=9 and maximum HP 50+25=75, while the current HP stays 50 because the
    // mode keeps it. Keeping applies even above the maximum, as with 75 of 50 once the helmet is
    // off. The cap works upwards only, so -5 stays -5.
    const Case cases[] = {
        {"nothing worn", 50, 10, 6, 50, {}, keep, 50, 50, 10, 6, 0},
        {"sword and gloves", 50, 10, 6, 50, {{5, 0}, {5, 0}}, keep, 50, 50, 20, 6, 0},
        {"shield and armour", 50, 10, 6, 50, {{}, {}, {3, 0}, {3, 0}}, keep, 50, 50, 10, 12, 0},
        {"helmet and boots, restore", 100, 10, 6, 40, {{}, {}, {}, {}, {25, 0}, {25, 0}}, restore, 150, 150, 10, 6, 0},
        {"helmet and boots, keep", 100, 10, 6, 40, {{}, {}, {}, {}, {25, 0}, {25, 0}}, keep, 150, 40, 10, 6, 0},
        {"helmet off keeps a higher current", 50, 10, 6, 75, {}, keep, 50, 75, 10, 6, 0},
        {"any other mode text keeps", 50, 10, 6, 20, {}, "", 50, 20, 10, 6, 0},
        {"critical 12+11+9 capped", 50, 10, 6, 50, {{5, 12}, {}, {3, 11}, {}, {}, {25, 9}}, keep, 75, 50, 15, 9, 30},
        {"critical 12+11", 50, 10, 6, 50, {{5, 12}, {5, 11}}, keep, 50, 50, 20, 6, 23},
        {"critical exactly 30", 50, 10, 6, 50, {{0, 15}, {0, 15}}, keep, 50, 50, 10, 6, 30},
        {"critical 29", 50, 10, 6, 50, {{0, 15}, {0, 14}}, keep, 50, 50, 10, 6, 29},
        {"negative critical stays", 50, 10, 6, 50, {{0, -5}}, keep, 50, 50, 10, 6, -5},
        {"sums saturate",
         INT_MAX,
         INT_MIN,
         0,
         1,
         {{-1, 0}, {-1, 0}, {}, {}, {25, 0}, {25, 0}},
         restore,
         INT_MAX,
         INT_MAX,
         INT_MIN,
         0,
         0},
    };
    // One manager serves all rows, so each row has to write every input again, all six slots
    // included, or the previous row's equipment would leak into it.
    game::DataManager& d = Start();
    for (const Case& c : cases) {
        DataPlayer& hero = *d.Hero();
        hero.SetBaseHp(c.baseHp), hero.SetBaseAttack(c.baseAttack), hero.SetBaseDefence(c.baseDefence);
        hero.SetCurrentHp(c.currentHp);
        hero.SetCriticalChance(99);  // the hero has no critical chance of its own
        for (std::size_t i = 0; i < 6; ++i) {
            const Worn w = c.equip[i];
            // Every item has the same name and type "X", so it is the slot's position, not the
            // item, that decides which figure its attribute raises.
            auto item = std::make_shared<DataItem>("X", "X", 0, 1, w.attribute, w.critical, 1, false, 1);
            // An empty slot's placeholder counts as zero; a worn item counts whatever the slot's count.
            d.listDataEquip[i] =
                (w.attribute || w.critical) ? std::make_shared<game::DataSlot>(item, 0) : game::MakeEmptySlot();
        }
        d.UpdateAttribute(c.mode);
        EXPECT_EQ(hero.MaxHp(), c.maxHp) << c.what;
        EXPECT_EQ(hero.CurrentHp(), c.hp) << c.what;
        EXPECT_EQ(hero.CurrentAttack(), c.attack) << c.what;
        EXPECT_EQ(hero.CurrentDefence(), c.defence) << c.what;
        EXPECT_EQ(hero.CriticalChance(), c.critical) << c.what;
    }
}

// Calls the function directly with a list of two instead of six: a slot without an item and a null
// slot. The hero's current figures start at zero, so the expected 50, 10 and 6 can only come from
// the base values.
TEST(ApplyEquipmentAttributes, MissingSlotsAndItemsCountZero) {
    DataPlayer hero(0, 0, 50, 0, 10, 0, 6, 0.8, 2.0, 0, false, 1, 10, 0, 0);
    std::vector<std::shared_ptr<game::DataSlot>> equip{std::make_shared<game::DataSlot>(nullptr, 1), nullptr};
    game::ApplyEquipmentAttributes(hero, equip, game::kRestoreCurrentHp);
    EXPECT_EQ(hero.MaxHp(), 50);
    EXPECT_EQ(hero.CurrentHp(), 50);
    EXPECT_EQ(hero.CurrentAttack(), 10);
    EXPECT_EQ(hero.CurrentDefence(), 6);
}

TEST(Gold, AddsWithoutWrapping) {
    struct Case {
        int money;
        std::int64_t amount;
        int result;
    };
    // The amount is 64 bits wide, so it can exceed the range of the hero's gold by itself. The
    // rows meet the upper limit exactly (INT_MAX-5 plus 5) and pass it by one (plus 6), and do the
    // same kind of overrun downwards.
    const Case cases[] = {
        {10, 5, 15},
        {INT_MAX - 5, 5, INT_MAX},
        {INT_MAX - 5, 6, INT_MAX},
        {INT_MAX, INT_MAX, INT_MAX},
        {0, INT64_MAX, INT_MAX},
        {100, -30, 70},
        {INT_MIN, -1, INT_MIN},
        {5, INT64_MIN, INT_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(game::AddGoldSaturating(c.money, c.amount), c.result) << c.money;
    DataPlayer hero;
    hero.SetMoney(INT_MAX - 1);
    // The same limit through the hero's own field: INT_MAX-1 plus 80 stops at INT_MAX.
    game::AddGold(hero, 80);
    EXPECT_EQ(hero.Money(), INT_MAX);
}

}  // namespace
