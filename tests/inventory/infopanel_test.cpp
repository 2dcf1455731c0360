// The item info panel: what a tap opens, the buttons and captions by slot,
// the info lines by item type, the stars, and the actions (equip, take off,
// drink, into the shop and back), with the counts never going below 0.
#include "InventoryFixture.h"
#include "content/HeroContent.h"
#include "hero/PlayerController.h"
#include "inventory/Button一键入库.h"
#include "inventory/ItemClick.h"

namespace invtest {
namespace {

using engine::GameObject;

// Looks only at the object's own flag and not at its parents, so a button's state can be read
// while the panel around it is closed. A null component counts as hidden.
bool visible(const engine::Component* c) { return c && c->gameObject().activeSelf(); }

// ---------------------------------------------------------------- drawing

TEST(HealAmount, IsAPerCentOfMaximumHitPointsTruncated) {
    struct Case {
        // Fractions are cut off: 30 % of 55 is 16.5 and gives 16, 70 % of 1 gives 0. The last two
        // rows guard the arithmetic: 100 times the largest int does not fit an int, and 400 % of
        // it has to stop at that largest value.
        int attribute, maxHp, heal;
    } const cases[] = {{10, 50, 5},
                       {30, 50, 15},
                       {30, 55, 16},
                       {100, 75, 75},
                       {70, 1, 0},
                       {50, 0, 0},
                       {100, 2147483647, 2147483647},
                       {400, 2147483647, 2147483647}};
    for (const Case& c : cases)
        EXPECT_EQ(game::HealAmountOf(c.attribute, c.maxHp), c.heal) << c.attribute << "% of " << c.maxHp;
}

// One slot and item with the buttons and captions expected for it. The index matters for worn
// items, since each equipment type has its fixed position, such as 2 for a shield and 4 for a
// helmet.
struct ButtonCase {
    const char* what;
    SlotType type;
    int index;
    const char* item;
    bool equipShown;
    const char* equipCaption;  // nullptr: left as it was
    bool shopShown;
    const char* shopCaption;
};

// The slot's type decides which buttons show, and the item's type only changes the backpack
// caption between drinking and equipping. The bow gets the equip caption although no slot takes
// it; pressing the button is what turns it down.
const ButtonCase kButtons[] = {
    {"a backpack potion", SlotType::Knapsack, 2, "BloodBottleStar1", true, "使  用", true, "放入商店"},
    {"a backpack sword", SlotType::Knapsack, 2, "SwordStar1", true, "装  备", true, "放入商店"},
    {"a backpack bow", SlotType::Knapsack, 2, "BowStar2", true, "装  备", true, "放入商店"},
    {"a shop item", SlotType::Shop, 3, "HelmetStar1", false, nullptr, true, "取  回"},
    {"a worn shield", SlotType::Shield, 2, "ShieldStar1", true, "脱  下", false, nullptr},
    {"a worn helmet", SlotType::Helmet, 4, "HelmetStar1", true, "脱  下", false, nullptr},
    {"the enhance slot", SlotType::强化, 0, "SwordStar1", false, nullptr, false, nullptr},
    {"the forge slot", SlotType::打造, 0, "SwordStar1", false, nullptr, false, nullptr},
};

class Buttons : public InventoryTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(Buttons, ShowAndCaptionByTheSlotsType) {
    const ButtonCase& c = GetParam();
    // The item goes into the list before the panel is pointed at the slot, because SetSlotType
    // draws from what the slot holds at that moment.
    put(*game::LiveListOf(c.type), c.index, c.item, 1);
    game::InfoPanel& panel = info();
    // A marker text that the panel would not write itself. If it is still there afterwards, the
    // caption was left alone, which is what a nullptr in the table asks for.
    panel.textBtEquip->text = "before";
    panel.textBtShop->text = "before";
    panel.SetSlotType(&holder(c.type, c.index));
    EXPECT_EQ(visible(panel.btEquip.get()), c.equipShown) << c.what;
    EXPECT_EQ(panel.textBtEquip->text, c.equipCaption ? c.equipCaption : "before") << c.what;
    EXPECT_EQ(visible(panel.btShop.get()), c.shopShown) << c.what;
    EXPECT_EQ(panel.textBtShop->text, c.shopCaption ? c.shopCaption : "before") << c.what;
}

INSTANTIATE_TEST_SUITE_P(Slots, Buttons, ::testing::ValuesIn(kButtons));

struct LinesCase {
    const char* item;
    const char* value;
    const char* level;
    const char* critical;
    const char* attribute;
};

// At level 1 the attribute depends on the type alone: +5 for weapons and gloves, +3 for shield and
// armor, +25 for helmet and boot. The grade shows in the price. A potion's line gives hit points,
// not per cent: 5 of the hero's 50 for star 1.
const LinesCase kLines[] = {
    {"BloodBottleStar1", "售价:5", "等级:无", "暴击率:无", "恢复生命:5"},
    {"BloodBottleStar5", "售价:80", "等级:无", "暴击率:无", "恢复生命:50"},
    {"SwordStar1", "售价:10", "等级:1", "暴击率:0", "攻击力:+5"},
    {"GloveStar2", "售价:25", "等级:1", "暴击率:0", "攻击力:+5"},
    {"AxeStar3", "售价:50", "等级:1", "暴击率:0", "攻击力:+5"},
    {"BowStar4", "售价:70", "等级:1", "暴击率:0", "攻击力:+5"},
    {"HammerStar5", "售价:120", "等级:1", "暴击率:0", "攻击力:+5"},
    {"StaffStar1", "售价:10", "等级:1", "暴击率:0", "攻击力:+5"},
    {"ShieldStar2", "售价:25", "等级:1", "暴击率:0", "防御力:+3"},
    {"ArmorStar3", "售价:50", "等级:1", "暴击率:0", "防御力:+3"},
    {"HelmetStar4", "售价:70", "等级:1", "暴击率:0", "生命值:+25"},
    {"BootStar5", "售价:120", "等级:1", "暴击率:0", "生命值:+25"},
};

class Lines : public InventoryTest, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(Lines, ShowTheItemByItsType) {
    const LinesCase& c = GetParam();
    put(bag(), 4, c.item, 1);
    tap(holder(SlotType::Knapsack, 4));  // the bag is closed: nothing to tap yet
    EXPECT_FALSE(infoShown());
    // Opening the tab makes the slot reachable for the same tap that had no effect before.
    open("背包");
    tap(holder(SlotType::Knapsack, 4));
    ASSERT_TRUE(infoShown()) << c.item;
    game::InfoPanel& panel = info();
    EXPECT_EQ(panel.textValue->text, c.value) << c.item;
    EXPECT_EQ(panel.textLevel->text, c.level) << c.item;
    EXPECT_EQ(panel.text暴击率->text, c.critical) << c.item;
    EXPECT_EQ(panel.textAttrubute->text, c.attribute) << c.item;
}

INSTANTIATE_TEST_SUITE_P(Items, Lines, ::testing::ValuesIn(kLines));

TEST_F(InventoryTest, TheStarsLightUpToTheItemsGrade) {
    // Image i is white while i is below the grade: for star 3 images 0, 1 and 2 are lit, 3 and 4
    // are opaque black. The grades run through one slot, so images lit in an earlier round must
    // not be taken for the current one.
    for (int star = 1; star <= 5; ++star) {
        put(bag(), 3, "ArmorStar" + std::to_string(star), 1);
        info().SetSlotType(&holder(SlotType::Knapsack, 3));
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(info().arrayStar[std::size_t(i)]->color, i < star ? glm::vec4(1.0f) : glm::vec4(0, 0, 0, 1))
                << "star " << star << ", image " << i;
    }
    // An unknown type leaves the lines as they were; no grade lights nothing.
    bag()[3]->SetDataItem(std::make_shared<DataItem>("Ring", "RingStar0"));
    // The panel still points at bag slot 3 from the last round, so a redraw is enough to pick up
    // the replaced item.
    info().RefreshUI();
    // This text comes from the ArmorStar5 of the last round.
    EXPECT_EQ(info().textAttrubute->text, "防御力:+3");
    for (const auto& star : info().arrayStar) EXPECT_EQ(star->color, glm::vec4(0, 0, 0, 1));
}

TEST_F(InventoryTest, InBattleABackpackItemOffersNoShopButton) {
    put(bag(), 2, "SwordStar1", 1);
    // An empty scene is enough, because the shop button depends on which scene is running and not
    // on what the scene contains.
    world->registerScene("Elsewhere", [](engine::World&) {});
    world->loadScene("Elsewhere");
    steps(1);
    info().SetSlotType(&holder(SlotType::Knapsack, 2));
    EXPECT_TRUE(visible(info().btEquip.get()));
    EXPECT_FALSE(visible(info().btShop.get()));
}

// ---------------------------------------------------------------- actions

TEST_F(InventoryTest, EquippingAHelmetPutsTheOldOneWhereTheNewOneWas) {
    put(bag(), 6, "HelmetStar3", 1);
    put(equip(), 4, "HelmetStar1", 1);
    open("背包");
    tap(holder(SlotType::Knapsack, 6));
    // Forgets the sounds of opening the tab and tapping, so that the count below covers the button
    // press alone.
    world->clearAudioPlays();
    info().btEquip->press();
    EXPECT_EQ(nameAt(equip(), 4), "HelmetStar3");
    EXPECT_EQ(nameAt(bag(), 6), "HelmetStar1");
    // 50 base hit points plus 25 from one helmet. Both helmets are level 1 and give the same 25,
    // so 100 would mean the old one was still counted.
    EXPECT_EQ(hero().MaxHp(), 75);
    EXPECT_FALSE(infoShown());
    EXPECT_EQ(plays("装备穿戴"), 1u);
    // The equipment slot has to be redrawn by the swap itself, as no step runs in between.
    EXPECT_TRUE(holder(SlotType::Helmet, 4).itemUI->imageIcon->gameObject().activeSelf());
}

TEST_F(InventoryTest, WeaponsWithoutASlotOnlySoundTheErrorAndThePanelStaysOpen) {
    for (const char* weapon : {"BowStar1", "AxeStar2", "HammerStar3", "StaffStar4"}) {
        put(bag(), 6, weapon, 1);
        open("背包");
        tap(holder(SlotType::Knapsack, 6));
        // The caption invites equipping even for these weapons, so the refusal has to come from
        // the press.
        ASSERT_EQ(info().textBtEquip->text, "装  备");
        world->clearAudioPlays();
        info().btEquip->press();
        EXPECT_EQ(plays("Error"), 1u) << weapon;
        EXPECT_TRUE(infoShown()) << weapon;
        EXPECT_EQ(nameAt(bag(), 6), weapon);
        // Position 0 is the sword's, the likeliest place for another weapon to land by mistake.
        EXPECT_EQ(countAt(equip(), 0), 0) << weapon;
        open("背包");  // closed for the next round
        info().gameObject().setActive(false);
    }
}

TEST_F(InventoryTest, TakingOffGoesToTheFirstEmptyBackpackSlotOrStaysWhenItIsFull) {
    clear(bag());
    // Occupies slot 0, so the first empty slot is 1 and a search that ignores occupied slots would
    // be noticed.
    put(bag(), 0, "SwordStar1", 1);
    put(equip(), 3, "ArmorStar2", 1);
    open("背包");
    tap(holder(SlotType::Armor, 3));
    ASSERT_EQ(info().textBtEquip->text, "脱  下");
    world->clearAudioPlays();
    info().btEquip->press();
    EXPECT_EQ(nameAt(bag(), 1), "ArmorStar2");
    EXPECT_EQ(countAt(equip(), 3), 0);
    // The level 1 armor is worth 3 points: 6 without it here, 9 with it further down.
    EXPECT_EQ(hero().CurrentDefence(), 6);
    EXPECT_FALSE(infoShown());
    EXPECT_TRUE(world->audioPlays().empty()) << "taking off is silent";

    // Now every backpack slot is taken, so the armor put on again has nowhere to go.
    for (int i = 0; i < int(bag().size()); ++i) put(bag(), i, "BootStar1", 1);
    put(equip(), 3, "ArmorStar2", 1);
    world->log().clear();
    tap(holder(SlotType::Armor, 3));
    info().btEquip->press();
    // With no empty slot the only sign is a log line. The armor stays worn, its defence still
    // counts, and the panel closes as it does after a success.
    EXPECT_TRUE(world->log().contains("格子满了"));
    EXPECT_EQ(nameAt(equip(), 3), "ArmorStar2");
    EXPECT_EQ(hero().CurrentDefence(), 9);
    EXPECT_FALSE(infoShown());
}

TEST_F(InventoryTest, DrinkingFromTheBackpackHealsAndTheLastPotionEmptiesTheSlot) {
    GameObject& heroObject = world->instantiate(*game::heroTemplate(*world));
    // One step runs after the hero is created, before the test looks for its controller and starts
    // drinking.
    steps(1);
    ASSERT_TRUE(heroObject.getComponent<game::PlayerController>());
    put(bag(), 1, "BloodBottleStar1", 2);
    // Far enough below the maximum of 50 that neither drink is cut short: 20 + 5 = 25, then 25 + 5
    // = 30.
    hero().SetCurrentHp(20);
    open("背包");
    tap(holder(SlotType::Knapsack, 1));
    ASSERT_EQ(info().textBtEquip->text, "使  用");
    ASSERT_EQ(info().textAttrubute->text, "恢复生命:5");
    world->clearAudioPlays();

    info().btEquip->press();
    EXPECT_EQ(hero().CurrentHp(), 25);
    EXPECT_EQ(countAt(bag(), 1), 1);
    EXPECT_EQ(holder(SlotType::Knapsack, 1).itemUI->textCount->text, "1");
    EXPECT_TRUE(infoShown()) << "the panel stays while the stack lasts";
    EXPECT_EQ(plays("Player回血"), 1u);

    info().btEquip->press();
    EXPECT_EQ(hero().CurrentHp(), 30);
    EXPECT_EQ(countAt(bag(), 1), 0);
    // A backpack stack that runs out has its item replaced by a placeholder whose name and type
    // are both "Vuzo". The action bar behaves differently and keeps the potion's name.
    EXPECT_EQ(nameAt(bag(), 1), "Vuzo");
    EXPECT_EQ(bag()[1]->DataItem()->Type(), "Vuzo");
    EXPECT_FALSE(infoShown());
    EXPECT_FALSE(holder(SlotType::Knapsack, 1).itemUI->imageIcon->gameObject().activeSelf());
}

// No hero object is created here, so there is nobody to heal. The potion must still be taken from
// the stack, 3 to 2, and the sound played.
TEST_F(InventoryTest, DrinkingWithoutAHeroStillUsesThePotionAndSounds) {
    put(bag(), 1, "BloodBottleStar2", 3);
    info().SetSlotType(&holder(SlotType::Knapsack, 1));
    world->clearAudioPlays();
    info().UsableBloodBottle();
    EXPECT_EQ(countAt(bag(), 1), 2);
    EXPECT_EQ(plays("Player回血"), 1u);
    // Shown on a sword, drinking does nothing.
    put(bag(), 2, "SwordStar1", 1);
    info().SetSlotType(&holder(SlotType::Knapsack, 2));
    info().UsableBloodBottle();
    EXPECT_EQ(countAt(bag(), 2), 1);
}

TEST_F(InventoryTest, TheActionBarDrinksAtOnceAndNeverOpensThePanel) {
    GameObject& heroObject = world->instantiate(*game::heroTemplate(*world));
    steps(1);
    ASSERT_TRUE(heroObject.getComponent<game::PlayerController>());
    put(action(), 2, "BloodBottleStar2", 1);  // 30 % of 50
    // 30 % of 50 is 15, so the hit points go from 10 to 25.
    hero().SetCurrentHp(10);
    open("背包");  // the potion bar sits in the backpack panel at home
    world->clearAudioPlays();
    tap(holder(SlotType::Action, 2));
    EXPECT_FALSE(infoShown());
    EXPECT_EQ(hero().CurrentHp(), 25);
    EXPECT_EQ(plays("Player回血"), 1u);
    // The used-up record stays, with count 0, and shows as empty.
    EXPECT_EQ(countAt(action(), 2), 0);
    EXPECT_EQ(nameAt(action(), 2), "BloodBottleStar2");
    EXPECT_FALSE(holder(SlotType::Action, 2).itemUI->imageIcon->gameObject().activeSelf());
}

// A tap on an empty slot, or a drink from a record left at 0, never makes a count negative.
TEST_F(InventoryTest, EmptySlotsNeverGoBelowZero) {
    GameObject& heroObject = world->instantiate(*game::heroTemplate(*world));
    steps(1);
    ASSERT_TRUE(heroObject.getComponent<game::PlayerController>());
    put(action(), 0, "BloodBottleStar1", 1);
    open("背包");
    tap(holder(SlotType::Action, 0));
    ASSERT_EQ(countAt(action(), 0), 0);
    // Noted after the one potion is drunk, so any later change would come from the emptied slot.
    const int hp = hero().CurrentHp();
    world->clearAudioPlays();
    for (int i = 0; i < 3; ++i) tap(holder(SlotType::Action, 0));  // the emptied slot: nothing to tap
    // Calls the handler directly, because a tap no longer reaches the hidden item. The handler
    // must check the count itself and neither heal nor play a sound.
    holder(SlotType::Action, 0).itemUI->gameObject().getComponent<game::ItemClick>()->OnButtonClick(SlotType::Action);
    EXPECT_EQ(countAt(action(), 0), 0);
    EXPECT_EQ(hero().CurrentHp(), hp);
    EXPECT_TRUE(world->audioPlays().empty());

    // An empty backpack slot: the tap reaches no item, the panel stays shut.
    clear(bag());
    tap(holder(SlotType::Knapsack, 4));
    EXPECT_FALSE(infoShown());

    // The panel left open on a backpack potion whose slot meanwhile received a
    // sold-out shelf record (one-click stocking): drinking takes nothing.
    put(bag(), 0, "BloodBottleStar3", 4);
    // A record that names a potion but has count 0, so a check of the item's type alone would let
    // it be drunk.
    auto soldOut = std::make_shared<DataSlot>(item("BloodBottleStar3"), 0);
    clear(shop());
    shop()[0] = soldOut;
    tap(holder(SlotType::Knapsack, 0));
    ASSERT_TRUE(infoShown());
    open("商店");
    click("Canvas/BottomButtons/ShopPanel/一键入库");
    // Compares pointers: the shelf's own record now sits in the backpack slot, not a copy with
    // equal values.
    ASSERT_EQ(bag()[0], soldOut);
    // Shows the panel by hand. It still points at backpack slot 0, which now holds the sold-out
    // record instead of the four potions it was opened for.
    info().gameObject().setActive(true);
    info().btEquip->press();
    EXPECT_EQ(countAt(bag(), 0), 0);
    EXPECT_EQ(hero().CurrentHp(), hp);
}

TEST_F(InventoryTest, IntoTheShopAndBackThroughTheFirstEmptyPosition) {
    clear(shop());
    // Takes shelf position 0, so the boots must land at 1.
    put(shop(), 0, "SwordStar2", 1);
    put(bag(), 5, "BootStar4", 1);
    open("背包");
    tap(holder(SlotType::Knapsack, 5));
    ASSERT_TRUE(visible(info().btShop.get()));
    world->clearAudioPlays();
    info().btShop->press();
    EXPECT_EQ(nameAt(shop(), 1), "BootStar4");
    EXPECT_EQ(countAt(bag(), 5), 0);
    EXPECT_FALSE(infoShown());
    EXPECT_TRUE(holder(SlotType::Shop, 1).itemUI->imageIcon->gameObject().activeSelf());

    // The same arrangement for the way back: with slot 0 taken, the boots return to slot 1 and not
    // to slot 5, where they came from.
    clear(bag());
    put(bag(), 0, "SwordStar1", 1);
    open("商店");
    tap(holder(SlotType::Shop, 1));
    ASSERT_EQ(info().textBtShop->text, "取  回");
    info().btShop->press();
    EXPECT_EQ(nameAt(bag(), 1), "BootStar4");
    EXPECT_EQ(countAt(shop(), 1), 0);
    EXPECT_FALSE(infoShown());
    // The sounds have been collected since before the first move, so this covers both directions.
    for (const auto& p : world->audioPlays()) EXPECT_EQ(p.clip, "Click") << "only the tab sounds, no move does";
}

TEST_F(InventoryTest, AFullShopOrAFullBackpackMovesNothingAndClosesThePanel) {
    for (int i = 0; i < int(shop().size()); ++i) put(shop(), i, "BloodBottleStar1", 1);
    put(bag(), 5, "BootStar4", 1);
    // The panel is switched on by hand because no tap opens it here. Otherwise the check that it
    // closes would pass without anything having happened.
    info().gameObject().setActive(true);
    info().SetSlotType(&holder(SlotType::Knapsack, 5));
    world->log().clear();
    info().OnButtonShop();
    EXPECT_TRUE(world->log().contains("商店满了"));
    EXPECT_EQ(nameAt(bag(), 5), "BootStar4");
    EXPECT_FALSE(infoShown());

    for (int i = 0; i < int(bag().size()); ++i) put(bag(), i, "BootStar1", 1);
    info().gameObject().setActive(true);
    // The same button method moves the other way when the panel points at a shop slot, so the
    // backpack is now the list that must have room.
    info().SetSlotType(&holder(SlotType::Shop, 7));
    info().OnButtonShop();
    EXPECT_TRUE(world->log().contains("背包满了"));
    EXPECT_EQ(countAt(shop(), 7), 1);
    EXPECT_FALSE(infoShown());
}

}  // namespace
}  // namespace invtest
