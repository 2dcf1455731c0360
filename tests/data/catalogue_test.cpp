// The item catalogue and the new-game state built by InitData.
#include <gtest/gtest.h>

#include <set>

#include "DataFixture.h"
#include "data/Catalogue.h"

namespace {

using datatest::DataWorld;
using game::DataItem;

// Each test gets its own fixture with a fresh data directory, so Start() finds no save files and
// the lists hold the new-game state. Tests may therefore change records freely without affecting
// one another.
class NewGame : public DataWorld {};

// What every catalogue record must hold, written out independently of the code's tables.
struct Expected {
    // Both texts are borrowed pointers; whoever builds a row must keep the strings alive until
    // ExpectItem returns.
    const char* name;
    const char* type;
    int value, level, attribute, amount, star;
    bool stackable;
};

// Compares a record field by field and adds the expected name to the messages, since the calls
// come from loops. Critical chance has no column in Expected because it must be 0 for every
// catalogue record.
void ExpectItem(const DataItem& item, const Expected& e) {
    EXPECT_EQ(item.Name(), e.name);
    EXPECT_EQ(item.Type(), e.type) << e.name;
    EXPECT_EQ(item.Value(), e.value) << e.name;
    EXPECT_EQ(item.Level(), e.level) << e.name;
    EXPECT_EQ(item.Attribute(), e.attribute) << e.name;
    EXPECT_EQ(item.CriticalChance(), 0) << e.name;
    EXPECT_EQ(item.Amount(), e.amount) << e.name;
    EXPECT_EQ(item.IsStackable(), e.stackable) << e.name;
    EXPECT_EQ(item.Star(), e.star) << e.name;
}

TEST_F(NewGame, CatalogueHoldsFivePotionsAndFiftyPiecesOfEquipment) {
    game::DataManager& d = Start();
    const Expected potions[] = {
        {"BloodBottleStar1", "BloodBottle", 5, 0, 10, 1, 1, true},
        {"BloodBottleStar2", "BloodBottle", 10, 0, 30, 1, 2, true},
        {"BloodBottleStar3", "BloodBottle", 20, 0, 50, 1, 3, true},
        {"BloodBottleStar4", "BloodBottle", 40, 0, 70, 1, 4, true},
        {"BloodBottleStar5", "BloodBottle", 80, 0, 100, 1, 5, true},
    };
    ASSERT_EQ(d.listDataBlood.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) ExpectItem(*d.listDataBlood[i], potions[i]);

    // The position in this array is also the position inside each star list and in `attributes`,
    // so reordering one means reordering all.
    const char* const kinds[] = {"Sword", "Glove", "Shield", "Armor",  "Helmet",
                                 "Boot",  "Axe",   "Bow",    "Hammer", "Staff"};
    // The attribute depends on the kind alone and the value on the star alone. For star 3 and k =
    // 4 this gives "HelmetStar3" with attribute 25 and value values[2] = 50.
    const int attributes[] = {5, 5, 3, 3, 25, 25, 5, 5, 5, 5};
    const int values[] = {10, 25, 50, 70, 120};
    const game::ItemList* lists[] = {&d.listDataStar1, &d.listDataStar2, &d.listDataStar3, &d.listDataStar4,
                                     &d.listDataStar5};
    // Collects addresses, not contents: if two entries shared one record, the set would end up
    // smaller than 5 x 10 = 50, and a change to one item would show in the other.
    std::set<const DataItem*> distinct;
    for (int star = 1; star <= 5; ++star) {
        const game::ItemList& list = *lists[star - 1];
        // Must stop the test on a wrong length, because the loop below indexes up to 9.
        ASSERT_EQ(list.size(), 10u);
        for (std::size_t k = 0; k < 10; ++k) {
            const std::string name = std::string(kinds[k]) + "Star" + std::to_string(star);
            ExpectItem(*list[k], {name.c_str(), kinds[k], values[star - 1], 1, attributes[k], 1, star, false});
            distinct.insert(list[k].get());
        }
    }
    EXPECT_EQ(distinct.size(), 50u) << "each record a new object";

    // The spot checks of the catalogue's description.
    ExpectItem(*d.listDataStar3[4], {"HelmetStar3", "Helmet", 50, 1, 25, 1, 3, false});
    EXPECT_EQ(d.listDataBlood[4]->Attribute(), 100);
    EXPECT_EQ(d.listDataBlood[4]->Value(), 80);
}

TEST_F(NewGame, ListsHaveTheirFixedLengthsAndSlots) {
    game::DataManager& d = Start();
    EXPECT_EQ(d.listDataPlayer.size(), 1u);
    EXPECT_EQ(d.listDataShop.size(), 30u);
    EXPECT_EQ(d.listDataKnapsack.size(), 30u);
    EXPECT_EQ(d.listDataEquip.size(), 6u);
    EXPECT_EQ(d.listDataAction.size(), 5u);
    EXPECT_EQ(d.listData强化.size(), 1u);
    EXPECT_EQ(d.listData打造.size(), 1u);

    // Comparing the text fixes the order of the fields and the way numbers are written as well as
    // the values; AttackDistance has to appear as 2.0, not 2.
    EXPECT_EQ(game::ToJson(*d.Hero()),
              R"({"MaxHp":50,"CurrentHp":50,"BaseHp":50,"CurrentAttack":10,"BaseAttack":10,"CurrentDefence":6,)"
              R"("BaseDefence":6,"AttackSpeed":0.8,"AttackDistance":2.0,"CriticalChance":0,"IsCritical":false,)"
              R"("Level":1,"UpgradeNeedExp":10,"CurrentExp":0,"Money":10})");

    // The backpack holds the catalogue's own sword and potion records.
    EXPECT_EQ(d.listDataKnapsack[0]->DataItem(), d.listDataStar1[0]);
    EXPECT_EQ(d.listDataKnapsack[0]->Count(), 1);
    EXPECT_EQ(d.listDataKnapsack[1]->DataItem(), d.listDataBlood[0]);
    EXPECT_EQ(d.listDataKnapsack[1]->Count(), 20);

    // Every other slot is empty with a "vuzo" placeholder of its own.
    std::set<const DataItem*> placeholders;
    // Counted along the way so that the number of distinct placeholders can be checked against it.
    // The backpack is entered at index 2, past the sword and the potions, which leaves 28 of its
    // 30 slots and 71 empties in all.
    std::size_t empties = 0;
    for (const game::SlotList* list : {&d.listDataShop, &d.listDataKnapsack, &d.listDataEquip, &d.listDataAction,
                                       &d.listData强化, &d.listData打造}) {
        for (std::size_t i = (list == &d.listDataKnapsack ? 2 : 0); i < list->size(); ++i) {
            const auto& slot = (*list)[i];
            EXPECT_EQ(slot->Count(), 0);
            EXPECT_EQ(game::ToJson(*slot->DataItem()), game::ToJson(DataItem("vuzo", "vuzo")));
            placeholders.insert(slot->DataItem().get());
            ++empties;
        }
    }
    EXPECT_EQ(empties, 30u + 28u + 6u + 5u + 1u + 1u);
    // Equal content is not enough: a placeholder shared by two slots would let a change made
    // through one slot appear in the other.
    EXPECT_EQ(placeholders.size(), empties);
}

// The backpack slot and listDataStar1 point at one record, so a level set through the slot is
// visible in the catalogue. Copying the record when the backpack is filled would break this.
TEST_F(NewGame, EnhancingTheStartingSwordChangesTheCatalogueRecord) {
    game::DataManager& d = Start();
    d.listDataKnapsack[0]->DataItem()->SetLevel(2);
    EXPECT_EQ(d.listDataStar1[0]->Level(), 2);
}

// A second InitData has to replace what the first one built. If it only appended, the backpack
// would hold 60 slots, and the gold of 999 must fall back to 10.
TEST_F(NewGame, InitDataAgainStartsOverWithoutGrowingLists) {
    game::DataManager& d = Start();
    d.Hero()->SetMoney(999);
    d.InitData();
    EXPECT_EQ(d.listDataKnapsack.size(), 30u);
    EXPECT_EQ(d.listDataBlood.size(), 5u);
    EXPECT_EQ(d.listDataPlayer.size(), 1u);
    EXPECT_EQ(d.Hero()->Money(), 10);
}

TEST_F(NewGame, AssetArraysComeFromTheirResourceFolders) {
    // The resources have to be registered before Start(), since the arrays are filled during the
    // manager's start-up.
    auto& res = world->resources();
    res.add("ItemsSprite", "SwordStar1",
            std::make_shared<engine::Sprite>("SwordStar1", 1, 1, std::vector<std::uint8_t>{}));
    res.add("ItemsSprite", "GloveStar1",
            std::make_shared<engine::Sprite>("GloveStar1", 1, 1, std::vector<std::uint8_t>{}));
    res.add("ItemsEquip", "SwordStar1", std::make_shared<engine::Prefab>(engine::Prefab{"SwordStar1", {}}));
    // Folder star1 gets one prefab, star2 two, and so on, so the size of each array shows which
    // folder it was read from.
    for (int s = 1; s <= 5; ++s)
        for (int k = 0; k < s; ++k)
            res.add("Monster/star" + std::to_string(s), "m" + std::to_string(k),
                    std::make_shared<engine::Prefab>(engine::Prefab{"m" + std::to_string(k), {}}));
    game::DataManager& d = Start();
    ASSERT_EQ(d.arrayItemSprite.size(), 2u);
    // The glove was added second and is found second; sorting by name would have put it before the
    // sword.
    EXPECT_EQ(d.arrayItemSprite[1]->name, "GloveStar1");
    EXPECT_EQ(d.arrayItemEquip.size(), 1u);
    EXPECT_EQ(d.arrayEnemyStar1.size(), 1u);
    EXPECT_EQ(d.arrayEnemyStar3.size(), 3u);
    EXPECT_EQ(d.arrayEnemyStar5.size(), 5u);
}

// With nothing registered the start-up still completes, and the arrays are simply empty.
TEST_F(NewGame, EmptyResourceFoldersLeaveEmptyArrays) {
    game::DataManager& d = Start();
    EXPECT_TRUE(d.arrayItemSprite.empty());
    EXPECT_TRUE(d.arrayEnemyStar2.empty());
}

}  // namespace
