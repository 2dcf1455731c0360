#pragma once
// The real home scene (see flow/FlowFixture.h) after its first frame, when
// the inventory manager has drawn its grids, with helpers to fill slot
// lists from the catalogue, open the home panels through their tabs, and tap
// and drag slots through the input state and the UI event system.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/DataManager.h"
#include "engine/ui/UI.h"
#include "flow/FlowFixture.h"
#include "inventory/Container.h"
#include "inventory/InfoPanel.h"
#include "inventory/InventoryManager.h"
#include "inventory/ItemUI.h"
#include "inventory/SlotHolder.h"

namespace invtest {

using game::DataItem;
using game::DataSlot;
using game::SlotList;
using game::SlotType;

class InventoryTest : public flowtest::HomeFixture {
protected:
    void SetUp() override {
        HomeFixture::SetUp();
        steps(1);  // the inventory manager starts and draws its grids
    }

    game::DataManager& dm() { return *game::DataManager::Instance; }
    game::InventoryManager& im() { return *game::InventoryManager::Instance; }
    SlotList& bag() { return dm().listDataKnapsack; }
    SlotList& shop() { return dm().listDataShop; }
    SlotList& equip() { return dm().listDataEquip; }
    SlotList& action() { return dm().listDataAction; }

    // The catalogue record of an item name.
    std::shared_ptr<DataItem> item(const std::string& name) {
        for (const auto* list : {&dm().listDataBlood, &dm().listDataStar1, &dm().listDataStar2, &dm().listDataStar3,
                                 &dm().listDataStar4, &dm().listDataStar5})
            for (const auto& i : *list)
                if (i->Name() == name) return i;
        ADD_FAILURE() << "no catalogue item " << name;
        return std::make_shared<DataItem>();
    }
    // Puts `count` of a catalogue item at entry i (an empty name empties it), then redraws every grid.
    void put(SlotList& list, int i, const std::string& name, int count) {
        list.at(std::size_t(i)) = name.empty() ? game::MakeEmptySlot() : std::make_shared<DataSlot>(item(name), count);
        redraw();
    }
    void clear(SlotList& list) {
        for (auto& s : list) s = game::MakeEmptySlot();
        redraw();
    }
    void redraw() {
        for (SlotType t :
             {SlotType::Shop, SlotType::Knapsack, SlotType::Action, SlotType::Sword, SlotType::强化, SlotType::打造})
            im().ContainerOf(t)->RefreshSlot();
    }
    std::string nameAt(const SlotList& list, int i) { return list.at(std::size_t(i))->DataItem()->Name(); }
    int countAt(const SlotList& list, int i) { return list.at(std::size_t(i))->Count(); }

    // Slot object i of the grid that shows a slot type (the equipment position for equipment).
    game::SlotHolder& holder(SlotType type, int i) {
        game::SlotHolder* h = im().ContainerOf(type)->Holder(std::size_t(i));
        EXPECT_NE(h, nullptr);
        return *h;
    }
    glm::vec2 centerOf(game::SlotHolder& h) { return engine::ui::rectOf(h.gameObject()).screenRect().center(); }

    // Opens a home panel by its tab ("背包", "商店", "强化", "打造").
    void open(const std::string& tab) {
        click("Canvas/BottomButtons/TabBar/Tab" + tab);
        steps(1);
    }

    // ---- the pointer, one frame per step
    void press(glm::vec2 p) {
        world->input().press(p);
        steps(1);
    }
    void moveTo(glm::vec2 p) {
        world->input().pointer = p;
        steps(1);
    }
    void release() {
        world->input().release();
        steps(1);
    }
    // A tap, and a frame for what it opened to start.
    void tap(glm::vec2 p) {
        press(p);
        release();
        steps(1);
    }
    void tap(game::SlotHolder& h) { tap(centerOf(h)); }
    // Drags from a slot's item to a screen point, past the drag threshold first.
    void drag(game::SlotHolder& from, glm::vec2 to) {
        const glm::vec2 start = centerOf(from);
        press(start);
        moveTo(start + glm::vec2(25.0f, 0.0f));
        moveTo(to);
        release();
    }
    void drag(game::SlotHolder& from, game::SlotHolder& to) { drag(from, centerOf(to)); }

    // The panel slot taps open.
    game::InfoPanel& info() { return *im().infoPanel; }
    bool infoShown() { return info().gameObject().activeInHierarchy(); }
    std::size_t plays(const std::string& clip) const {
        std::size_t n = 0;
        for (const auto& p : world->audioPlays()) n += p.clip == clip;
        return n;
    }
};

}  // namespace invtest
