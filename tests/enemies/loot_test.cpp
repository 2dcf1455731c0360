// Loot in the real forest: the ends of the drop roll through the enemy's
// own CreatItem, the chest's grade table and marker, bottles by grade, and
// the pick-up: the hero walking into a potion stacks it in the backpack,
// equipment takes the first empty slot, an enemy walking through takes nothing.
#include "EnemyFixture.h"

#include <map>

#include "engine/ui/Graphic.h"
#include "inventory/Container.h"
#include "inventory/InventoryManager.h"
#include "inventory/ItemUI.h"
#include "inventory/SlotHolder.h"

namespace enemytest {
namespace {

// Each band is pinned by its lowest and highest roll, so a limit moved by one breaks a row: 10
// must still be a bottle and 11 already a chest, 50 a chest and 51 nothing.
TEST(DropRoll, EndsOfTheThreeBands) {
    const std::pair<int, game::DropKind> rows[] = {{1, game::DropKind::Bottle}, {10, game::DropKind::Bottle},
                                                   {11, game::DropKind::Chest}, {50, game::DropKind::Chest},
                                                   {51, game::DropKind::None},  {100, game::DropKind::None}};
    for (const auto& [roll, kind] : rows) EXPECT_EQ(game::DropForRoll(roll), kind) << roll;
}

TEST(DropRoll, ChestGradeByEnemyStarAndRoll) {
    // Columns of the grade table: rolls 1-8, 9-16, 17-24, 25-32, 33-40; both ends of each.
    const int rolls[] = {1, 8, 9, 16, 17, 24, 25, 32, 33, 40};
    // Rows are enemy stars 0 to 5. The grade starts at the enemy's star and falls by one per
    // column, but not below 1; row 0, the boss, stays at 5 whatever the roll.
    const int expected[6][5] = {{5, 5, 5, 5, 5}, {1, 1, 1, 1, 1}, {2, 1, 1, 1, 1},
                                {3, 2, 1, 1, 1}, {4, 3, 2, 1, 1}, {5, 4, 3, 2, 1}};
    // Two neighbouring rolls share a column, so i / 2 picks it: i = 7 is roll 32, column 3, and a
    // star-5 enemy gives grade 2 there.
    for (int star = 0; star <= 5; ++star)
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(game::ChestGrade(star, rolls[i]), expected[star][i / 2])
                << "star " << star << " roll " << rolls[i];
    // A grade-5 enemy: every grade from 1 to 5 on exactly 8 of the 40 rolls.
    std::map<int, int> count;
    // Five grades at 8 rolls each use up all 40, so the counts also prove that no grade outside 1
    // to 5 comes out.
    for (int a = 1; a <= 40; ++a) ++count[game::ChestGrade(5, a)];
    for (int g = 1; g <= 5; ++g) EXPECT_EQ(count[g], 8) << g;
    // Bottles: the enemy's own grade; the boss leaves the fifth.
    for (int star = 1; star <= 5; ++star) EXPECT_EQ(game::BottleIndex(star), star - 1);
    // The index is zero-based, so star 0 needs its own case: star - 1 would give -1.
    EXPECT_EQ(game::BottleIndex(0), 4);
}

class Loot : public EnemyFixture {
protected:
    // The hero is held still so that a pick-up happens only where a test brings it about; the
    // walking test enables the hero again itself.
    void SetUp() override {
        EnemyFixture::SetUp();
        enterEmptyBattle("10");
        heroHoldsStill();
    }
    // A drop as CreatItem makes it: at a point, top level, told the enemy's star.
    GameObject& drop(const std::shared_ptr<engine::Prefab>& prefab, int star, vec3 at) {
        GameObject& o = world->instantiate(*prefab, at, glm::quat(1, 0, 0, 0));
        // The star is set before any frame runs. Tests then step once before reading dataItem or
        // the markers.
        o.getComponent<game::ItemWorld>()->SetData(star);
        return o;
    }
    static bool holds(const game::ItemList& list, const game::DataItemRef& item) {
        return std::find(list.begin(), list.end(), item) != list.end();
    }
};

TEST_F(Loot, TheEnemysRollAtTheEndsOfTheBands) {
    game::EnemyController& e = spawn("GoblinStar2", kHeroSpawn + vec3(0, 0, 8));
    // With no sight the enemy does not go after the hero while its drops are counted.
    e.sightRadius = 0.0f;
    steps(1);
    struct Case {
        int roll;
        const char* made;  // the template created, or none
    };
    for (const Case c : {Case{10, game::kBottleTemplate}, Case{11, game::kChestTemplate},
                         Case{50, game::kChestTemplate}, Case{51, nullptr}}) {
        const std::size_t chests = named(game::kChestTemplate).size();
        const std::size_t bottles = named(game::kBottleTemplate).size();
        // Reseeding comes directly before CreatItem, because the seed fixes only the first draw; a
        // frame stepped in between could use it up.
        world->random().reseed(seedForFirstDraw(100, c.roll));
        e.CreatItem();
        EXPECT_EQ(e.randomNum, c.roll);
        // These compare addresses, not text, which works because the cases store the very same
        // constants; a null made leaves both false.
        const bool chest = c.made == game::kChestTemplate, bottle = c.made == game::kBottleTemplate;
        EXPECT_EQ(named(game::kChestTemplate).size(), chests + (chest ? 1 : 0)) << c.roll;
        EXPECT_EQ(named(game::kBottleTemplate).size(), bottles + (bottle ? 1 : 0)) << c.roll;
        EXPECT_EQ(e.current掉落物品, chest ? e.chestPrefab : bottle ? e.bolldPrefab : nullptr);
    }
    // The counters add up over the four cases: roll 10 is the bottle, 11 and 50 are the two
    // chests, 51 is the none.
    EXPECT_EQ(stats().dropBottle, 1);
    EXPECT_EQ(stats().dropChest, 2);
    EXPECT_EQ(stats().dropNone, 1);
    // A chosen template that is not set drops nothing.
    e.chestPrefab = nullptr;
    // Roll 30 lies in the chest band, so the missing template is what stops the drop, and it is
    // counted as none. Counting all objects shows that nothing else was made instead.
    world->random().reseed(seedForFirstDraw(100, 30));
    const std::size_t before = world->objects().size();
    e.CreatItem();
    EXPECT_EQ(world->objects().size(), before);
    EXPECT_EQ(stats().dropNone, 2);
}

TEST_F(Loot, ABossChestHoldsGradeFiveAndShowsItsFifthMarker) {
    GameObject& chest = drop(game::chestTemplate(*world), 0, kHeroSpawn + vec3(4, 0, 6));
    // Child 0 and the markers at 1 to 5 make six children; a marker's child index equals its
    // grade.
    ASSERT_GE(chest.transform().childCount(), 6u);
    for (std::size_t g = 1; g <= 5; ++g) EXPECT_FALSE(chest.transform().child(g)->gameObject().activeSelf());
    steps(1);
    const auto& item = chest.getComponent<game::ItemWorld>()->dataItem;
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Star(), 5);
    EXPECT_TRUE(holds(dm().listDataStar5, item)) << "the catalogue record itself, not a copy";
    EXPECT_TRUE(chest.transform().child(0)->gameObject().activeSelf());
    for (std::size_t g = 1; g <= 5; ++g) EXPECT_EQ(chest.transform().child(g)->gameObject().activeSelf(), g == 5) << g;
    EXPECT_EQ(stats().dropGrades, std::vector<int>{5});
}

// Star 1 gives grade 1 in every column, so the rolls need no seed; twenty chests vary the draw
// within the grade.
TEST_F(Loot, AGradeOneChestAlwaysHoldsGradeOne) {
    std::vector<GameObject*> chests;
    for (int i = 0; i < 20; ++i) chests.push_back(&drop(game::chestTemplate(*world), 1, kHeroSpawn + vec3(-6, 0, 4)));
    steps(1);
    for (GameObject* c : chests) {
        const auto& item = c->getComponent<game::ItemWorld>()->dataItem;
        ASSERT_TRUE(item);
        EXPECT_TRUE(holds(dm().listDataStar1, item)) << item->Name();
        EXPECT_TRUE(c->transform().child(1)->gameObject().activeSelf());
    }
}

TEST_F(Loot, ABottleHasTheGradeOfItsEnemy) {
    for (int star = 0; star <= 5; ++star) {
        GameObject& bottle = drop(game::bottleTemplate(*world), star, kHeroSpawn + vec3(6, 0, 4));
        steps(1);
        // The index is worked out here rather than taken from BottleIndex, so an error there
        // cannot hide: star 3 expects entry 2, the boss entry 4.
        const std::size_t index = star == 0 ? 4 : static_cast<std::size_t>(star - 1);
        EXPECT_EQ(bottle.getComponent<game::ItemWorld>()->dataItem, dm().listDataBlood[index]) << star;
    }
}

TEST_F(Loot, WalkingIntoAPotionStacksItInTheBackpack) {
    // Slot 1 starts with 20 potions of the kind dropped below, which is why the pick-up must raise
    // its count to 21 instead of filling another slot.
    game::DataSlot& potions = *dm().listDataKnapsack[1];
    ASSERT_EQ(potions.DataItem()->Name(), "BloodBottleStar1");
    ASSERT_EQ(potions.Count(), 20);
    hero->setEnabled(true);
    GameObject& bottle = drop(game::bottleTemplate(*world), 1, heroPos() + vec3(0, 0, 3));
    // The reference turns false once the bottle is destroyed; after that the plain bottle
    // reference must not be used.
    const engine::Ref<GameObject> ref(&bottle);
    steps(1);
    hero->MoveForItem(&bottle);
    EXPECT_GT(stepsUntil(240, [&] { return !ref; }), 0) << "picked up and removed";
    EXPECT_EQ(potions.Count(), 21);
    EXPECT_EQ(stats().pickups, 1);
    // The backpack grid is redrawn with the new count.
    game::Container* grid = game::InventoryManager::Instance->knapsackContainer.get();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->Holder(1)->itemUI->textCount->text, "21");
}

