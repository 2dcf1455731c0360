// Drag and drop through the input state and the UI event system: every drop
// rule, swaps and merges, refusals and their sounds, releases that miss, and
// the dragged view that always comes home to its slot.
#include "InventoryFixture.h"
#include "engine/ui/Canvas.h"
#include "inventory/ItemTap.h"

namespace invtest {
namespace {

using engine::GameObject;

enum class Outcome { Swap, Merge, Unchanged };

struct DropCase {
    const char* what;
    SlotType from;
    int fromIndex;
    const char* fromItem;
    int fromCount;
    SlotType to;
    int toIndex;
    const char* toItem;  // "" for an empty slot
    int toCount;
    Outcome outcome;
    const char* sound;  // the clip the drop plays, or "" for none
    const char* log;    // a line the drop logs, or ""
};

constexpr SlotType K = SlotType::Knapsack;
constexpr const char* kEquip = "装备穿戴";
constexpr const char* kError = "Error";
constexpr const char* kTypeLine = "类型不一至 不能交换";

const DropCase kDrops[] = {
    // ---- onto the backpack
    {"backpack to an empty backpack slot", K, 0, "SwordStar1", 1, K, 5, "", 0, Outcome::Swap, kEquip, ""},
    {"backpack to backpack exchanges any two items", K, 0, "SwordStar1", 1, K, 5, "HelmetStar2", 1, Outcome::Swap,
     kEquip, ""},
    {"10 potions onto 20 of the same merge into 30", K, 0, "BloodBottleStar1", 10, K, 5, "BloodBottleStar1", 20,
     Outcome::Merge, kEquip, ""},
    {"60 onto 50 exceeds 99: the stacks change places", K, 0, "BloodBottleStar1", 60, K, 5, "BloodBottleStar1", 50,
     Outcome::Swap, kEquip, ""},
    {"equal swords never merge", K, 0, "SwordStar1", 1, K, 5, "SwordStar1", 1, Outcome::Swap, kEquip, ""},
    {"the worn sword onto an empty backpack slot comes off", SlotType::Sword, 0, "SwordStar1", 1, K, 3, "", 0,
     Outcome::Swap, kEquip, ""},
    {"the worn sword onto a helmet is refused with the log line only", SlotType::Sword, 0, "SwordStar1", 1, K, 3,
     "HelmetStar1", 1, Outcome::Unchanged, "", kTypeLine},
    {"the worn sword onto another sword: they change places", SlotType::Sword, 0, "SwordStar1", 1, K, 3, "SwordStar4",
     1, Outcome::Swap, kEquip, ""},
    {"a shop item onto a backpack item of another type is refused", SlotType::Shop, 2, "SwordStar1", 1, K, 3,
     "BloodBottleStar1", 4, Outcome::Unchanged, "", kTypeLine},
    {"a shop item onto an empty backpack slot comes back", SlotType::Shop, 2, "SwordStar1", 1, K, 3, "", 0,
     Outcome::Swap, kEquip, ""},
    // ---- onto the action bar
    {"a potion onto the empty action bar", K, 1, "BloodBottleStar2", 5, SlotType::Action, 0, "", 0, Outcome::Swap,
     kEquip, ""},
    {"a potion onto the same potion on the action bar merges", K, 1, "BloodBottleStar2", 5, SlotType::Action, 2,
     "BloodBottleStar2", 3, Outcome::Merge, kEquip, ""},
    {"equipment onto the action bar is refused with the error sound", K, 1, "SwordStar1", 1, SlotType::Action, 0, "", 0,
     Outcome::Unchanged, kError, ""},
    // ---- onto the equipment slots: exactly the slot's type
    {"a sword onto the empty sword slot", K, 0, "SwordStar3", 1, SlotType::Sword, 0, "", 0, Outcome::Swap, kEquip, ""},
    {"a sword onto a worn sword: the old one takes its place", K, 0, "SwordStar3", 1, SlotType::Sword, 0, "SwordStar1",
     1, Outcome::Swap, kEquip, ""},
    {"gloves", K, 0, "GloveStar2", 1, SlotType::Glove, 1, "", 0, Outcome::Swap, kEquip, ""},
    {"a shield", K, 0, "ShieldStar2", 1, SlotType::Shield, 2, "", 0, Outcome::Swap, kEquip, ""},
    {"armour", K, 0, "ArmorStar2", 1, SlotType::Armor, 3, "", 0, Outcome::Swap, kEquip, ""},
    {"a helmet", K, 0, "HelmetStar2", 1, SlotType::Helmet, 4, "", 0, Outcome::Swap, kEquip, ""},
    {"boots", K, 0, "BootStar2", 1, SlotType::Boot, 5, "", 0, Outcome::Swap, kEquip, ""},
    {"an axe onto the sword slot is refused with the error sound", K, 0, "AxeStar1", 1, SlotType::Sword, 0, "", 0,
     Outcome::Unchanged, kError, ""},
    {"a shield onto the boot slot is refused", K, 0, "ShieldStar1", 1, SlotType::Boot, 5, "", 0, Outcome::Unchanged,
     kError, ""},
    {"a potion onto the helmet slot is refused", K, 0, "BloodBottleStar1", 3, SlotType::Helmet, 4, "", 0,
     Outcome::Unchanged, kError, ""},
    // ---- onto the workshops: any non-potion, straight from the backpack
    {"a potion onto the enhance slot: nothing", K, 0, "BloodBottleStar1", 3, SlotType::强化, 0, "", 0,
     Outcome::Unchanged, "", ""},
    {"a sword from the backpack moves into the enhance slot", K, 0, "SwordStar1", 1, SlotType::强化, 0, "", 0,
     Outcome::Swap, kEquip, ""},
    {"the item in the workshop comes back to the backpack slot", K, 0, "SwordStar1", 1, SlotType::强化, 0, "AxeStar2",
     1, Outcome::Swap, kEquip, ""},
    {"an axe may be enhanced", K, 0, "AxeStar2", 1, SlotType::强化, 0, "", 0, Outcome::Swap, kEquip, ""},
    {"a sword from the shop onto the enhance slot: nothing", SlotType::Shop, 0, "SwordStar1", 1, SlotType::强化, 0, "",
     0, Outcome::Unchanged, "", ""},
    {"the worn sword onto the enhance slot: nothing", SlotType::Sword, 0, "SwordStar1", 1, SlotType::强化, 0, "", 0,
     Outcome::Unchanged, "", ""},
    {"a sword from the backpack into the forge", K, 0, "SwordStar1", 1, SlotType::打造, 0, "", 0, Outcome::Swap, kEquip,
     ""},
    {"a potion onto the forge slot: nothing", K, 0, "BloodBottleStar1", 3, SlotType::打造, 0, "", 0, Outcome::Unchanged,
     "", ""},
    // ---- onto the shop: anything, as long as what comes back fits where it lands
    {"a sword onto an empty shop slot", K, 0, "SwordStar1", 1, SlotType::Shop, 4, "", 0, Outcome::Swap, kEquip, ""},
    {"a potion onto a shelf of other goods: they change places", K, 0, "BloodBottleStar1", 3, SlotType::Shop, 4,
     "BootStar5", 1, Outcome::Swap, kEquip, ""},
    {"potions onto the same potions on the shelf merge", K, 0, "BloodBottleStar1", 3, SlotType::Shop, 4,
     "BloodBottleStar1", 30, Outcome::Merge, kEquip, ""},
    {"the worn sword onto an empty shop slot", SlotType::Sword, 0, "SwordStar1", 1, SlotType::Shop, 4, "", 0,
     Outcome::Swap, kEquip, ""},
    {"the worn sword onto a shelf of potions: the potions would land in the sword slot", SlotType::Sword, 0,
     "SwordStar1", 1, SlotType::Shop, 4, "BloodBottleStar1", 12, Outcome::Unchanged, kError, ""},
    {"the worn sword onto a shelf with another sword", SlotType::Sword, 0, "SwordStar1", 1, SlotType::Shop, 4,
     "SwordStar2", 1, Outcome::Swap, kEquip, ""},
    {"action-bar potions onto a shelf with a helmet: refused", SlotType::Action, 1, "BloodBottleStar1", 3,
     SlotType::Shop, 4, "HelmetStar1", 1, Outcome::Unchanged, kError, ""},
    {"a workshop item onto a shelf of potions: refused", SlotType::强化, 0, "SwordStar1", 1, SlotType::Shop, 4,
     "BloodBottleStar1", 12, Outcome::Unchanged, kError, ""},
};

void PrintTo(const DropCase& c, std::ostream* os) { *os << c.what; }

bool rightSide(SlotType t) { return t == SlotType::Shop || t == SlotType::强化 || t == SlotType::打造; }

const char* tabOf(SlotType t) {
    switch (t) {
        case SlotType::Shop: return "商店";
        case SlotType::强化: return "强化";
        case SlotType::打造: return "打造";
        default: return "背包";
    }
}

class Drop : public InventoryTest, public ::testing::WithParamInterface<DropCase> {
protected:
    SlotList& listOf(SlotType t) { return *game::LiveListOf(t); }
    // Opens the panels of both slots; two right-hand panels are set side by side.
    void openFor(SlotType from, SlotType to) {
        if (rightSide(from) && rightSide(to)) {
            open(tabOf(to));
            open(tabOf(from));
            moveLeft(from);
        } else {
            open("背包");
            if (rightSide(from) || rightSide(to)) open(tabOf(rightSide(from) ? from : to));
        }
        steps(1);  // the potion bar docks in the backpack panel
    }
    // Empties every list, puts the case's two items in place and opens their panels.
    void lay(const DropCase& c) {
        for (SlotList* l : {&bag(), &equip(), &shop(), &action(), &dm().listData强化, &dm().listData打造}) clear(*l);
        put(listOf(c.from), c.fromIndex, c.fromItem, c.fromCount);
        put(listOf(c.to), c.toIndex, c.toItem, c.toCount);
        openFor(c.from, c.to);
    }
    // What the two slots hold after the move, given what they held before it,
    // and the sound and the line the move gave.
    void expectOutcome(const DropCase& c, const SlotList::value_type& source, const SlotList::value_type& target) {
        const auto& s = listOf(c.from)[std::size_t(c.fromIndex)];
        const auto& t = listOf(c.to)[std::size_t(c.toIndex)];
        switch (c.outcome) {
            case Outcome::Swap:
                EXPECT_EQ(t, source) << c.what;
                EXPECT_EQ(s, target) << c.what;
                break;
            case Outcome::Merge:
                EXPECT_EQ(t->Count(), c.fromCount + c.toCount) << c.what;
                EXPECT_EQ(s->Count(), 0) << c.what;
                break;
            case Outcome::Unchanged:
                EXPECT_EQ(s, source) << c.what;
                EXPECT_EQ(t, target) << c.what;
                break;
        }
        for (const char* clip : {kEquip, kError})
            EXPECT_EQ(plays(clip) > 0, std::string(c.sound) == clip) << c.what << ": " << clip;
        EXPECT_EQ(world->log().contains(kTypeLine), std::string(c.log) == kTypeLine) << c.what;
    }
    // Moves the panel holding a slot type's grid to the left half of the screen.
    void moveLeft(SlotType t) {
        engine::Transform* panel = im().ContainerOf(t)->transform().parent();
        engine::ui::rectOf(panel->gameObject()).set({0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.5f}, {20, -20}, {600, 720});
    }
};

TEST_P(Drop, FollowsTheTargetSlotsRule) {
    const DropCase& c = GetParam();
    lay(c);
    const auto source = listOf(c.from)[std::size_t(c.fromIndex)];
    const auto target = listOf(c.to)[std::size_t(c.toIndex)];
    world->clearAudioPlays();
    world->log().clear();

    drag(holder(c.from, c.fromIndex), holder(c.to, c.toIndex));

    expectOutcome(c, source, target);
    if (c.outcome == Outcome::Merge) {
        // The target keeps its own entry; the emptied source holds the placeholder item.
        const auto& s = listOf(c.from)[std::size_t(c.fromIndex)];
        EXPECT_EQ(listOf(c.to)[std::size_t(c.toIndex)], target) << c.what;
        EXPECT_EQ(s->DataItem()->Name(), "vuzo") << c.what;
        EXPECT_EQ(s->DataItem()->Type(), "vuzo") << c.what;
    }

    // The dragged view is back in its own slot, filling it, and hit by the pointer again.
    GameObject& view = holder(c.from, c.fromIndex).itemUI->gameObject();
    EXPECT_EQ(view.transform().parent(), &holder(c.from, c.fromIndex).transform()) << c.what;
    EXPECT_LT(glm::length(engine::ui::rectOf(view).offsetMin()), 1e-3f) << c.what;
    EXPECT_LT(glm::length(engine::ui::rectOf(view).offsetMax()), 1e-3f) << c.what;
    EXPECT_TRUE(view.getComponent<engine::ui::CanvasGroup>()->blocksRaycasts) << c.what;
    // Both slots show what they hold now.
    for (game::SlotHolder* h : {&holder(c.from, c.fromIndex), &holder(c.to, c.toIndex)})
        EXPECT_EQ(h->itemUI->imageIcon->gameObject().activeSelf(), h->Entry()->get()->Count() >= 1) << c.what;
}

// The same rules and sounds for the tap-move: a tap (a long press on the
// potion bar, where a tap drinks) shows the item, a tap on an empty target
// drops it there. A target that holds an item takes the tap as it always
// does (it shows that item, or on the potion bar drinks), and nothing moves.
TEST_P(Drop, TapThenTapFollowsTheSameRule) {
    const DropCase& c = GetParam();
    lay(c);
    const auto source = listOf(c.from)[std::size_t(c.fromIndex)];
    const auto target = listOf(c.to)[std::size_t(c.toIndex)];

    game::SlotHolder& from = holder(c.from, c.fromIndex);
    if (c.from == SlotType::Action) {
        press(centerOf(from));
        steps(40);
        release();
    } else {
        tap(from);
    }
    ASSERT_TRUE(infoShown()) << c.what;
    ASSERT_EQ(info().currentSlotHolder.get(), &from) << c.what;
    ASSERT_EQ(countAt(listOf(c.from), c.fromIndex), c.fromCount) << c.what << ": picking acts on nothing";
    world->clearAudioPlays();
    world->log().clear();

    // The target's own tap handler (the item panel may lie over it on this screen).
    game::SlotHolder& to = holder(c.to, c.toIndex);
    if (to.itemUI->imageIcon->gameObject().activeSelf())
        to.itemUI->gameObject().getComponent<engine::ui::Button>()->press();
    else {
        engine::ui::PointerEventData data;
        to.gameObject().getComponent<game::SlotTap>()->OnPointerClick(data);
    }
    steps(1);

    const auto& s = listOf(c.from)[std::size_t(c.fromIndex)];
    const auto& t = listOf(c.to)[std::size_t(c.toIndex)];
    if (c.toCount > 0) {
        EXPECT_EQ(s, source) << c.what;
        EXPECT_EQ(t, target) << c.what;
        if (c.to == SlotType::Action) {
            EXPECT_EQ(t->Count(), c.toCount - 1) << c.what << ": a tap on the bar drinks, as always";
        } else {
            EXPECT_TRUE(infoShown()) << c.what;
            EXPECT_EQ(info().currentSlotHolder.get(), &to) << c.what << ": the tapped item is shown";
        }
        return;
    }
    expectOutcome(c, source, target);
    EXPECT_FALSE(infoShown()) << c.what << ": the panel closes as at a drag";
}

INSTANTIATE_TEST_SUITE_P(Rules, Drop, ::testing::ValuesIn(kDrops));

TEST_F(InventoryTest, EquippingByDragRecomputesTheHero) {
    clear(bag());
    put(bag(), 0, "GloveStar1", 1);
    open("背包");
    drag(holder(SlotType::Knapsack, 0), holder(SlotType::Glove, 1));
    EXPECT_EQ(nameAt(equip(), 1), "GloveStar1");
    EXPECT_EQ(hero().CurrentAttack(), 15);
    drag(holder(SlotType::Glove, 1), holder(SlotType::Knapsack, 7));
    EXPECT_EQ(countAt(equip(), 1), 0);
    EXPECT_EQ(nameAt(bag(), 7), "GloveStar1");
    EXPECT_EQ(hero().CurrentAttack(), 10);
}

TEST_F(InventoryTest, TheWornSwordOntoASoldOutShelfLeavesTheSlotEmptyAndAddingNothing) {
    clear(equip());
    clear(shop());
    put(equip(), 0, "SwordStar1", 1);
    put(shop(), 4, "BloodBottleStar1", 0);  // sold out: the potions' record stays at count 0
    dm().UpdateAttribute("保持当前血量");
    const int base = hero().BaseAttack();
    open("背包");
    open("商店");
    steps(1);
    drag(holder(SlotType::Sword, 0), holder(SlotType::Shop, 4));
    EXPECT_EQ(nameAt(shop(), 4), "SwordStar1");
    EXPECT_EQ(countAt(equip(), 0), 0);
    EXPECT_EQ(equip()[0]->DataItem()->Type(), "vuzo") << "the slot holds the placeholder, not the sold record";
    EXPECT_EQ(hero().CurrentAttack(), base);
}

TEST_F(InventoryTest, DroppingAnItemBackOnItsOwnSlotChangesNothing) {
    put(bag(), 1, "BloodBottleStar1", 20);
    open("背包");
    const auto before = bag();
    game::SlotHolder& own = holder(SlotType::Knapsack, 1);
    const glm::vec2 at = centerOf(own);
    press(at);
    moveTo(at + glm::vec2(25.0f, 0.0f));
    moveTo(at);
    release();
    EXPECT_EQ(bag(), before);
    EXPECT_EQ(countAt(bag(), 1), 20);
}

TEST_F(InventoryTest, AReleaseThatMissesEverySlotChangesNothingAndTheViewComesHome) {
    put(bag(), 0, "SwordStar1", 1);
    open("背包");
    const auto before = bag();
    game::SlotHolder& from = holder(SlotType::Knapsack, 0);
    const glm::vec2 home = engine::ui::rectOf(from.itemUI->gameObject()).screenRect().center();
    world->log().clear();
    world->clearAudioPlays();

    drag(from, {5.0f, world->input().screenSize.y * 0.5f});  // off every panel: over no UI at all
    EXPECT_EQ(bag(), before);
    EXPECT_TRUE(world->audioPlays().empty());
    EXPECT_EQ(engine::ui::rectOf(from.itemUI->gameObject()).screenRect().center(), home);

    // Over the panel but between slots: a UI element, and still no slot.
    const glm::vec2 gap = (centerOf(holder(SlotType::Knapsack, 0)) + centerOf(holder(SlotType::Knapsack, 1))) * 0.5f;
    drag(from, gap);
    EXPECT_EQ(bag(), before);
    EXPECT_FALSE(world->log().contains("Knapsack"));
}

TEST_F(InventoryTest, AReleaseOverAnElementCoveringASlotFindsNoTarget) {
    put(bag(), 0, "SwordStar1", 1);
    open("背包");
    const auto before = bag();
    // A widget on top of backpack slot 9: the slot's rectangle holds the point, the object under it has no slot.
    GameObject& cover = world->create("Cover", &object("Canvas").transform());
    engine::ui::rectOf(cover).set({0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {200, 200});
    cover.addComponent<engine::ui::Image>();
    steps(1);
    engine::ui::rectOf(cover).setScreenPosition(centerOf(holder(SlotType::Knapsack, 9)));
    world->log().clear();
    drag(holder(SlotType::Knapsack, 0), holder(SlotType::Knapsack, 9));
    EXPECT_TRUE(world->log().contains("Knapsack")) << "the release lies in a backpack slot";
    EXPECT_EQ(bag(), before);
}

TEST_F(InventoryTest, ADragStartClosesTheInfoPanelAndTheDropDoesNotReopenIt) {
    put(bag(), 0, "SwordStar1", 1);
    open("背包");
    tap(holder(SlotType::Knapsack, 0));
    ASSERT_TRUE(infoShown());
    game::SlotHolder& from = holder(SlotType::Knapsack, 0);
    press(centerOf(from));
    moveTo(centerOf(from) + glm::vec2(30.0f, 0.0f));
    EXPECT_FALSE(infoShown());
    EXPECT_EQ(im().currentDragData.originalHolder.get(), &from);
    EXPECT_EQ(im().currentDragData.originalParent.get(), &engine::ui::rectOf(from.gameObject()));
    EXPECT_EQ(from.itemUI->transform().parent(), &im().canvasDrag->transform()) << "on the drag layer";
    moveTo(centerOf(holder(SlotType::Knapsack, 4)));
    release();
    EXPECT_FALSE(infoShown());
    EXPECT_EQ(nameAt(bag(), 4), "SwordStar1");
}

TEST_F(InventoryTest, AnEmptySlotCannotBeDragged) {
    clear(bag());
    put(bag(), 3, "SwordStar1", 1);
    open("背包");
    const auto before = bag();
    world->clearAudioPlays();
    drag(holder(SlotType::Knapsack, 0), holder(SlotType::Knapsack, 3));
    EXPECT_EQ(bag(), before);
    EXPECT_TRUE(world->audioPlays().empty());
}

}  // namespace
}  // namespace invtest
