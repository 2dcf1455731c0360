// Storing picked-up loot in the backpack: stacking up to 99, the search
// order, the full backpack, and the world object that always goes.
#include <utility>
#include <vector>

#include "InventoryFixture.h"

namespace invtest {
namespace {

using Entries = std::vector<std::pair<std::string, int>>;  // entry 0, 1, ... (name "" = empty)

// Each table row sets up a backpack, stores one loot item through the inventory manager and
// compares the leading entries, the log and the fate of the dropped object. The remaining tests
// cover what the table cannot: sharing of the item record, missing arguments and a repeated call
// for the same drop. Stored loot first looks for a stack with room, then for an empty entry, and
// whatever fits in neither is lost with a log message. Since the object's removal is checked
// through a weak reference, the tests that look at it run a frame first.
struct StoreCase {
    const char* what;
    Entries before;
    bool restFull;  // the entries after `before` hold a star-2 sword each
    std::string item;
    int amount;
    Entries after;  // the first entries afterwards; the rest are unchanged
    bool logsFull;
};

// Only one stack is joined per pick-up. With stacks of 98 and 50, an amount of 3 gives 98 + 1 =
// 99, and the remaining 2 open a new stack at entry 2 while the 50 stays as it is.
const StoreCase kCases[] = {
    {"98 of the potion become 99",
     {{"BloodBottleStar1", 98}},
     false,
     "BloodBottleStar1",
     1,
     {{"BloodBottleStar1", 99}, {"", 0}},
     false},
    {"a stack of 99 is passed over: a new stack in the first empty slot",
     {{"BloodBottleStar1", 99}},
     false,
     "BloodBottleStar1",
     1,
     {{"BloodBottleStar1", 99}, {"BloodBottleStar1", 1}},
     false},
    {"a full stack is passed over for the next partial one",
     {{"BloodBottleStar1", 99}, {"BloodBottleStar1", 40}},
     false,
     "BloodBottleStar1",
     1,
     {{"BloodBottleStar1", 99}, {"BloodBottleStar1", 41}, {"", 0}},
     false},
    {"of two partial stacks the first in list order is joined",
     {{"BloodBottleStar1", 10}, {"SwordStar1", 1}, {"BloodBottleStar1", 20}},
     false,
     "BloodBottleStar1",
     1,
     {{"BloodBottleStar1", 11}, {"SwordStar1", 1}, {"BloodBottleStar1", 20}},
     false},
    {"amount 3 on 98: the stack fills and 2 go to the first empty slot",
     {{"SwordStar1", 1}, {"BloodBottleStar1", 98}},
     false,
     "BloodBottleStar1",
     3,
     {{"SwordStar1", 1}, {"BloodBottleStar1", 99}, {"BloodBottleStar1", 2}},
     false},
    {"the remainder starts a new stack: a partial stack further down is not topped up",
     {{"BloodBottleStar1", 98}, {"BloodBottleStar1", 50}},
     false,
     "BloodBottleStar1",
     3,
     {{"BloodBottleStar1", 99}, {"BloodBottleStar1", 50}, {"BloodBottleStar1", 2}},
     false},
    {"amount 3 on 98 with no empty slot: 2 are lost",
     {{"BloodBottleStar1", 98}},
     true,
     "BloodBottleStar1",
     3,
     {{"BloodBottleStar1", 99}, {"SwordStar2", 1}},
     true},
    {"equipment never stacks",
     {{"SwordStar1", 1}},
     false,
     "SwordStar1",
     1,
     {{"SwordStar1", 1}, {"SwordStar1", 1}},
     false},
    {"another potion grade is another stack",
     {{"BloodBottleStar2", 5}},
     false,
     "BloodBottleStar1",
     1,
     {{"BloodBottleStar2", 5}, {"BloodBottleStar1", 1}},
     false},
    {"a full backpack and no stack to join: the loot is lost",
     {},
     true,
     "BloodBottleStar3",
     1,
     {{"SwordStar2", 1}, {"SwordStar2", 1}},
     true},
    {"a full backpack still takes a potion into a stack with room",
     {{"BloodBottleStar3", 7}},
     true,
     "BloodBottleStar3",
     1,
     {{"BloodBottleStar3", 8}, {"SwordStar2", 1}},
     false},
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of StoreCase; a
// failing row is then reported by its description.
void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.what; }

class Storage : public InventoryTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(Storage, StoresByTheStackingRules) {
    const StoreCase& c = GetParam();
    // All entries are written, so nothing of the fixture's starting backpack can serve as a stack
    // or a free place.
    for (int i = 0; i < int(bag().size()); ++i) {
        if (i < int(c.before.size())) put(bag(), i, c.before[std::size_t(i)].first, c.before[std::size_t(i)].second);
        else put(bag(), i, c.restFull ? "SwordStar2" : "", 1);
    }
    // The record is copied because SetAmount would otherwise change the catalogue's own item,
    // which other slots may share.
    auto loot = std::make_shared<DataItem>(*item(c.item));
    loot->SetAmount(c.amount);
    engine::Ref<engine::GameObject> drop = &world->create("Drop");
    // Clearing here ties the message checked below to this one call.
    world->log().clear();

