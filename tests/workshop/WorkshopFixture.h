#pragma once
// The home scene with one workshop panel open, an item of one's choosing in
// its slot, and the offer (price text and button) read off the screen.

#include <string>

#include "engine/Random.h"
#include "inventory/InventoryFixture.h"
#include "inventory/MoneyController.h"
#include "workshop/强化Panel.h"
#include "workshop/打造Panel.h"

namespace worktest {

using game::DataItem;
using game::DataSlot;
using game::SlotType;

class WorkshopTest : public invtest::InventoryTest {
protected:
    // Opens a workshop panel by its tab ("强化" or "打造").
    void openWorkshop(const std::string& tab) {
        open(tab);
        tabName = tab;
    }
    game::SlotList& slotList() { return tabName == "强化" ? dm().listData强化 : dm().listData打造; }
    // Puts a copy of a catalogue item in the workshop slot (the catalogue stays as it is).
    DataItem& place(const std::string& name, int level = 1, int criticalChance = 0) {
        auto copy = std::make_shared<DataItem>(*item(name));
        copy->SetLevel(level);
        copy->SetCriticalChance(criticalChance);
        slotList()[0] = std::make_shared<DataSlot>(copy, 1);
        redraw();
        return *copy;
    }
    void wait(float seconds) { steps(int(seconds / kDt + 0.5f)); }

    engine::ui::Text& priceText() {
        return component<engine::ui::Text>("Canvas/BottomButtons/" + tabName + "Panel/TextMoney");
    }
    engine::ui::Button& button() {
        return component<engine::ui::Button>("Canvas/BottomButtons/" + tabName + "Panel/Button");
    }
    // Whether the price and the button are on screen.
    bool offered() {
        const bool text = priceText().gameObject().activeInHierarchy();
        EXPECT_EQ(text, button().gameObject().activeInHierarchy()) << "price and button show together";
        return text;
    }
    int money() { return hero().Money(); }
    std::string moneyShown() { return game::GameManager::Instance->moneyController->textMoney->text; }

    // A seed whose first draw from 1 to 100 is r.
    static std::uint64_t seedFor(int r) {
        for (std::uint64_t seed = 1;; ++seed) {
            engine::Random probe(seed);
            if (probe.intInclusive(1, 100) == r) return seed;
        }
    }

    std::string tabName;
};

}  // namespace worktest
