// The invariant checker the soak runs lean on: each broken rule is caught on
// the frame it breaks, and the game's own moves break none.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "../flow/FlowFixture.h"
#include "bot/Invariants.h"
#include "data/Attributes.h"

namespace {

using game::DataManager;

class InvariantsOnHome : public flowtest::HomeFixture {
protected:
    // Steps a few clean frames, applies `change`, steps one more; the failures seen.
    std::vector<std::string> afterChange(const std::function<void(DataManager&)>& change) {
        app::bot::Invariants inv;
        for (int i = 0; i < 3; ++i) {
            steps(1);
            inv.check(*world);
        }
        EXPECT_TRUE(inv.failures().empty()) << inv.failures().front();
        change(*DataManager::Instance);
        steps(1);
        inv.check(*world);
        return inv.failures();
    }
};

TEST_F(InvariantsOnHome, EachBrokenRuleIsCaught) {
    struct Case {
        const char* name;
        std::function<void(DataManager&)> change;
        const char* expected;  // a fragment of the failure
    };
    const Case cases[] = {
        {"a list grows", [](DataManager& d) { d.listDataShop.push_back(game::MakeEmptySlot()); }, "list length: Shop"},
        {"a catalogue list shrinks", [](DataManager& d) { d.listDataStar3.pop_back(); }, "list length: listDataStar3"},
        {"a stack over 99", [](DataManager& d) { d.listDataKnapsack[1]->SetCount(100); }, "stack size"},
        {"a negative count", [](DataManager& d) { d.listDataKnapsack[1]->SetCount(-1); }, "stack size"},
        {"two swords in one slot", [](DataManager& d) { d.listDataKnapsack[0]->SetCount(2); }, "stack of equipment"},
        {"critical chance over 30", [](DataManager& d) { d.Hero()->SetCriticalChance(31); }, "critical chance"},
        {"attack edited by hand", [](DataManager& d) { d.Hero()->SetCurrentAttack(999); }, "derived attributes"},
        {"a sword worn without a refresh", [](DataManager& d) { std::swap(d.listDataKnapsack[0], d.listDataEquip[0]); },
         "derived attributes"},
        {"an item from nowhere",
         [](DataManager& d) { d.listDataKnapsack[5] = std::make_shared<game::DataSlot>(d.listDataStar2[0], 1); },
         "units made"},
        {"potions gone without drinking", [](DataManager& d) { d.listDataKnapsack[1]->SetCount(10); }, "units lost"},
        {"gold from nowhere", [](DataManager& d) { d.Hero()->SetMoney(d.Hero()->Money() + 100); }, "gold:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const auto failures = afterChange(c.change);
        ASSERT_FALSE(failures.empty());
        EXPECT_NE(failures.front().find(c.expected), std::string::npos) << failures.front();
    }
}

TEST_F(InvariantsOnHome, MovesAndSharedRecordChangesBreakNothing) {
    struct Case {
        const char* name;
        std::function<void(DataManager&)> change;
    };
    const Case cases[] = {
        {"two backpack slots change places",
         [](DataManager& d) { std::swap(d.listDataKnapsack[0], d.listDataKnapsack[3]); }},
        {"potions move to the potion bar",
         [](DataManager& d) { std::swap(d.listDataKnapsack[1], d.listDataAction[2]); }},
        // The game's rules leave the hero's figures stale when a worn item is
        // enhanced through a record another slot shares; the next refresh catches up.
        {"a worn item enhanced through a shared record",
         [](DataManager& d) {
             std::swap(d.listDataKnapsack[0], d.listDataEquip[0]);
             game::ApplyEquipmentAttributes(*d.Hero(), d.listDataEquip, game::kKeepCurrentHp);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        EXPECT_TRUE(afterChange(c.change).empty());
    }
    // The last case, one step further: the worn record's value changes through the catalogue.
    app::bot::Invariants inv;
    steps(1);
    inv.check(*world);
    DataManager::Instance->listDataStar1[0]->SetAttribute(50);
    steps(1);
    inv.check(*world);
    EXPECT_TRUE(inv.failures().empty()) << inv.failures().front();
}

TEST_F(InvariantsOnHome, StacksAsLoadedAreExcusedWhilePlayKeepsTheRules) {
    struct Case {
        const char* name;
        std::function<void(DataManager&)> change;
        const char* expected;  // a fragment of the failure, or empty for none
    };
    const Case cases[] = {
        {"a loaded stack shrinks", [](DataManager& d) { d.listDataKnapsack[1]->SetCount(INT_MAX - 1); }, "units lost"},
        {"a loaded stack moves", [](DataManager& d) { std::swap(d.listDataKnapsack[1], d.listDataAction[0]); }, ""},
        {"a loaded stack grows", [](DataManager& d) { d.listDataShop[0]->SetCount(INT_MAX); }, "stack size"},
        {"a loaded negative count changes", [](DataManager& d) { d.listDataShop[1]->SetCount(-4); }, "stack size"},
        {"play makes a stack over 99", [](DataManager& d) { d.listDataAction[3]->SetCount(100); }, "stack size"},
        {"a loaded stack's slot takes another item",
         [](DataManager& d) { d.listDataKnapsack[1]->SetDataItem(d.listDataBlood[2]); }, "stack size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // As a save may have left them: a stack of 2^31 - 1, one of 500, a negative count, two swords in one slot.
        DataManager& d = *DataManager::Instance;
        d.listDataKnapsack[1]->SetCount(INT_MAX);
        d.listDataShop[0] = std::make_shared<game::DataSlot>(d.listDataBlood[1], 500);
        d.listDataShop[1] = std::make_shared<game::DataSlot>(d.listDataBlood[0], -5);
        d.listDataShop[2] = std::make_shared<game::DataSlot>(d.listDataStar2[0], 2);
        d.listDataAction[3] = std::make_shared<game::DataSlot>(d.listDataBlood[3], 99);
        app::bot::Invariants inv;
        inv.excuseLoadedStacks(true);
        for (int i = 0; i < 3; ++i) {
            steps(1);
            inv.check(*world);
        }
        ASSERT_TRUE(inv.failures().empty()) << inv.failures().front();
        c.change(d);
        steps(1);
        inv.check(*world);
        if (*c.expected == '\0') {
            EXPECT_TRUE(inv.failures().empty()) << inv.failures().front();
        } else {
            ASSERT_FALSE(inv.failures().empty());
            EXPECT_NE(inv.failures().front().find(c.expected), std::string::npos) << inv.failures().front();
        }
    }
    // Without the excuse the same state fails at once.
    app::bot::Invariants strict;
    steps(1);
    strict.check(*world);
    ASSERT_FALSE(strict.failures().empty());
    EXPECT_NE(strict.failures().front().find("stack size"), std::string::npos) << strict.failures().front();
}

}  // namespace
