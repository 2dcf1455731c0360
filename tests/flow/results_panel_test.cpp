// The results card at home after a battle: that battle's figures until the
// first tap anywhere, which still reaches what lies under it.
#include "BattleHudFixture.h"
#include "content/HomeCanvas.h"
#include "flow/BattleResults.h"

namespace flowtest {
namespace {

using ResultsPanel = BattleHudFixture;

TEST_F(ResultsPanel, ComingHomeShowsTheBattlesResultsUntilATapAnywhere) {
    game::BattleResults& results = *world->findAny("Canvas")->getComponent<game::BattleResults>();
    EXPECT_FALSE(results.isOpen());
    // Two kills, a potion, a pick-up of grade 1.
    std::int64_t exp = 0;
    for (int i = 0; i < 2; ++i) {
        game::EnemyController& e = *liveEnemies()[static_cast<std::size_t>(i)];
        exp += e.Record()->Exp();
        e.Record()->SetCurrentHp(0);
    }
    heroController().UsableBloodBottle(10);
    engine::GameObject& chest = chestAt(heroObject().transform().position() + glm::vec3(3, 0, 0), 1);
    chest.transform().setPosition(heroObject().transform().position());
    steps(3);

    tap(game::kReturnButtonPath);
    steps(2);
    ASSERT_EQ(world->activeScene(), game::kHomeScene);
    ASSERT_TRUE(results.isOpen());
    EXPECT_EQ(results.last().kills, 2);
    EXPECT_EQ(results.last().exp, exp);
    EXPECT_EQ(results.last().potions, 1);
    EXPECT_EQ(results.last().pickups[1], 1);
    auto text = [&](const std::string& name) {
        return world->findAny("Canvas/ResultsPanel/" + name)->getComponent<engine::ui::Text>()->text;
    };
    EXPECT_EQ(text("Kills"), "击败 2");
    EXPECT_EQ(text("Exp"), "经验 +" + std::to_string(exp));
    EXPECT_EQ(text("Potions"), "药水 1");
    EXPECT_EQ(text("Pickups1"), "★ ×1");
    EXPECT_TRUE(shown("Canvas/ResultsPanel/Pickups1"));
    EXPECT_FALSE(shown("Canvas/ResultsPanel/Pickups2")) << "grades not picked up are left out";
    EXPECT_FALSE(shown("Canvas/ResultsPanel/NoPickups"));

    // It takes no tap: the tab under a finger still opens its panel, and that tap closes the card.
    const glm::vec2 card = rect("Canvas/ResultsPanel").center();
    engine::GameObject* under = world->service<engine::ui::EventSystem>().objectAt(card);
    for (engine::Transform* t = under ? &under->transform() : nullptr; t; t = t->parent())
        EXPECT_NE(t->gameObject().name(), "ResultsPanel");
    tap("Canvas/BottomButtons/TabBar/Tab背包");
    EXPECT_FALSE(results.isOpen());
    EXPECT_TRUE(shown("Canvas/BottomButtons/背包Panel"));

    // The next battle counts from zero: nothing picked up says so.
    // (The loading screen still says it is done from the last trip, so the script waits the loading out.)
    const auto again = testsupport::playScript(*world,
                                               "click Canvas/BottomButtons/TabBar/Tab冒险\n"
                                               "wait 0.1\n"
                                               "click Canvas/BottomButtons/冒险Panel/1\n"
                                               "wait 8\n"
                                               "tap 10 10\n"
                                               "waitscene Game森林 10\n",
                                               60 * 60, kDt);
    ASSERT_TRUE(again);
    for (const std::string& p : again->problems()) ADD_FAILURE() << p;
    ASSERT_EQ(world->activeScene(), game::kBattleScene);
    steps(10);
    tap(game::kReturnButtonPath);
    steps(2);
    ASSERT_TRUE(results.isOpen());
    EXPECT_EQ(results.last().kills, 0);
    EXPECT_EQ(results.last().potions, 0);
    EXPECT_TRUE(shown("Canvas/ResultsPanel/NoPickups"));
    // A finger (a touch, no mouse) closes it as well.
    world->input().touches.push_back({7, {10.0f, 10.0f}, engine::Touch::Phase::Began});
    steps(1);
    world->input().touches.clear();
    EXPECT_FALSE(results.isOpen());
}

TEST(ResultsTexts, FiguresAndPickUps) {
    EXPECT_EQ(game::BattleResults::PickupText(3, 2), "★★★ ×2");
    EXPECT_EQ(game::BattleResults::LevelsText(0), "升级 +0");
    EXPECT_EQ(game::BattleResults::ExpText(120), "经验 +120");
}

}  // namespace
}  // namespace flowtest
