// Moving items by taps through the input state and the UI event system: the
// item panel's item goes to the next empty slot tapped, taps on items and
// the closed panel keep their usual meaning, and a long press shows an item
// without drinking or moving anything. The rules of each target are the
// drop's (drag_test.cpp runs its whole table through taps too).
#include "InventoryFixture.h"
#include "flow/BattleFixture.h"
#include "inventory/ItemTap.h"

namespace invtest {
namespace {

class TapMove : public InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        world->input().screenSize = {1200.0f, 540.0f};
        for (SlotList* l : {&bag(), &equip(), &shop(), &action()}) clear(*l);
        open("背包");
        steps(1);
    }
    void longPress(game::SlotHolder& h) {
        press(centerOf(h));
        steps(int(game::ItemTouch::kLongPress * 60.0f) + 2);
        release();
        steps(1);
    }
    // What the pointer hits at a slot's centre belongs to that slot.
    bool reachable(game::SlotHolder& h) {
        engine::GameObject* hit = world->service<engine::ui::EventSystem>().objectAt(centerOf(h));
        return hit && (hit == &h.gameObject() || hit->transform().isChildOf(h.transform()));
    }
};

TEST_F(TapMove, ATapOnTheItemThenOnItsEmptySlotEquipsIt) {
    put(bag(), 3, "SwordStar3", 1);
    put(bag(), 4, "SwordStar1", 1);
    tap(holder(SlotType::Knapsack, 3));
    ASSERT_TRUE(infoShown());
    world->clearAudioPlays();
    ASSERT_TRUE(reachable(holder(SlotType::Sword, 0)));
    tap(holder(SlotType::Sword, 0));
    EXPECT_EQ(nameAt(equip(), 0), "SwordStar3");
    EXPECT_EQ(countAt(bag(), 3), 0);
    EXPECT_GT(plays("装备穿戴"), 0u);
    EXPECT_FALSE(infoShown());

    // A slot that holds an item shows it, as every tap on an item does: nothing moves.
    tap(holder(SlotType::Knapsack, 4));
    tap(holder(SlotType::Sword, 0));
    EXPECT_EQ(nameAt(equip(), 0), "SwordStar3");
    EXPECT_EQ(nameAt(bag(), 4), "SwordStar1");
    EXPECT_EQ(info().currentSlotHolder.get(), &holder(SlotType::Sword, 0));
}

TEST_F(TapMove, AnEmptySlotTakesTheItemAndARefusalSoundsAsADropDoes) {
    put(bag(), 0, "BloodBottleStar2", 6);
    tap(holder(SlotType::Knapsack, 0));
    tap(holder(SlotType::Knapsack, 17));
    EXPECT_EQ(countAt(bag(), 0), 0);
    EXPECT_EQ(nameAt(bag(), 17), "BloodBottleStar2");
    EXPECT_EQ(countAt(bag(), 17), 6);

    tap(holder(SlotType::Knapsack, 17));
    world->clearAudioPlays();
    tap(holder(SlotType::Helmet, 4));
    EXPECT_EQ(countAt(bag(), 17), 6) << "a potion is no helmet";
    EXPECT_EQ(countAt(equip(), 4), 0);
    EXPECT_EQ(plays("Error"), 1u);
}

TEST_F(TapMove, TheUsualTapsStayWhileNothingIsPicked) {
    put(bag(), 0, "SwordStar2", 1);
    put(bag(), 1, "HelmetStar2", 1);
    // Nothing picked: a tap on an empty slot does nothing at all.
    tap(holder(SlotType::Knapsack, 9));
    EXPECT_FALSE(infoShown());
    // The shown item's own slot: the panel stays on it, nothing moves.
    tap(holder(SlotType::Knapsack, 0));
    tap(holder(SlotType::Knapsack, 0));
    EXPECT_TRUE(infoShown());
    EXPECT_EQ(info().currentSlotHolder.get(), &holder(SlotType::Knapsack, 0));
    // Closed by its button, the panel picks nothing: the next tap shows that item.
    tap(engine::ui::rectOf(info().transform().find("Close")->gameObject()).screenRect().center());
    ASSERT_FALSE(infoShown());
    tap(holder(SlotType::Knapsack, 1));
    EXPECT_TRUE(infoShown());
    EXPECT_EQ(info().currentSlotHolder.get(), &holder(SlotType::Knapsack, 1));
    EXPECT_EQ(nameAt(bag(), 0), "SwordStar2");
    EXPECT_EQ(nameAt(bag(), 1), "HelmetStar2");
}

TEST_F(TapMove, ALongPressShowsWithoutActing) {
    put(action(), 2, "BloodBottleStar1", 4);
    put(bag(), 0, "SwordStar2", 1);
    world->clearAudioPlays();
    // On the potion bar a tap drinks; a long press only shows the potion.
    longPress(holder(SlotType::Action, 2));
    EXPECT_EQ(countAt(action(), 2), 4);
    EXPECT_EQ(plays("Player回血"), 0u);
    ASSERT_TRUE(infoShown());
    EXPECT_EQ(info().currentSlotHolder.get(), &holder(SlotType::Action, 2));
    EXPECT_FALSE(info().btEquip->gameObject().activeSelf()) << "no action to offer";
    EXPECT_FALSE(info().btShop->gameObject().activeSelf());

    // With the potions shown, a long press elsewhere shows that item instead of moving.
    longPress(holder(SlotType::Knapsack, 0));
    EXPECT_EQ(countAt(action(), 2), 4);
    EXPECT_EQ(nameAt(bag(), 0), "SwordStar2");
    EXPECT_EQ(info().currentSlotHolder.get(), &holder(SlotType::Knapsack, 0));

    // The potions, picked by a long press, go back to the bag by a tap.
    longPress(holder(SlotType::Action, 2));
    tap(holder(SlotType::Knapsack, 5));
    EXPECT_EQ(countAt(action(), 2), 0);
    EXPECT_EQ(countAt(bag(), 5), 4);
    // A plain tap on the bar still drinks.
    put(action(), 1, "BloodBottleStar1", 2);
    tap(holder(SlotType::Action, 1));
    EXPECT_EQ(countAt(action(), 1), 1);
}

// In battle the item panel lies with the hidden home panels: a long press on
// the potion bar neither shows it (it would pop up at home) nor drinks.
class TapMoveInBattle : public flowtest::BattleFixture {};

TEST_F(TapMoveInBattle, ALongPressOnTheBarDrinksNothing) {
    auto& dm = *game::DataManager::Instance;
    dm.listDataAction[0] = std::make_shared<DataSlot>(dm.listDataBlood.at(0), 5);
    game::InventoryManager::Instance->actionContainer->RefreshSlot();
    steps(1);
    game::SlotHolder& slot = *game::InventoryManager::Instance->actionContainer->Holder(0);
    const glm::vec2 at = engine::ui::rectOf(slot.gameObject()).screenRect().center();
    world->input().press(at);
    steps(int(game::ItemTouch::kLongPress * 60.0f) + 2);
    world->input().release();
    steps(2);
    EXPECT_EQ(dm.listDataAction[0]->Count(), 5);
    EXPECT_FALSE(game::InventoryManager::Instance->infoPanel->gameObject().activeSelf());
    tapAt(at);
    EXPECT_EQ(dm.listDataAction[0]->Count(), 4) << "a tap drinks";
}

}  // namespace
}  // namespace invtest
