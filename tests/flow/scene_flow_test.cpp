// The trip to battle and back: level choice, the loading screen, the return
// to town, the persistent singletons, the D shortcut and the shop's sales.
#include <string>
#include <vector>

#include "FlowFixture.h"
#include "content/HomeCanvas.h"
#include "flow/CanvasController.h"
#include "flow/LoadPanel.h"

namespace {

using engine::ui::Slider;
using engine::ui::Text;
using flowtest::HomeFixture;

const char* kAdventure = "Canvas/BottomButtons/冒险Panel";

class SceneFlow : public HomeFixture {
protected:
    // Opens the panel by switching the objects on directly instead of going through the tab bar,
    // so it also works after an earlier pick has hidden them.
    void openAdventureAndPick(const std::string& level) {
        object("Canvas/BottomButtons").setActive(true);
        object(kAdventure).setActive(true);
        steps(1);  // the panel starts and wires its buttons
        // Level 100 is picked with the button named Boss; the other levels' buttons carry their
        // number as name, such as "30".
        if (level == "100") click(std::string(kAdventure) + "/Boss");
        else click(std::string(kAdventure) + "/" + level);
    }
    Text& loadText() { return component<Text>(game::kLoadTextPath); }
    Slider& loadSlider() { return component<Slider>("Canvas/LoadPanel/LoadSlider"); }
    // Only puts the pointer down. A step must run before untap(), or the world would see no press.
    void tap() { world->input().press({640, 360}); }
    void untap() { world->input().release(); }
    // From the level choice to the battle scene, tapping once the load is ready.
    void enterBattle(const std::string& level) {
        openAdventureAndPick(level);
        // The limit of 2000 steps, about 33 s at 1/60 s each, turns a load that never finishes
        // into a failed check instead of an endless loop.
        for (int i = 0; i < 2000 && world->activeScene() != game::kBattleScene; ++i) {
            if (loadText().text == game::kLoadReadyText) tap();
            steps(1);
            // Released on every pass, so the pointer is up again before the next press.
            untap();
        }
        ASSERT_EQ(world->activeScene(), game::kBattleScene);
    }
};

TEST_F(SceneFlow, LevelAndBossButtonsStoreTheLevelText) {
    openAdventureAndPick("30");
    EXPECT_EQ(game::GameManager::Instance->currentEnemyLevel, "30");
    EXPECT_TRUE(object("Canvas/LoadPanel").activeSelf());
    EXPECT_FALSE(object(kAdventure).activeSelf());
    EXPECT_FALSE(object("Canvas/BottomButtons").activeSelf());

    // Closes the loading screen by hand, so the boss can be picked without making the trip the
    // first pick began.
    object("Canvas/LoadPanel").setActive(false);
    openAdventureAndPick("100");
    EXPECT_EQ(game::GameManager::Instance->currentEnemyLevel, "100");
}

TEST_F(SceneFlow, ShowFillEndsAfter55WaitsAt91Percent) {
    std::vector<float> values;
    // Listens before the level is picked, so the list holds every change of the bar from the first
    // one on.
    loadSlider().onValueChanged.addListener([&](float v) { values.push_back(v); });
    openAdventureAndPick("1");
    // Each wait is 6 frames of 1/60 s and adds one frame time to the bar.
    steps(6 * 54);
    // 324 steps make 54 waits of 6 frames, each with exactly one change of the bar.
    EXPECT_EQ(values.size(), 54u);
    EXPECT_EQ(loadText().text, "89%");  // 54 frame times fall just short of 0.9
    EXPECT_LE(loadSlider().value(), 0.9f);
    // Five of the six frames of the next wait: the bar must not move before the wait is over.
    steps(5);
    EXPECT_EQ(values.size(), 54u);
    steps(1);  // the 55th wait passes 0.9; the real load then takes over at once
    // Two changes come in this one step: the fill's 55th and the first one of the real load.
    ASSERT_EQ(values.size(), 56u);
    EXPECT_GT(values[54], 0.9f);
    // 55 frame times are 55 / 60 = 0.9167, which the cast cuts to 91.
    EXPECT_EQ(static_cast<int>(values[54] * 100.0f), 91);
    EXPECT_FLOAT_EQ(values[55], 0.0f);  // the background load's first progress
    EXPECT_EQ(loadText().text, "0%");
}

TEST_F(SceneFlow, TapBeforeReadyDoesNothingFirstTapAfterEntersBattle) {
    openAdventureAndPick("10");
    // 330 steps finish the 55 waits of the fill, and two more lead into the real load.
    steps(6 * 55 + 2);  // into the real load, still below 0.9
    ASSERT_NE(loadText().text, game::kLoadReadyText);
    // This early tap must be neither obeyed nor remembered; the scene is checked now and again
    // after the prompt has stood for 30 steps.
    tap();
    steps(1);
    untap();
    EXPECT_EQ(world->activeScene(), game::kHomeScene);

    // Ends as soon as the prompt appears; after 200 steps without it the next check fails.
    for (int i = 0; i < 200 && loadText().text != game::kLoadReadyText; ++i) steps(1);
    ASSERT_EQ(loadText().text, game::kLoadReadyText);
    EXPECT_FLOAT_EQ(loadSlider().value(), 1.0f);
    steps(30);  // waiting at the prompt changes nothing
    EXPECT_EQ(world->activeScene(), game::kHomeScene);
    // Cleared just before the tap, so "BgAttack" can only come from entering the battle.
    world->clearAudioPlays();
    tap();
    steps(1);
    untap();
    EXPECT_EQ(world->activeScene(), game::kBattleScene);
    EXPECT_TRUE(played("BgAttack"));
    EXPECT_FLOAT_EQ(loadSlider().value(), 0.0f);
    for (const char* shown : {"ActionPanel", game::kHudName, "PlayerInfo", "RawImage", game::kReturnButtonName})
        EXPECT_TRUE(object(std::string("Canvas/") + shown).activeSelf()) << shown;
    for (const char* hidden : {"LoadPanel", "ImageHead", "BottomButtons/ShopPanel/一键入库"})
        EXPECT_FALSE(object(std::string("Canvas/") + hidden).activeSelf()) << hidden;
    EXPECT_NE(world->find(game::kJoystickPath), nullptr);
}

// Makes two whole trips in one world, first with a dead hero, then with a living one. The dead one
// comes home with 50 hit points; the living one keeps its 17, a number that neither a revival nor
// a refill to 50 would leave.
TEST_F(SceneFlow, ReturnToTownRevivesOnlyTheDead) {
    struct Case {
        bool dead;
        int hpBefore;
        int hpAfter;
    };
    for (const Case& c : {Case{true, 0, 50}, Case{false, 17, 17}}) {
        enterBattle("1");
        steps(2);
        // Death is staged by hand, with both the hit points and the manager's flag, as no enemy
        // has struck.
        hero().SetCurrentHp(c.hpBefore);
        game::GameManager::Instance->isDeath = c.dead;
        world->clearAudioPlays();
        click(game::kReturnButtonPath);
        // Hit points, flag and music are checked right after the click, the scene only after a
        // further step.
        EXPECT_EQ(hero().CurrentHp(), c.hpAfter);
        EXPECT_FALSE(game::GameManager::Instance->isDeath);
        EXPECT_TRUE(played("BgHome"));
        steps(1);
        EXPECT_EQ(world->activeScene(), game::kHomeScene);
        EXPECT_FALSE(object(game::kReturnButtonPath).activeSelf());
        EXPECT_TRUE(object("Canvas/BottomButtons/ShopPanel").activeSelf());
        EXPECT_TRUE(object("Canvas/BottomButtons").activeSelf());
        EXPECT_FALSE(object("Canvas/Game森林").activeSelf());
        // Lets the home scene settle before the next pass opens the level choice again.
        steps(2);
    }
}

TEST_F(SceneFlow, ComingHomeKeepsOneOfEachSingleton) {
    // Remembers which canvas there was, as a count of one alone would also fit a new canvas that
    // had replaced it.
    engine::GameObject* canvas = &game::CanvasController::Instance->gameObject();
    enterBattle("1");
    click(game::kReturnButtonPath);
    steps(3);
    int managers = 0, canvases = 0, data = 0;
    for (engine::GameObject* o : world->objects()) {
        // Each comparison adds 0 or 1, so these are counts over all objects of the world.
        managers += o->getComponent<game::GameManager>() != nullptr;
        canvases += o->getComponent<game::CanvasController>() != nullptr;
        data += o->getComponent<game::DataManager>() != nullptr;
    }
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(canvases, 1);
    EXPECT_EQ(data, 1);
    EXPECT_EQ(&game::CanvasController::Instance->gameObject(), canvas);
    // The log covers the whole trip, so a second start of the shop on coming home would make this
    // two.
    EXPECT_EQ(world->log().count("开启商店"), 1u);
}

TEST_F(SceneFlow, DKeyDeletesThePreferences) {
    world->prefs().setFloat("背景音乐", 0.2f);
    // Written to the file first, so the deletion has something to remove on disk as well as in
    // memory.
    world->prefs().save();
    steps(1);
    world->input().pressKey(engine::Key::D);
    steps(1);
    EXPECT_FALSE(world->prefs().hasKey("背景音乐"));
    EXPECT_TRUE(world->log().contains("GameManager_删除成功"));
    // A second reader of the same file shows that the deletion reached the disk.
    engine::Prefs reread;
    reread.open((dir / "prefs.json").string());
    EXPECT_FALSE(reread.hasKey("背景音乐"));
}

TEST_F(SceneFlow, ShopSellsOneUnitEveryFiveSecondsWhenFullyStocked) {
    auto& dm = *game::DataManager::Instance;
    auto potion = dm.listDataBlood.at(2);  // BloodBottleStar3, worth 20
    // Every slot gets stock, so whichever slot an attempt picks has something to sell.
    for (auto& slot : dm.listDataShop) {
        slot->SetDataItem(potion);
        slot->SetCount(20);
    }
    const int gold = hero().Money();
    world->clearAudioPlays();
    // 299 steps, one short of the 300 that make 5 s; no gold may have come in yet.
    steps(60 * 5 - 1);
    EXPECT_EQ(hero().Money(), gold);
    steps(1);  // 5 s: the first attempt, which cannot miss with 30 stocked slots
    EXPECT_EQ(hero().Money(), gold + 20);
    EXPECT_TRUE(played("商品卖出"));
    // 900 steps are three more intervals: 20 + 3 * 20 = 80 gold in all.
    steps(60 * 5 * 3);
    EXPECT_EQ(hero().Money(), gold + 80);
    int units = 0;
    for (auto& slot : dm.listDataShop) units += slot->Count();
    // 600 units at the start less one for each of the four sales, 596.
    EXPECT_EQ(units, 30 * 20 - 4);
    EXPECT_EQ(component<Text>("Canvas/BottomButtons/Money/MoneyText").text, std::to_string(gold + 80));
}

TEST_F(SceneFlow, EmptyShopNeverSells) {
    const int gold = hero().Money();
    world->clearAudioPlays();
    // 30 s hold six selling intervals, none of which may bring gold or the sound of a sale.
    steps(60 * 30);
    EXPECT_EQ(hero().Money(), gold);
    EXPECT_FALSE(played("商品卖出"));
}

}  // namespace
