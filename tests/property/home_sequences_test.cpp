// Random sequences of home-screen play on the real scene: pick-ups, drags,
// taps on slots and on the item panel's buttons, one-click stocking, sales,
// enhancing, forging, potions, and saving and restarting in the middle.
// After every step the inventory's rules must hold (see Session::check):
// no list changes length, counts stay within 0 and 99, every slot holds what
// its kind takes and its view draws it, the hero's derived attributes follow
// the worn equipment, units and gold change only by pick-ups, drinks, sales
// and workshop prices, and a restart brings back every member of every record.
#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>

#include <string>
#include <vector>

#include "Play.h"

namespace proptest {
namespace {

// Up to 30 steps from a start of up to 40 placed items; rapidcheck's 100 cases.
RC_GTEST_PROP(HomeSequences, KeepTheInventoryRules, ()) {
    const StartState start = *genStartState();
    const auto steps = *rc::gen::scale(0.3, rc::gen::container<std::vector<Step>>(rc::gen::resize(100, genStep())));
    Session session(start);
    RC_LOG() << "start: " << start << "\n";
    session.check();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        RC_LOG() << i << ": " << steps[i] << "\n";
        RC_LOG() << "   " << session.play(steps[i]) << "\n";
        session.check();
    }
}

// A sequence the property once shrank to: a sold-out shelf keeps its record
// with count 0 and the shop takes any drop onto it. Dragging the worn helmet
// onto that shelf puts the helmet on sale; the helmet slot must then hold the
// empty placeholder, not the sold potion's record, whose 100 (per cent of
// healing) would otherwise count as maximum hit points.
TEST(SoldOutShelf, AnEquipmentSlotThatShowsEmptyGivesNoBonus) {
    StartState start;
    start.placements = {{Grid::Shop, 0, kPotion, 5, 1, 1, 0, true},  // one BloodBottleStar5 on sale
                        {Grid::Equip, 4, 4, 1, 1, 1, 0, true}};      // HelmetStar1 worn, +25
    Step sell;
    sell.kind = Kind::Sell;  // the shelf sells out
    Step drag;
    drag.kind = Kind::Drag;  // the worn helmet onto the sold-out shelf
    drag.from = Grid::Equip;
    drag.to = Grid::Shop;
    drag.target = 0;
    Session session(start);
    for (const Step& s : {sell, drag}) {
        session.play(s);
        session.check();
    }
    const game::SlotList& equip = session.game().data().listDataEquip;
    ASSERT_EQ(equip[4]->Count(), 0) << "the helmet went on sale";
    EXPECT_EQ(session.game().hero().MaxHp(), session.game().hero().BaseHp())
        << "the empty helmet slot still counts " << equip[4]->DataItem()->Name();
}

}  // namespace
}  // namespace proptest
