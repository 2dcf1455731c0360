// The grids and their slots: one slot object per list entry, what an item
// view draws, equipment slots that recompute the hero and dress its model,
// the hit tests and the UI-hit test.
#include "InventoryFixture.h"
#include "content/HeroContent.h"
#include "content/Icons.h"
#include "hero/PlayerController.h"

namespace invtest {
namespace {

using engine::GameObject;

bool shown(const engine::Ref<engine::ui::Image>& i) { return i && i->gameObject().activeSelf(); }
bool shown(const engine::Ref<engine::ui::Text>& t) { return t && t->gameObject().activeSelf(); }

TEST_F(InventoryTest, EveryGridHasOneNumberedSlotPerEntryOfItsList) {
    struct Grid {
        SlotType type;
        const SlotList& list;
    };
    const Grid grids[] = {
        {SlotType::Shop, shop()},   {SlotType::Knapsack, bag()},         {SlotType::Action, action()},
        {SlotType::Sword, equip()}, {SlotType::强化, dm().listData强化}, {SlotType::打造, dm().listData打造}};
    for (const Grid& g : grids) {
        const game::Container& c = *im().ContainerOf(g.type);
        ASSERT_EQ(c.listSlotGo.size(), g.list.size());
        for (std::size_t i = 0; i < g.list.size(); ++i) {
            EXPECT_EQ(c.Holder(i)->slotNumber, int(i));
            EXPECT_EQ(c.Holder(i)->itemUI->listInventoryData.get(), &g.list);
        }
    }
    // The equipment grid in list order, each slot with the kind of its position.
    const SlotType order[] = {SlotType::Sword, SlotType::Glove,  SlotType::Shield,
                              SlotType::Armor, SlotType::Helmet, SlotType::Boot};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(holder(SlotType::Sword, i).slotType, order[i]) << i;
}

TEST_F(InventoryTest, ASlotThatWasNeverNumberedHasNumberMinusOne) {
    GameObject& loose = world->create("Loose");
    EXPECT_EQ(loose.addComponent<game::SlotHolder>().slotNumber, -1);
}

TEST_F(InventoryTest, ItemViewsDrawIconCountAndTheEmptyEquipmentSilhouette) {
    put(bag(), 3, "BloodBottleStar2", 7);
    put(bag(), 4, "BootStar3", 1);
    put(equip(), 5, "BootStar3", 1);
    const game::ItemUI& potion = *holder(SlotType::Knapsack, 3).itemUI;
    EXPECT_TRUE(shown(potion.imageIcon));
    EXPECT_EQ(potion.imageIcon->sprite, game::itemIcon("BloodBottleStar2"));
    ASSERT_TRUE(shown(potion.textCount));
    EXPECT_EQ(potion.textCount->text, "7");
    EXPECT_FALSE(potion.imageNormal) << "backpack slots have no silhouette";

    const game::ItemUI& boots = *holder(SlotType::Knapsack, 4).itemUI;
    EXPECT_TRUE(shown(boots.imageIcon));
    EXPECT_FALSE(shown(boots.textCount)) << "equipment never shows a count";

    const game::ItemUI& empty = *holder(SlotType::Knapsack, 5).itemUI;
    EXPECT_FALSE(shown(empty.imageIcon));
    EXPECT_FALSE(shown(empty.textCount));

    EXPECT_FALSE(shown(holder(SlotType::Sword, 5).itemUI->imageNormal)) << "worn boots hide the silhouette";
    EXPECT_TRUE(shown(holder(SlotType::Sword, 4).itemUI->imageNormal)) << "no helmet: the silhouette shows";
    EXPECT_FALSE(shown(holder(SlotType::Sword, 4).itemUI->imageIcon));

    // A count below 1 draws as empty whatever record the slot keeps.
    bag()[3]->SetCount(-2);
    holder(SlotType::Knapsack, 3).RefreshData();
    EXPECT_FALSE(shown(potion.imageIcon));
}

TEST_F(InventoryTest, AnIconWithoutASpriteOfItsNameKeepsTheSpriteItHad) {
    put(bag(), 2, "SwordStar1", 1);
    game::ItemUI& view = *holder(SlotType::Knapsack, 2).itemUI;
    const auto before = view.imageIcon->sprite;
    bag()[2]->SetDataItem(std::make_shared<DataItem>("Sword", "SwordStar9"));
    holder(SlotType::Knapsack, 2).RefreshData();
    EXPECT_EQ(view.imageIcon->sprite, before);
}

TEST_F(InventoryTest, RefreshingAnEquipmentSlotRecomputesTheHeroAndItsPanel) {
    open("背包");                       // the attribute panel registers on its first frame on screen
    put(equip(), 4, "HelmetStar1", 1);  // +25 hit points
    put(equip(), 0, "SwordStar2", 1);   // +5 attack
    EXPECT_EQ(hero().MaxHp(), 75);
    EXPECT_EQ(hero().CurrentAttack(), 15);
    EXPECT_EQ(component<engine::ui::Text>("Canvas/BottomButtons/背包Panel/EquipAttribute/TextHpMax").text, "75");

    // Taken off: the maximum falls, the current hit points stay.
    hero().SetCurrentHp(75);
    put(equip(), 4, "", 0);
    EXPECT_EQ(hero().MaxHp(), 50);
    EXPECT_EQ(hero().CurrentHp(), 75);
}

TEST_F(InventoryTest, SwordAndShieldSlotsDressALiveHeroWithOneModelEach) {
    GameObject& heroObject = world->instantiate(*game::heroTemplate(*world));
    steps(1);
    game::PlayerController* hero = heroObject.getComponent<game::PlayerController>();
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(game::GameManager::Instance->playerController.get(), hero);
    GameObject& hand = *hero->weaponTf;

    put(equip(), 0, "SwordStar3", 1);
    steps(1);
    ASSERT_EQ(hand.transform().childCount(), 1u);
    EXPECT_EQ(hand.transform().child(0)->gameObject().name(), "SwordStar3");

    put(equip(), 0, "SwordStar5", 1);  // another sword: it replaces the first
    steps(1);
    ASSERT_EQ(hand.transform().childCount(), 1u);
    EXPECT_EQ(hand.transform().child(0)->gameObject().name(), "SwordStar5");

    // Emptied with a placeholder record, as a take-off leaves it: the model goes.
    put(equip(), 0, "", 0);
    steps(1);
    EXPECT_EQ(hand.transform().childCount(), 0u);

    // Once the hero is gone the slots still refresh.
    world->destroy(heroObject);
    steps(1);
    put(equip(), 0, "SwordStar1", 1);
    EXPECT_EQ(countAt(equip(), 0), 1);
}

TEST_F(InventoryTest, HitTestsFindShownSlotsOfOneGridAndLogItsWord) {
    open("背包");
    const glm::vec2 inBag = centerOf(holder(SlotType::Knapsack, 7));
    const glm::vec2 inEquip = centerOf(holder(SlotType::Sword, 2));
    world->log().clear();
    EXPECT_TRUE(im().CheckSlotInKnapsack({inBag, 0.0f}));
    EXPECT_TRUE(world->log().contains("Knapsack"));
    EXPECT_FALSE(im().CheckSlotInKnapsack({inEquip, 0.0f}));
    EXPECT_TRUE(im().CheckSlotInEquip({inEquip, 0.0f}));
    EXPECT_TRUE(world->log().contains("Equip"));
    EXPECT_FALSE(im().CheckSlotInKnapsack({5.0f, 5.0f, 0.0f}));
    // The shop panel is closed: its slots take no point.
    const glm::vec2 inShop = centerOf(holder(SlotType::Shop, 0));
    EXPECT_FALSE(im().CheckSlotInShop({inShop, 0.0f}));
    open("商店");
    EXPECT_TRUE(im().CheckSlotInShop({inShop, 0.0f}));
}

TEST_F(InventoryTest, IsClickUiTellsWhetherThePointerIsOverAnyUiElement) {
    const glm::vec2 middle = world->input().screenSize * 0.5f;  // over the backpack panel when it is open
    world->input().pointer = middle;
    EXPECT_FALSE(im().IsClickUI());
    open("背包");
    world->input().pointer = middle;
    EXPECT_TRUE(im().IsClickUI());
    world->input().pointer = centerOf(holder(SlotType::Knapsack, 0));
    EXPECT_TRUE(im().IsClickUI());
}

TEST_F(InventoryTest, ASecondInventoryManagerRemovesItselfAndTheFirstSurvivesSceneLoads) {
    game::InventoryManager* first = &im();
    world->loadScene(game::kHomeScene);  // the copies of the home scene find the live ones
    steps(2);
    EXPECT_EQ(game::InventoryManager::Instance.get(), first);
    int managers = 0;
    for (GameObject* o : world->objects())
        if (!o->destroyed() && o->getComponent<game::InventoryManager>()) ++managers;
    EXPECT_EQ(managers, 1);
    // Its grids are the persistent canvas's, still drawing the lists.
    put(bag(), 6, "GloveStar2", 1);
    EXPECT_TRUE(holder(SlotType::Knapsack, 6).itemUI->imageIcon->gameObject().activeSelf());
}

}  // namespace
}  // namespace invtest
