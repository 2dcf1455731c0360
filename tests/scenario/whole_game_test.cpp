// The whole game, headless, driven only through the input state as a
// player's fingers would: the start screen with its consent box, the home
// screen (a sword equipped by drag and drop, a helmet through the item panel,
// the shop stocked with one click and selling, an enhancement and a forging),
// then a level, the loading screen, the battle and the way home.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "InputScript.h"
#include "content/Content.h"
#include "content/HomeCanvas.h"
#include "data/DataManager.h"
#include "engine/World.h"
#include "flow/GameManager.h"
#include "flow/RunStats.h"
#include "inventory/InventoryManager.h"
#include "support/Env.h"
#include "support/Scripts.h"
#include "support/TestWorld.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
const std::string kBag = "Canvas/BottomButtons/背包Panel/";

class WholeGame : public ::testing::Test {
protected:
    void SetUp() override {
        // The platform layer answers as the offline service does by default.
        env.set("FOREST_ACCOUNT_OUTCOME", std::nullopt);
        env.set("FOREST_SAVE_KEY", std::nullopt);
        dir = testsupport::freshDir("whole_game");
        world.random().reseed(7);
        testsupport::prepareWorld(world, dir);
        world.loadSceneNow(game::defaultFirstScene());
    }
    void TearDown() override {
        world.quit();
        std::filesystem::remove_all(dir);
    }

    // Plays script lines until they are done; every line must have worked.
    void play(const std::string& text, int maxFrames = 60 * 120) {
        auto script = testsupport::playScript(world, text, maxFrames, kDt);
        ASSERT_TRUE(script);
        ASSERT_TRUE(script->done()) << text;
        for (const std::string& p : script->problems()) ADD_FAILURE() << p;
    }
    game::DataManager& dm() { return *game::DataManager::Instance; }
    game::DataPlayer& hero() { return *dm().listDataPlayer.at(0); }
    // Puts a catalogue item into a backpack slot, as a pick-up would, and redraws the grid.
    void give(int slot, game::ItemList& list, int index, int count) {
        dm().listDataKnapsack.at(std::size_t(slot)) =
            std::make_shared<game::DataSlot>(list.at(std::size_t(index)), count);
        game::InventoryManager::Instance->knapsackContainer->RefreshSlot();
    }

    testsupport::EnvGuard env;
    std::filesystem::path dir;
    engine::World world;
};

