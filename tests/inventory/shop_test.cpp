// Shop selling and money: one-click stocking, the money display's three
// kinds of refresh, and the sale routine redrawing the slot it sold from.
#include <algorithm>
#include <vector>

#include "InventoryFixture.h"
#include "inventory/MoneyController.h"

namespace invtest {
namespace {

// The tests drive the shop as a player would, through the stocking button or by letting frames
// pass, and then compare two sides: the item lists and the widgets of the slots that show them.
// The stocking test is run once per table row, building backpack and shelves from the row before
// the click. The money test instead calls the controller directly, and its steps build on one
// running balance. The two sale tests fill all 30 shelves first, because they search for the slot
// that was sold from afterwards.
struct StockCase {
    const char* what;
    std::vector<int> bagItems;  // backpack positions holding an item (a different one each)
    bool shopAllEmpty;          // else only the positions of shopEmpty are empty
    std::vector<int> shopEmpty;
    std::vector<int> expectShop;  // shop positions that receive bagItems, in order
    std::vector<int> expectLeft;  // backpack positions still holding an item afterwards
};

// In the second row the backpack holds items at 0, 3 and 8 and the shelves have room at 4 and 7:
// item 0 goes to 4, item 3 to 7, and item 8 finds no room and stays.
const StockCase kStock[] = {
    {"an empty shop takes the backpack front first", {2, 5, 9}, true, {}, {0, 1, 2}, {}},
    {"only the empty shop positions are filled, in ascending order", {0, 3, 8}, false, {4, 7}, {4, 7}, {8}},
    {"a full shop takes nothing", {1, 2}, false, {}, {}, {1, 2}},
    {"an empty backpack moves nothing", {}, false, {6}, {}, {}},
};

class Stock : public InventoryTest, public ::testing::WithParamInterface<StockCase> {};

void PrintTo(const StockCase& c, std::ostream* os) { *os << c.what; }

TEST_P(Stock, FillsEmptyShopPositionsFromTheBackpack) {
    const StockCase& c = GetParam();
    const std::string what = c.what;
    clear(bag());
    clear(shop());
    std::vector<int> shopFilled;
    // The filled shelves are the complement of shopEmpty, so an empty shopEmpty here means all 30
    // are taken.
    if (!c.shopAllEmpty)
        for (int i = 0; i < 30; ++i)
            if (std::find(c.shopEmpty.begin(), c.shopEmpty.end(), i) == c.shopEmpty.end()) shopFilled.push_back(i);
    // Different kinds in turn make a wrong order visible; index 1 is the potion, which is why only
    // k == 1 gets a stack of 20.
    const char* kinds[] = {"SwordStar1", "BloodBottleStar3", "HelmetStar2", "AxeStar5"};
    std::vector<std::shared_ptr<DataSlot>> moved;
    for (std::size_t k = 0; k < c.bagItems.size(); ++k) {
        put(bag(), c.bagItems[k], kinds[k % 4], k == 1 ? 20 : 1);
        // Keeping the pointer lets the later check demand the very same slot record on the shelf,
        // not an equal one.
        moved.push_back(bag()[std::size_t(c.bagItems[k])]);
    }
    for (int i : shopFilled) put(shop(), i, "BootStar1", 1);
    const auto shopBefore = shop();
    open("商店");
    world->clearAudioPlays();

    click("Canvas/BottomButtons/ShopPanel/一键入库");

    for (std::size_t k = 0; k < c.expectShop.size(); ++k) {
        EXPECT_EQ(shop()[std::size_t(c.expectShop[k])], moved[k]) << what << ": item " << k;
        EXPECT_TRUE(holder(SlotType::Shop, c.expectShop[k]).itemUI->imageIcon->gameObject().activeSelf()) << what;
    }
    for (int i : shopFilled) EXPECT_EQ(shop()[std::size_t(i)], shopBefore[std::size_t(i)]) << what;
    for (int i = 0; i < 30; ++i) {
        const bool left = std::find(c.expectLeft.begin(), c.expectLeft.end(), i) != c.expectLeft.end();
        EXPECT_EQ(countAt(bag(), i) >= 1, left) << what << ": backpack " << i;
        EXPECT_EQ(holder(SlotType::Knapsack, i).itemUI->imageIcon->gameObject().activeSelf(), left) << what;
    }
    EXPECT_EQ(plays("装备穿戴"), 1u) << what << ": the sound plays also when nothing moved";
}

INSTANTIATE_TEST_SUITE_P(Cases, Stock, ::testing::ValuesIn(kStock));

TEST_F(InventoryTest, AWholeStackMovesAndTheBackpackReceivesTheShelfsEmptyRecord) {
    clear(bag());
    clear(shop());
    put(bag(), 4, "BloodBottleStar3", 20);
    const auto shelf = shop()[0];
    open("商店");
    click("Canvas/BottomButtons/ShopPanel/一键入库");
    EXPECT_EQ(countAt(shop(), 0), 20);
    EXPECT_EQ(bag()[4], shelf);
    EXPECT_EQ(holder(SlotType::Shop, 0).itemUI->textCount->text, "20");
}

// The balance carries over from case to case, starting at 10: 10 + 25 = 35, 35 - 30 = 5, two
// unknown types leave 5, then 5 - 5 = 0. Type names are case-sensitive, so "add" changes nothing.
TEST_F(InventoryTest, MoneyRefreshAddsSubtractsOrOnlyRedraws) {
    game::MoneyController& money = *game::GameManager::Instance->moneyController;
    struct Case {
        const char* type;
        int amount;
        int after;
    } const cases[] = {{"Add", 25, 35}, {"Subtract", 30, 5}, {"Multiply", 7, 5}, {"add", 7, 5}, {"Subtract", 5, 0}};
    for (const Case& c : cases) {
        money.Refresh(c.type, c.amount);
        EXPECT_EQ(hero().Money(), c.after) << c.type;
        EXPECT_EQ(money.textMoney->text, std::to_string(c.after)) << c.type;
    }
    // The balance is changed without the controller, so the text can only become 123 if Refresh
    // reads the hero's money again for an unknown type.
    hero().SetMoney(123);
    money.Refresh("Redraw", 0);
    EXPECT_EQ(money.textMoney->text, "123");
}

TEST_F(InventoryTest, ASaleRedrawsTheSoldSlot) {
    // Every shelf stocked: every 5-second attempt sells one unit.
    for (int i = 0; i < 30; ++i) put(shop(), i, "BloodBottleStar3", 2);
    open("商店");
    const int money = hero().Money();
    // The cast drops any fraction of a frame, so two extra frames make sure the five-second mark
    // is passed.
    steps(int(5.0f / kDt) + 2);
    // The test does not assume which slot sells; it looks for the one whose count fell from 2 to
    // 1. If none did, the assertion stops before -1 is used as a position.
    int sold = -1;
    for (int i = 0; i < 30; ++i)
        if (countAt(shop(), i) == 1) sold = i;
    ASSERT_GE(sold, 0);
    EXPECT_EQ(hero().Money(), money + 20);
    EXPECT_EQ(holder(SlotType::Shop, sold).itemUI->textCount->text, "1");
}

TEST_F(InventoryTest, ASaleOfTheLastUnitShowsTheSlotEmpty) {
    for (int i = 0; i < 30; ++i) put(shop(), i, "SwordStar2", 1);
    steps(int(5.0f / kDt) + 2);
    int sold = -1;
    for (int i = 0; i < 30; ++i)
        if (countAt(shop(), i) == 0) sold = i;
    ASSERT_GE(sold, 0);
    // Emptiness is therefore told by the count of 0, not by a missing name.
    EXPECT_EQ(nameAt(shop(), sold), "SwordStar2") << "a sold-out slot keeps its record";
    EXPECT_FALSE(holder(SlotType::Shop, sold).itemUI->imageIcon->gameObject().activeSelf());
}

}  // namespace
}  // namespace invtest
