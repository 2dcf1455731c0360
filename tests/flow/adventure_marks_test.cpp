// The adventure panel's marks: the level recommended for the hero's strength
// (and why), and "已通关" on the levels won, which the preferences keep and
// a battle whose last enemy falls sets.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "FlowFixture.h"
#include "content/HomeCanvas.h"
#include "enemies/EnemyController.h"
#include "flow/LevelAdvice.h"

namespace {

using game::DataPlayer;

// A hero record with these effective numbers (interval in seconds).
DataPlayer heroWith(int hp, int attack, int defence, double interval = 1.0, int critical = 0) {
    return DataPlayer(hp, hp, hp, attack, attack, defence, defence, interval, 2.0, critical, false, 1, 10, 0, 0);
}

// Grade threats as simple as the reasoning: attack 3, defence 1, one attack every 2 s, no criticals.
std::vector<game::GradeThreat> plainGrades() { return std::vector<game::GradeThreat>(5, {3, 1, 2.0f, 0}); }
const game::BossThreat kBoss{30000, 900, 300, 2.0f, 25};

struct AdviceCase {
    const char* what;
    DataPlayer hero;
    const char* level;
};

const AdviceCase kAdvice[] = {
    // A new hero (15 attack, 100 hp) fells a level-1 enemy (50 hp, 1 defence) in 4 blows, nothing higher.
    {"a new hero", heroWith(100, 15, 0), "1"},
    // Too weak even for level 1: still level 1.
    {"a hero too weak for anything", heroWith(5, 2, 0), "1"},
    // Level 10: 550 hp, defence 11, attack 33: 80 attack fells in 8 blows; 3 attackers deal 3·(33-10)/2·8 = 276 < 300.
    {"a stronger hero reaches level 10", heroWith(300, 80, 10), "10"},
    // The same attack with too few hit points stays at level 1.
    {"hit points hold the advice back", heroWith(270, 80, 10), "1"},
    // A hero that takes the boss in time is sent to it.
    {"a hero for the boss", heroWith(200000, 3000, 900), "100"},
};

class Advice : public ::testing::TestWithParam<AdviceCase> {};

TEST_P(Advice, RecommendsTheHighestLevelThatSuits) {
    const AdviceCase& c = GetParam();
    EXPECT_EQ(game::RecommendedLevel(c.hero, plainGrades(), kBoss), c.level) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Heroes, Advice, ::testing::ValuesIn(kAdvice));

TEST(AdviceOutlook, CountsBlowsAndTheDamageOfThreeAttackers) {
    const game::FightOutlook o = game::OutlookAt(heroWith(300, 80, 10), 10, plainGrades());
    EXPECT_EQ(o.blowsToFell, 8);  // 550 / (80 - 11) = 7.97
    EXPECT_DOUBLE_EQ(o.secondsToFell, 8.0);
    EXPECT_DOUBLE_EQ(o.damageTaken, 3 * (33.0 - 10.0) / 2.0 * 8.0);
    EXPECT_TRUE(o.suits);
    // At 80 and above every enemy's critical chance is 20 %: a fifth more damage.
    const game::FightOutlook high = game::OutlookAt(heroWith(1000000, 100000, 0), 80, plainGrades());
    EXPECT_DOUBLE_EQ(high.damageTaken, 3 * game::ScaleEnemyStat(3, 80) * 1.2 / 2.0 * high.secondsToFell);
}

class AdventurePanel : public flowtest::HomeFixture {
protected:
    static constexpr const char* kPanel = "Canvas/BottomButtons/冒险Panel/";
    bool shownMark(const std::string& button, const char* mark) {
        engine::GameObject* o = world->findAny(std::string(kPanel) + button + "/" + mark);
        EXPECT_NE(o, nullptr) << button << "/" << mark;
        return o && o->activeInHierarchy();
    }
};

TEST_F(AdventurePanel, MarksTheRecommendedLevelAndTheLevelsWon) {
    steps(1);  // the tabs bind their buttons
    game::MarkLevelWon(*world, "1");
    game::MarkLevelWon(*world, "100");
    click("Canvas/BottomButtons/TabBar/Tab冒险");
    steps(2);
    EXPECT_TRUE(shownMark("1", "Advised")) << "a new hero is sent to level 1";
    EXPECT_FALSE(shownMark("10", "Advised"));
    EXPECT_TRUE(shownMark("1", "Won"));
    EXPECT_TRUE(shownMark("Boss", "Won"));
    EXPECT_FALSE(shownMark("10", "Won"));
    const std::string advice = component<engine::ui::Text>(std::string(kPanel) + "TextAdvice").text;
    EXPECT_NE(advice.find("推荐第 1 关"), std::string::npos) << advice;

    // Stronger, the hero is sent further.
    hero().SetCurrentAttack(80);
    hero().SetCurrentDefence(200);
    hero().SetMaxHp(5000);
    steps(1);
    EXPECT_FALSE(shownMark("1", "Advised"));
    int advised = 0;
    for (const char* level : game::kLevelButtons) advised += shownMark(level, "Advised") ? 1 : 0;
    EXPECT_EQ(advised, 1) << "one level is recommended";
}

TEST_F(AdventurePanel, LevelsWonLiveInThePreferencesNotTheSaves) {
    game::MarkLevelWon(*world, "30");
    EXPECT_TRUE(game::IsLevelWon(*world, "30"));
    EXPECT_FALSE(game::IsLevelWon(*world, "40"));
    engine::Prefs again;
    again.open((dir / "prefs.json").string());
    EXPECT_EQ(again.getFloat(game::LevelWonKey("30")), 1.0f) << "written at once";
}

class WinningABattle : public flowtest::BattleFixture {};

TEST_F(WinningABattle, TheLastEnemyFallingMarksTheLevelWon) {
    EXPECT_FALSE(game::IsLevelWon(*world, "1"));
    auto enemies = world->findAllWithTag("Enemy");
    ASSERT_GT(enemies.size(), 1u);
    // All but one fall: not won yet.
    for (std::size_t i = 0; i + 1 < enemies.size(); ++i)
        enemies[i]->getComponent<game::EnemyController>()->Record()->SetCurrentHp(0);
    run(1.5f);
    EXPECT_FALSE(game::IsLevelWon(*world, "1"));
    enemies.back()->getComponent<game::EnemyController>()->Record()->SetCurrentHp(0);
    run(1.5f);
    EXPECT_TRUE(game::IsLevelWon(*world, "1"));
    EXPECT_FALSE(game::IsLevelWon(*world, "10"));
}

}  // namespace