TEST_F(WholeGame, FromTheStartScreenThroughHomeToABattleAndBack) {
    // ---- start screen: the consent box, then in
    play(
        "wait 0.5\n"
        "click StartCanvas/StartControls/Toggle隐私政策\n"
        "click StartCanvas/StartControls/ButtonGame登录\n"
        "waitscene GameHome 10\n"
        "wait 0.2\n");
    ASSERT_EQ(world.activeScene(), game::kHomeScene);

    // ---- the sword, dragged from the backpack onto its equipment slot
    ASSERT_EQ(hero().CurrentAttack(), 10);
    play(
        "click Canvas/BottomButtons/TabBar/Tab背包\nwait 0.2\n"
        "drag " +
        kBag + "KnapsackGrid/Slot0 " + kBag + "EquipGrid/SlotSword 0.3\nwait 0.2\n");
    EXPECT_EQ(dm().listDataEquip.at(0)->DataItem()->Name(), "SwordStar1");
    EXPECT_EQ(hero().CurrentAttack(), 15);

    // ---- a helmet, put on through the item panel
    give(2, dm().listDataStar1, 4, 1);  // HelmetStar1, +25 hit points
    play("click " + kBag + "KnapsackGrid/Slot2\nwait 0.1\nclick Canvas/BottomButtons/InfoPanel/BtEquip\nwait 0.1\n");
    EXPECT_EQ(dm().listDataEquip.at(4)->DataItem()->Name(), "HelmetStar1");
    EXPECT_EQ(hero().MaxHp(), 75);
    // The player closes the item panel, as it covers the workshops' side.
    if (world.find("Canvas/BottomButtons/InfoPanel")) play("click Canvas/BottomButtons/InfoPanel/Close\nwait 0.1\n");

    // ---- the shop: one click stocks the backpack, and the goods sell for gold
    for (int i = 6; i < 30; ++i) give(i, dm().listDataBlood, 0, 3);  // BloodBottleStar1, worth 5
    const int goldBefore = hero().Money();
    play(
        "click Canvas/BottomButtons/TabBar/Tab商店\nwait 0.2\nclick Canvas/BottomButtons/ShopPanel/一键入库\nwait "
        "0.2\n");
    int stocked = 0;
    for (const auto& slot : dm().listDataShop) stocked += slot->Count() > 0;
    EXPECT_GE(stocked, 24);
    play("wait 30\n");
    EXPECT_GT(hero().Money(), goldBefore);
    EXPECT_EQ((hero().Money() - goldBefore) % 5, 0) << "each unit sells for its value";

    // ---- the workshops: enhance a shield, forge gloves, paying gold
    hero().SetMoney(5000);
    game::InventoryManager::Instance->knapsackContainer->RefreshSlot();
    give(3, dm().listDataStar2, 2, 1);  // ShieldStar2
    give(4, dm().listDataStar2, 1, 1);  // GloveStar2
    auto shield = dm().listDataKnapsack.at(3)->DataItem();
    play(
        "click Canvas/BottomButtons/TabBar/Tab商店\nclick Canvas/BottomButtons/TabBar/Tab强化\nwait 0.2\n"
        "drag " +
        kBag +
        "KnapsackGrid/Slot3 Canvas/BottomButtons/强化Panel/SlotGrid/Slot0 0.3\nwait 1.5\n"
        "click Canvas/BottomButtons/强化Panel/Button\nwait 0.2\n");
    EXPECT_EQ(shield->Level(), 2);
    // The shop keeps selling meanwhile, so the workshops' spending is read off the counters.
    const auto spentOnEnhance = world.service<game::RunStats>().goldSpent;
    EXPECT_GT(spentOnEnhance, 0);
    play(
        "click Canvas/BottomButtons/TabBar/Tab强化\nclick Canvas/BottomButtons/TabBar/Tab打造\nwait 0.2\n"
        "drag " +
        kBag +
        "KnapsackGrid/Slot4 Canvas/BottomButtons/打造Panel/SlotGrid/Slot0 0.3\nwait 1.5\n"
        "click Canvas/BottomButtons/打造Panel/Button\nwait 0.2\n");
    EXPECT_GT(world.service<game::RunStats>().goldSpent, spentOnEnhance)
        << "a forging attempt costs gold, whatever the roll";

    // ---- a level, the loading screen, the battle, and home again
    play(
        "click Canvas/BottomButtons/TabBar/Tab打造\nclick Canvas/BottomButtons/TabBar/Tab冒险\nwait 0.2\n"
        "click Canvas/BottomButtons/冒险Panel/1\n"
        "waittext Canvas/LoadPanel/LoadText \"加载完成 请点击任意位置\" 60\n"
        "tap 960 540\nwaitscene Game森林 5\nwait 2\n");
    ASSERT_EQ(world.activeScene(), game::kBattleScene);
    EXPECT_EQ(game::GameManager::Instance->currentEnemyLevel, "1");
    EXPECT_FALSE(world.findAllWithTag("Enemy").empty());
    ASSERT_NE(world.findWithTag("Player"), nullptr);
    play(std::string("click ") + game::kReturnButtonPath + "\nwaitscene GameHome 5\nwait 0.5\n");
    EXPECT_EQ(world.activeScene(), game::kHomeScene);
    EXPECT_EQ(world.findWithTag("Player"), nullptr);
    EXPECT_EQ(dm().listDataEquip.at(0)->DataItem()->Name(), "SwordStar1") << "the sword stays worn";
}

}  // namespace
