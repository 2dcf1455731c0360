// The forge workshop: one gold per star per attempt, success at a draw of 5
// or below out of 1 to 100, the cap at the item's star count, the gold taken
// after the roll whatever it gives, and no roll without enough gold.
#include "WorkshopFixture.h"
#include "flow/RunStats.h"

namespace worktest {
namespace {

// Tests drive the forge through its panel: an item goes into the slot, a wait lets the offer
// appear, and a click with a fixed draw is judged by the item's critical chance, the gold and the
// sounds played. SetUp opens the panel after the base fixture is ready, so each test starts with
// it open. The wait before a click matters, because the offer stays hidden for a second after one.
class Forge : public WorkshopTest {
protected:
    void SetUp() override {
        WorkshopTest::SetUp();
        openWorkshop("打造");
    }
    // One click with the next draw from 1 to 100 fixed to r.
    void attemptWithDraw(int r) {
        // Reseed right before the press: a random number taken in between would use up the chosen
        // draw.
        world->random().reseed(seedFor(r));
        button().press();
    }
};

TEST_F(Forge, OffersAnAttemptForAsManyGoldAsStarsUntilTheChanceReachesTheStars) {
    struct Case {
        int star, critical;
        bool offered;
    } const cases[] = {{3, 0, true}, {3, 2, true},  {3, 3, false}, {3, 7, false},
                       {1, 0, true}, {1, 1, false}, {5, 4, true}};
    for (const Case& c : cases) {
        // The offer holds while critical is below star: 3 stars with 2 is offered, 3 with 3 or 7
        // is not.
        place("GloveStar" + std::to_string(c.star), 1, c.critical);
        wait(1.1f);
        ASSERT_EQ(offered(), c.offered) << "star " << c.star << ", critical " << c.critical;
        if (c.offered) {
            EXPECT_EQ(priceText().text, "需金币:" + std::to_string(c.star) + "     成功率:5%") << "star " << c.star;
        }
    }
    // The last case, 5 stars with 4, left the offer showing, so its absence here comes from
    // emptying the slot.
    slotList()[0] = game::MakeEmptySlot();
    wait(1.1f);
    EXPECT_FALSE(offered());
}

TEST_F(Forge, ADrawOfFiveOrLessSucceedsAndEveryAttemptCostsThePrice) {
    struct Case {
        int draw;
        bool success;
    } const cases[] = {{1, true}, {5, true}, {6, false}, {50, false}, {100, false}};
    for (const Case& c : cases) {
        DataItem& shield = place("ShieldStar3");
        hero().SetMoney(3);  // exactly the price
        wait(1.1f);
        ASSERT_TRUE(offered());
        // Sounds from earlier rounds would otherwise add to the counts below.
        world->clearAudioPlays();
        attemptWithDraw(c.draw);
        EXPECT_EQ(shield.CriticalChance(), c.success ? 1 : 0) << "draw " << c.draw;
        EXPECT_EQ(plays("装备升级"), c.success ? 1u : 0u) << "draw " << c.draw;
        EXPECT_EQ(plays("装备重铸失败"), c.success ? 0u : 1u) << "draw " << c.draw;
        EXPECT_EQ(money(), 0) << "draw " << c.draw << ": the gold goes either way";
        EXPECT_EQ(moneyShown(), "0");
        EXPECT_EQ(shield.Attribute(), 3) << "forging leaves the attribute";
    }
}

TEST_F(Forge, AThreeStarItemTakesThreeSuccessesThenNoMoreIsOffered) {
    DataItem& boots = place("BootStar3");
    hero().SetMoney(100);
    for (int success = 1; success <= 3; ++success) {
        wait(1.1f);
        ASSERT_TRUE(offered()) << success;
        attemptWithDraw(2);
        EXPECT_EQ(boots.CriticalChance(), success);
    }
    wait(1.1f);
    EXPECT_FALSE(offered());
    // Three attempts at 3 gold each take 9 from 100.
    EXPECT_EQ(money(), 91);
    EXPECT_EQ(world->service<game::RunStats>().goldSpent, 9);
}

TEST_F(Forge, WithoutEnoughGoldNoRollIsMadeAndNothingIsTaken) {
    DataItem& sword = place("SwordStar4");
    hero().SetMoney(3);
    wait(1.1f);
    ASSERT_TRUE(offered());
    // A draw of 1 would succeed, so a roll made by mistake would also raise the critical chance.
    const std::uint64_t seed = seedFor(1);
    world->random().reseed(seed);
    world->clearAudioPlays();
    button().press();
    EXPECT_EQ(plays("Error"), 1u);
    EXPECT_EQ(plays("装备升级") + plays("装备重铸失败"), 0u);
    EXPECT_EQ(sword.CriticalChance(), 0);
    EXPECT_EQ(money(), 3);
    // Getting the seed's first draw here shows that the click did not advance the generator.
    EXPECT_EQ(world->random().intInclusive(1, 100), 1) << "the draw was not used";
    steps(1);
    EXPECT_FALSE(offered()) << "hidden for a second like after any click";
}

TEST_F(Forge, ASuccessRefreshesAnOpenInfoPanelAndTheHeroGainsTheChanceWhenWorn) {
    DataItem& sword = place("SwordStar2");
    hero().SetMoney(10);
    // The info panel is opened before forging and not tapped again, so the new text must come from
    // a refresh.
    tap(holder(SlotType::打造, 0));
    ASSERT_TRUE(infoShown());
    ASSERT_EQ(info().text暴击率->text, "暴击率:0");
    wait(1.1f);
    attemptWithDraw(3);
    EXPECT_EQ(info().text暴击率->text, "暴击率:1");
    // Worn, the forged chance reaches the hero.
    equip()[0] = slotList()[0];
    // The slot is emptied only after its item has been put in the equipment list.
    slotList()[0] = game::MakeEmptySlot();
    redraw();
    EXPECT_EQ(hero().CriticalChance(), 1);
    EXPECT_EQ(sword.CriticalChance(), 1);
}

}  // namespace
}  // namespace worktest
