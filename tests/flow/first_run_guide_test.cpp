// The first-run guide: three steps, each done by doing it, shown once and
// remembered in the preferences, skippable, offered only when the run turns
// it on, and never in the way of a tap meant for the game.
#include <gtest/gtest.h>

#include "InputScript.h"
#include "data/DataManager.h"
#include "flow/FirstRunGuide.h"
#include "inventory/InventoryFixture.h"
#include "support/Scripts.h"

namespace {

// These tests drive the guide as a player would and read its progress from the banner. Each one
// decides through the GuideSwitch service whether the guide is offered, and only then loads the
// home scene. Input scripts carry out the steps, while the banner's text and visibility tell which
// step is due. The lasting state is the number stored under kGuideSeenKey, read from the running
// world, from the file on disk and after a restart.
class Guide : public testsupport::GameWorldTest {
protected:
    static constexpr const char* kBanner = "Canvas/BottomButtons/GuideBanner";

    void SetUp() override { openWorld("guide"); }
    void enterHome(bool offered) {
        // The offer is set before the load, so the scene's objects find it already in place when
        // they start.
        world->service<game::GuideSwitch>().offered = offered;
        world->loadSceneNow(game::kHomeScene);
        steps(2);
    }
    bool bannerShown() {
        engine::GameObject* o = world->findAny(kBanner);
        // A banner that does not exist counts as hidden, and so does one under a hidden parent.
        return o && o->activeInHierarchy();
    }
    std::string stepText() { return component<engine::ui::Text>(std::string(kBanner) + "/Text").text; }
    bool seen() { return world->prefs().getFloat(game::kGuideSeenKey) >= 1.0f; }
    // Plays a script to its end; false when an action could not be done.
    bool play(const std::string& text) {
        auto script = testsupport::playScript(*world, text, 60 * 60, kDt);
        if (script && !script->problems().empty()) ADD_FAILURE() << script->problems().front();
        // A script that stopped before its end fails here even if it reported no problem.
        return script && script->done() && script->problems().empty();
    }
    game::DataManager& dm() { return *game::DataManager::Instance; }
};

TEST_F(Guide, ThreeStepsEachDoneByDoingItThenNeverAgain) {
    enterHome(true);
    ASSERT_TRUE(bannerShown());
    EXPECT_EQ(stepText(), game::FirstRunGuide::StepText(0));
    EXPECT_NE(stepText().find("第 1 步 / 共 3 步"), std::string::npos);

    const std::string bag = "Canvas/BottomButtons/背包Panel/";
    ASSERT_TRUE(play("click Canvas/BottomButtons/TabBar/Tab背包\nwait 0.1\ndrag " + bag + "KnapsackGrid/Slot0 " + bag +
                     "EquipGrid/SlotSword\nwait 0.1\n"));
    ASSERT_EQ(dm().listDataEquip[0]->DataItem()->Type(), "Sword");
    EXPECT_EQ(stepText(), game::FirstRunGuide::StepText(1)) << "the sword worn, the potions are next";
    int potion = -1;
    // Count is tested first, so the item of an empty slot is not looked into. There is no break:
    // with potions in slots 2 and 5, slot 5 is dragged.
    for (std::size_t i = 0; i < dm().listDataKnapsack.size(); ++i)
        if (dm().listDataKnapsack[i]->Count() > 0 && dm().listDataKnapsack[i]->DataItem()->Type() == "BloodBottle")
            potion = int(i);
    ASSERT_GE(potion, 0) << "a new game has potions in the backpack";
    // The potion bar's slot is taken from the backpack's dock if it is found there, otherwise from
    // the HUD's own panel.
    const std::string barSlot = world->find(bag + "ActionDock/ActionGrid/Slot0")
                                    ? bag + "ActionDock/ActionGrid/Slot0"
                                    : "Canvas/ActionPanel/ActionGrid/Slot0";
    ASSERT_TRUE(play("drag " + bag + "KnapsackGrid/Slot" + std::to_string(potion) + " " + barSlot + "\nwait 0.1\n"));
    EXPECT_EQ(stepText(), game::FirstRunGuide::StepText(2));
    EXPECT_FALSE(seen());

    ASSERT_TRUE(play(app::battleScript("1")));
    EXPECT_TRUE(seen()) << "choosing a level ends the guide";
    // The offer is still on when the home scene loads again, so only the seen mark can keep the
    // banner away.
    ASSERT_TRUE(play("click Canvas/回城Panel\nwaitscene GameHome 20\nwait 0.5\n"));
    EXPECT_FALSE(bannerShown()) << "shown once";
}

TEST_F(Guide, SkipEndsItAndIsRememberedAcrossRuns) {
    enterHome(true);
    ASSERT_TRUE(bannerShown());
    ASSERT_TRUE(play(std::string("click ") + kBanner + "/Button跳过\nwait 0.1\n"));
    EXPECT_FALSE(bannerShown());
    EXPECT_TRUE(seen());
    // A second Prefs reads the file itself, so a value held only in the running world's memory
    // would not pass.
    engine::Prefs stored;
    stored.open((dir / "prefs.json").string());
    EXPECT_EQ(stored.getFloat(game::kGuideSeenKey), 1.0f) << "written at once";

    // The old world goes before a new one opens on the same folder, leaving the stored preferences
    // as the link between the two runs.
    world.reset();
    world = testsupport::gameWorld(dir);
    enterHome(true);
    EXPECT_FALSE(bannerShown()) << "a later run remembers";
}

TEST_F(Guide, OffUnlessTheRunOffersIt) {
    enterHome(false);
    EXPECT_FALSE(bannerShown());
    steps(60);
    EXPECT_FALSE(bannerShown());
    EXPECT_FALSE(seen()) << "not offered is not seen";
}

TEST_F(Guide, OnlyItsSkipButtonTakesATap) {
    enterHome(true);
    ASSERT_TRUE(bannerShown());
    // A tap anywhere on the strip but its button reaches whatever lies under it.
    auto& events = world->service<engine::ui::EventSystem>();
    const engine::ui::Rect strip = engine::ui::rectOf(object(kBanner)).screenRect();
    const engine::ui::Rect skip = engine::ui::rectOf(object(std::string(kBanner) + "/Button跳过")).screenRect();
    for (float fx = 0.05f; fx < 0.95f; fx += 0.1f) {
        const glm::vec2 at{strip.x + strip.width * fx, strip.center().y};
        // Sample points in the button's span of x are left out, since a hit there is rightful.
        if (at.x >= skip.x && at.x <= skip.x + skip.width) continue;
        for (const auto& hit : events.raycastAll(at)) {
            const engine::GameObject* o = hit.gameObject.get();
            ASSERT_NE(o, nullptr);
            // The walk up the parents also catches a hit on a child of the banner, such as its
            // text.
            for (const engine::Transform* t = &o->transform(); t; t = t->parent())
                EXPECT_NE(t->gameObject().name(), "GuideBanner") << "the strip took a tap at x " << at.x;
        }
    }
}

}  // namespace
