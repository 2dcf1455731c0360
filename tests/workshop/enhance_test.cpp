// The enhance workshop: the price max(level, 10), the cap of 20 levels per
// star, the attribute growth by type, the one-second pause after a click,
// paying through the money display, and the refusal without enough gold.
#include <algorithm>
#include <climits>

#include "WorkshopFixture.h"
#include "flow/RunStats.h"

namespace worktest {
namespace {

class Enhance : public WorkshopTest {
protected:
    // The panel opens only after the base set-up. openWorkshop also stores the tab's name, which
    // place(), priceText() and button() use to find this workshop's slot and widgets.
    void SetUp() override {
        WorkshopTest::SetUp();
        openWorkshop("强化");
    }
};

TEST_F(Enhance, PriceIsTheLevelButAtLeastTen) {
    struct Case {
        const char* item;
        int level;
        const char* shown;
    } const cases[] = {{"SwordStar1", 1, "需金币:10"},   {"SwordStar1", 10, "需金币:10"},
                       {"SwordStar1", 11, "需金币:11"},  {"BootStar1", 19, "需金币:19"},
                       {"HelmetStar3", 55, "需金币:55"}, {"ArmorStar5", 99, "需金币:99"}};
    for (const Case& c : cases) {
        place(c.item, c.level);
        wait(1.1f);
        ASSERT_TRUE(offered()) << c.item << " at " << c.level;
        EXPECT_EQ(priceText().text, c.shown) << c.item << " at " << c.level;
    }
}

// The offer needs a level below 20 * star: at star 3, level 59 still gets one and 60 does not.
// Level 25 at star 1 shows that levels past the cap are refused too, not just the cap itself.
TEST_F(Enhance, NoOfferAtTheCapOfTwentyLevelsPerStarOrWithAnEmptySlot) {
    struct Case {
        int star, level;
        bool offered;
    } const cases[] = {{1, 19, true}, {1, 20, false}, {1, 25, false}, {2, 39, true}, {2, 40, false},
                       {3, 59, true}, {3, 60, false}, {4, 80, false}, {5, 99, true}, {5, 100, false}};
    for (const Case& c : cases) {
        place("ShieldStar" + std::to_string(c.star), c.level);
        wait(1.1f);
        EXPECT_EQ(offered(), c.offered) << "star " << c.star << " at level " << c.level;
    }
    slotList()[0] = game::MakeEmptySlot();
    wait(1.1f);
    EXPECT_FALSE(offered());
}

TEST_F(Enhance, TheOfferWaitsASecondAfterOpeningAndAfterEveryClick) {
    place("SwordStar1");
    hero().SetMoney(100);
    EXPECT_FALSE(offered());
    // 0.9 seconds stay inside the pause and 0.2 more cross its end, so the length is pinned
    // between 0.9 and 1.1 seconds.
    wait(0.9f);
    EXPECT_FALSE(offered()) << "the panel's first second shows no offer";
    wait(0.2f);
    ASSERT_TRUE(offered());
    button().press();
    steps(1);
    EXPECT_FALSE(offered());
    wait(0.9f);
    EXPECT_FALSE(offered());
    wait(0.2f);
    EXPECT_TRUE(offered());
    // A hidden button takes no click.
    button().press();
    steps(1);
    // Read after the press that hid the button, so the level already includes that enhancement and
    // the next press must leave it alone.
    const int level = slotList()[0]->DataItem()->Level();
    button().press();
    EXPECT_EQ(slotList()[0]->DataItem()->Level(), level);
}

// The expected values at level 2 are 5 per level for swords and gloves, 3 for shields and armour,
// and 25 for helmets and boots. Axes and staffs read 5.
TEST_F(Enhance, EachLevelRecomputesTheAttributeByType) {
    struct Case {
        const char* item;
        int attribute;  // at level 2
    } const cases[] = {{"SwordStar1", 10},  {"GloveStar1", 10}, {"ShieldStar1", 6}, {"ArmorStar2", 6},
                       {"HelmetStar1", 50}, {"BootStar3", 50},  {"AxeStar1", 5},    {"StaffStar2", 5}};
    for (const Case& c : cases) {
        hero().SetMoney(10);
        DataItem& it = place(c.item);
        wait(1.1f);
        // Clears the recorded sounds, so that the count below belongs to this one click.
        world->clearAudioPlays();
        button().press();
        EXPECT_EQ(it.Level(), 2) << c.item;
        EXPECT_EQ(it.Attribute(), c.attribute) << c.item;
        EXPECT_EQ(money(), 0) << c.item << ": exactly the price leaves 0 gold";
        EXPECT_EQ(moneyShown(), "0") << c.item;
        EXPECT_EQ(plays("装备升级"), 1u) << c.item;
    }
}

// Levels 1 to 10 cost 10 each, 100 in all, and levels 11 to 19 cost 11 + 12 + ... + 19 = 135,
// which makes 235 for 19 clicks. The bound of 40 ends the loop even if the offer never stops.
TEST_F(Enhance, FromLevelOneToTheCapOfStarOneCosts235) {
    DataItem& sword = place("SwordStar1");
    hero().SetMoney(1000);
    for (int clicks = 0; clicks < 40; ++clicks) {
        wait(1.05f);
        if (!offered()) break;
        button().press();
    }
    EXPECT_EQ(sword.Level(), 20);
    EXPECT_EQ(sword.Attribute(), 100);
    EXPECT_EQ(money(), 1000 - 235);
    EXPECT_EQ(world->service<game::RunStats>().goldSpent, 235);
}

// Star INT_MAX / 20 + 1 would overflow 20 * star, yet the item must still be offered, and 3 * 6
// gives 18. Negative values follow the same rules: star -3 caps at -60, so level -100 may rise to
// -99, worth 25 * -99 = -2475, at the minimum price of 10.
TEST_F(Enhance, StarsLevelsAndPricesFromASaveAtTheEndsOfTheRange) {
    struct Case {
        const char* item;
        int star, level;
        bool offered;
        int attribute;  // after one enhancement, when offered
    } const cases[] = {
        {"HelmetStar5", INT_MAX, INT_MAX - 1, true, INT_MAX},  // the cap 20 x star saturates, so does 25 x level
        {"SwordStar5", INT_MAX, INT_MAX, false, 0},           {"ShieldStar1", INT_MAX / 20 + 1, 5, true, 18},
        {"ArmorStar1", INT_MIN, INT_MIN, false, 0},           {"BootStar1", -3, -100, true, -2475},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        DataItem& it = place(c.item, c.level);
        it.SetStar(c.star);
        // Enough for the dearest case, whose price of INT_MAX - 1 leaves 1 gold.
        hero().SetMoney(INT_MAX);
        wait(1.1f);
        ASSERT_EQ(offered(), c.offered);
        if (!c.offered) continue;
        const int price = std::max(c.level, 10);
        EXPECT_EQ(priceText().text, "需金币:" + std::to_string(price));
        button().press();
        EXPECT_EQ(it.Level(), c.level + 1);
        EXPECT_EQ(it.Attribute(), c.attribute);
        EXPECT_EQ(money(), INT_MAX - price);
    }
}

// 11 gold is one short of the price of 12. The attribute is 25 despite level 12 because place()
// sets only the level; it is the enhancement that recomputes the attribute, so 25 also shows that
// none took place.
TEST_F(Enhance, WithoutEnoughGoldOnlyTheErrorSounds) {
    DataItem& helmet = place("HelmetStar2", 12);
    hero().SetMoney(11);
    wait(1.1f);
    ASSERT_EQ(priceText().text, "需金币:12");
    world->clearAudioPlays();
    button().press();
    EXPECT_EQ(plays("Error"), 1u);
    EXPECT_EQ(plays("装备升级"), 0u);
    EXPECT_EQ(helmet.Level(), 12);
    EXPECT_EQ(helmet.Attribute(), 25);
    EXPECT_EQ(money(), 11);
    steps(1);
    EXPECT_FALSE(offered()) << "hidden for a second like after any click";
}

TEST_F(Enhance, TheInfoPanelShowsTheNewLevelAndTheCatalogueSharesTheStartingSword) {
    // The starting sword is the catalogue record itself: enhancing it changes the catalogue too.
    const auto starter = dm().listDataStar1.front();
    // place() would put a copy in the slot, so the slot is filled by hand with the shared pointer
    // itself. redraw() then brings the new item on screen before it is tapped.
    slotList()[0] = std::make_shared<DataSlot>(starter, 1);
    redraw();
    hero().SetMoney(50);
    tap(holder(SlotType::强化, 0));
    ASSERT_TRUE(infoShown());
    EXPECT_FALSE(info().btEquip->gameObject().activeSelf());
    EXPECT_FALSE(info().btShop->gameObject().activeSelf());
    ASSERT_EQ(info().textLevel->text, "等级:1");
    wait(1.1f);
    button().press();
    // Read with no step after the press, so the open info panel has to be refreshed within the
    // click itself.
    EXPECT_EQ(info().textLevel->text, "等级:2");
    EXPECT_EQ(info().textAttrubute->text, "攻击力:+10");
    EXPECT_EQ(starter->Level(), 2);
    EXPECT_EQ(dm().listDataStar1.front()->Attribute(), 10);
}

}  // namespace
}  // namespace worktest