TEST_F(Loot, EquipmentGoesToTheFirstEmptySlot) {
    GameObject& chest = drop(game::chestTemplate(*world), 3, heroPos() + vec3(0, 0, 5));
    steps(1);
    // The item reference is copied because the pick-up destroys the chest, and the slot is
    // compared with it afterwards.
    const game::DataItemRef item = chest.getComponent<game::ItemWorld>()->dataItem;
    ASSERT_TRUE(item);
    ASSERT_EQ(dm().listDataKnapsack[2]->Count(), 0);
    // The hero arrives on the chest.
    putHero(chest.transform().position());
    // The hero is placed on the chest, not walked there, so being in contact is enough for the
    // pick-up.
    steps(2);
    EXPECT_TRUE(named(game::kChestTemplate).empty());
    EXPECT_EQ(dm().listDataKnapsack[2]->DataItem(), item);
    EXPECT_EQ(dm().listDataKnapsack[2]->Count(), 1);
}

TEST_F(Loot, AnEnemyWalkingThroughADropTakesNothing) {
    GameObject& bottle = drop(game::bottleTemplate(*world), 2, kHeroSpawn + vec3(0, 0, 8));
    steps(1);
    game::EnemyController& e = spawn("OrcStar1", bottle.transform().position());
    e.sightRadius = 0.0f;
    // Half a second of standing on the bottle gives a pick-up ample time to happen; the bottle,
    // the slot and the counter must all be unchanged.
    steps(30);
    EXPECT_EQ(named(game::kBottleTemplate).size(), 1u);
    EXPECT_EQ(dm().listDataKnapsack[2]->Count(), 0);
    EXPECT_EQ(stats().pickups, 0);
}

}  // namespace
}  // namespace enemytest
