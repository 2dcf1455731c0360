// The bot plays the real game headless through the input state: short runs
// that show each part of a player's round (home, equipment, the potion bar,
// fights, drops, the way home, the shop) and that a seed replays exactly.
#include <gtest/gtest.h>

#include <climits>

#include "BotFixture.h"
#include "bot/HostileSaves.h"
#include "content/Content.h"
#include "flow/GameManager.h"
#include "flow/RunStats.h"
#include "hero/PlayerController.h"
#include "inventory/Container.h"
#include "inventory/InventoryManager.h"

namespace {

using bottest::BotRun;

TEST(BotPlays, LogsInEquipsFillsThePotionBarAndSetsOut) {
    BotRun run(3);
    ASSERT_TRUE(run.booted);
    const bool inBattle = run.playUntil(90.0, [](BotRun& r) { return r.stats().battles >= 1; });
    ASSERT_TRUE(inBattle) << "the bot was still " << run.bot->doing();
    game::DataManager& dm = *game::DataManager::Instance;
    // The starting sword is worn, the starting potions wait on the potion bar.
    EXPECT_EQ(dm.listDataEquip[0]->DataItem()->Name(), "SwordStar1");
    EXPECT_EQ(dm.listDataEquip[0]->Count(), 1);
    EXPECT_GE(run.stats().itemsEquipped, 1);
    int potions = 0;
    for (const auto& s : dm.listDataAction)
        if (s->Count() > 0 && s->DataItem()->Name() == "BloodBottleStar1") potions += s->Count();
    EXPECT_EQ(potions, 20);
    EXPECT_EQ(dm.Hero()->CurrentAttack(), 10 + dm.listDataEquip[0]->DataItem()->Attribute());
    ASSERT_EQ(run.stats().levelsPlayed.size(), 1u);
    EXPECT_EQ(run.stats().levelsPlayed[0], "1") << "a new hero starts at the first level";
    EXPECT_TRUE(run.invariants.failures().empty()) << run.invariants.failures().front();
}

// On a phone's 20:9 screen the home canvas is laid out for fingers; the bot
// finds its way through the larger slots the same.
TEST(BotPlays, OnAPhonesScreenItEquipsFillsTheBarFightsAndComesHome) {
    app::bot::BotOptions options;
    options.battleTime = 30.0;
    BotRun run(3, options, "bot_phone");
    ASSERT_TRUE(run.booted);
    run.world().input().screenSize = {1200.0f, 540.0f};
    const bool back = run.playUntil(240.0, [](BotRun& r) { return r.stats().returnsHome >= 1; });
    ASSERT_TRUE(back) << "the bot was still " << run.bot->doing();
    game::DataManager& dm = *game::DataManager::Instance;
    const engine::ui::Rect slot =
        engine::ui::rectOf(*game::InventoryManager::Instance->knapsackContainer->listSlotGo.at(0)).screenRect();
    EXPECT_GE(slot.width * 1080.0f / 540.0f, 121.5f) << "the home canvas is the phone's";
    EXPECT_EQ(dm.listDataEquip[0]->DataItem()->Name(), "SwordStar1");
    EXPECT_GE(run.stats().itemsEquipped, 1);
    EXPECT_GE(run.stats().battles, 1);
    EXPECT_TRUE(run.invariants.failures().empty()) << run.invariants.failures().front();
}

// A save set at the ends of the 32-bit range: the bot's sums of worth and
// stacks stay exact, so it wears the shield that is better only by its
// critical chance of 2^31 - 1 and puts the potions that cannot join the bar's
// stacks into free slots of the bar.
TEST(BotPlays, AHostileSaveSetIsManagedByTheNumbers) {
    BotRun run(7);
    ASSERT_TRUE(run.booted);
    ASSERT_TRUE(app::bot::writeHostileSaves((run.dir / "data").string()));
    run.invariants.excuseLoadedStacks(true);
    const bool inBattle = run.playUntil(120.0, [](BotRun& r) { return r.stats().battles >= 1; });
    ASSERT_TRUE(inBattle) << "the bot was still " << run.bot->doing();
    const game::DataManager& dm = *game::DataManager::Instance;
    const game::DataItem& shield = *dm.listDataEquip[2]->DataItem();
    EXPECT_EQ(shield.Name(), "ShieldStar5");
    EXPECT_EQ(shield.CriticalChance(), INT_MAX);
    std::vector<int> bar;
    for (const auto& s : dm.listDataAction) bar.push_back(s->Count());
    EXPECT_EQ(bar, (std::vector<int>{INT_MAX, 50, INT_MAX - 1, INT_MAX, 0})) << "the stacks kept apart";
    EXPECT_TRUE(run.invariants.failures().empty()) << run.invariants.failures().front();
}

TEST(BotPlays, FightsKillsPicksUpAndReturnsHome) {
    app::bot::BotOptions options;
    options.battleTime = 60.0;
    BotRun run(4, options);
    ASSERT_TRUE(run.playUntil(90.0, [](BotRun& r) { return r.world().activeScene() == game::kBattleScene; }));
    run.play(2.0);
    if (!bottest::battlefieldHasEnemies(run.world())) GTEST_SKIP() << "this build's battlefield spawns no enemies";
    const bool done = run.playUntil(
        240.0, [](BotRun& r) { return r.stats().kills >= 3 && r.stats().pickups >= 1 && r.stats().returnsHome >= 1; });
    EXPECT_TRUE(done) << "kills " << run.stats().kills << ", pick-ups " << run.stats().pickups << ", returns "
                      << run.stats().returnsHome << "; the bot was " << run.bot->doing();
    EXPECT_TRUE(run.invariants.failures().empty()) << run.invariants.failures().front();
}

TEST(BotPlays, StocksTheShopWithLootAndSells) {
    if (bottest::kSanitized) GTEST_SKIP() << "minutes of play: the sanitized soak runs cover it";
    app::bot::BotOptions options;
    options.battleTime = 60.0;
    BotRun run(5, options);
    ASSERT_TRUE(run.playUntil(90.0, [](BotRun& r) { return r.world().activeScene() == game::kBattleScene; }));
    run.play(2.0);
    if (!bottest::battlefieldHasEnemies(run.world())) GTEST_SKIP() << "this build's battlefield spawns no enemies";
    const bool sold = run.playUntil(
        420.0, [](BotRun& r) { return r.stats().itemsStocked >= 1 && r.world().service<game::RunStats>().sales >= 1; });
    EXPECT_TRUE(sold) << "stocked " << run.stats().itemsStocked << "; the bot was " << run.bot->doing();
    EXPECT_GT(game::DataManager::Instance->Hero()->Money(), 0);
    EXPECT_TRUE(run.invariants.failures().empty()) << run.invariants.failures().front();
}

TEST(BotPlays, DrinksFromThePotionBarInBattle) {
    app::bot::BotOptions options;
    options.drinkBelow = 2.0f;  // thirsty at any health: every look in battle ends in a drink
    BotRun run(6, options);
    ASSERT_TRUE(run.playUntil(90.0, [](BotRun& r) { return r.world().activeScene() == game::kBattleScene; }));
    if (!game::GameManager::Instance || !game::GameManager::Instance->playerController.get())
        run.playUntil(5.0, [](BotRun&) { return game::GameManager::Instance->playerController.get() != nullptr; });
    if (!game::GameManager::Instance->playerController.get()) GTEST_SKIP() << "this build's battlefield has no hero";
    const int before = game::DataManager::Instance->Hero()->CurrentHp();
    run.playUntil(10.0, [](BotRun& r) { return r.stats().potionsDrunk >= 3; });
    ASSERT_GE(run.stats().potionsDrunk, 3);
    int left = 0;
    for (const auto& s : game::DataManager::Instance->listDataAction) left += s->Count();
    EXPECT_EQ(left, 20 - run.stats().potionsDrunk);
    EXPECT_GT(game::DataManager::Instance->Hero()->CurrentHp(), before) << "potions heal past the maximum";
    EXPECT_TRUE(run.invariants.failures().empty()) << run.invariants.failures().front();
}

TEST(BotPlays, ClosesThePausePanelAFocusLossLeftAndFightsOn) {
    BotRun run(3);
    ASSERT_TRUE(run.booted);
    ASSERT_TRUE(run.playUntil(120.0, [](BotRun& r) { return r.stats().battles >= 1; })) << run.bot->doing();
    run.play(3.0);
    engine::World& w = run.world();
    // The window lost the focus and got it back: the panel waits for a tap.
    w.focus(false);
    w.focus(true);
    ASSERT_TRUE(w.gameTimePaused());
    ASSERT_NE(w.find("Canvas/PausePanel"), nullptr);
    int frames = 0;
    for (; frames < 120 && w.gameTimePaused(); ++frames) {
        run.bot->beforeFrame(w);
        run.runner->step(app::Runner::kFixedStep);
    }
    EXPECT_FALSE(w.gameTimePaused()) << "the bot was " << run.bot->doing();
    EXPECT_EQ(w.find("Canvas/PausePanel"), nullptr);
    EXPECT_EQ(w.activeScene(), game::kBattleScene) << "it went on with the battle";
}

TEST(BotPlays, SameSeedGivesByteIdenticalSaves) {
    if (bottest::kSanitized) GTEST_SKIP() << "minutes of play: the sanitized soak runs cover it";
    std::map<std::string, std::string> saves[2];
    nlohmann::json reports[2];
    for (int i = 0; i < 2; ++i) {
        app::bot::BotOptions options;
        options.battleTime = 40.0;
        BotRun run(11, options, "botseed");
        run.play(100.0);
        reports[i] = run.bot->report(run.world());
        saves[i] = run.quitAndReadSaves();
    }
    for (const auto& [file, bytes] : saves[0]) {
        EXPECT_FALSE(bytes.empty()) << file;
        EXPECT_EQ(bytes, saves[1][file]) << file;
    }
    EXPECT_EQ(reports[0].dump(), reports[1].dump());
}

}  // namespace