    im().SaveDataToKnapsack总逻辑(loot, drop);
    steps(1);

    for (std::size_t i = 0; i < c.after.size(); ++i) {
        EXPECT_EQ(countAt(bag(), int(i)), c.after[i].second) << c.what << ", entry " << i;
        // An entry with count 0 is empty whatever name its record carries, so the name is compared
        // only for occupied entries.
        if (c.after[i].second > 0) {
            EXPECT_EQ(nameAt(bag(), int(i)), c.after[i].first) << c.what << ", entry " << i;
        }
    }
    // Equality checks both directions: the message must appear when even part of the loot is lost,
    // as with the 2 left over from 98 + 3, and must be absent when all of it found room.
    EXPECT_EQ(world->log().contains("格子满了 请清理背包"), c.logsFull) << c.what;
    EXPECT_FALSE(drop) << c.what << ": the drop leaves the world in every case";
    EXPECT_EQ(loot->Amount(), c.amount) << c.what << ": the item record keeps its amount";
}

INSTANTIATE_TEST_SUITE_P(Cases, Storage, ::testing::ValuesIn(kCases));

// Because the slot points at the shared record, the stack size has to live in the slot; counting
// in the record would alter it for every other holder.
TEST_F(InventoryTest, APickUpSharesTheWorldItemsRecord) {
    clear(bag());
    const auto sword = item("ShieldStar4");
    im().SaveDataToKnapsack总逻辑(sword, &world->create("Drop"));
    EXPECT_EQ(bag()[0]->DataItem(), sword);  // the catalogue record itself, not a copy
    EXPECT_EQ(countAt(bag(), 0), 1);
}

TEST_F(InventoryTest, WithoutAnItemOrADropNothingHappens) {
    // This copies the list of pointers, so the comparison below notices a replaced record but not
    // a count changed inside one; the check of entry 2 covers that for one empty slot.
    const auto before = bag();
    engine::Ref<engine::GameObject> drop = &world->create("Drop");
    im().SaveDataToKnapsack总逻辑(nullptr, drop);
    im().SaveDataToKnapsack总逻辑(item("SwordStar1"), nullptr);
    steps(1);
    EXPECT_TRUE(drop) << "the drop stays when there is no item";
    EXPECT_EQ(bag(), before);
    EXPECT_EQ(countAt(bag(), 2), 0);
}

// No frame runs between the calls, so the second must be turned away because the drop is already
// used up. A sword shows this clearly: it never stacks, so a second store would land in entry 1.
TEST_F(InventoryTest, ADropTouchedTwiceInOneFrameIsStoredOnce) {
    clear(bag());
    engine::Ref<engine::GameObject> drop = &world->create("Drop");
    im().SaveDataToKnapsack总逻辑(item("SwordStar1"), drop);
    im().SaveDataToKnapsack总逻辑(item("SwordStar1"), drop);  // a second collider, same frame
    EXPECT_EQ(countAt(bag(), 0), 1);
    EXPECT_EQ(countAt(bag(), 1), 0);
}

}  // namespace
}  // namespace invtest
