// Level scaling: the single-precision figures of every battle level, the
// late critical chance, the boss's authored statistics, and level texts that
// are not numbers. Checked on the enemies the real spawner makes.
#include "EnemyFixture.h"

#include <limits>

#include "content/EnemyTable.h"

namespace enemytest {
namespace {

TEST(LevelScaling, FiguresOfTheBattleTable) {
    struct Row {
        int level, hp, attack5, attack3, defence1;
    };
    // Hit points from the battle table; attack 5 at level 10 is 55 (5·10 + trunc(0.5·10));
    // attack 3 at level 90 is 512, not 513: 3·0.9 in single precision is just below 2.7.
    const Row rows[] = {{1, 50, 5, 3, 1},         {10, 550, 55, 33, 11},     {20, 1200, 120, 72, 24},
                        {30, 1950, 195, 117, 39}, {40, 2800, 280, 168, 56},  {50, 3750, 375, 225, 75},
                        {60, 4800, 480, 288, 96}, {70, 5950, 595, 357, 119}, {80, 7200, 720, 432, 144},
                        {90, 8550, 855, 512, 171}};
    for (const Row& r : rows) {
        EXPECT_EQ(game::ScaleEnemyHp(r.level), r.hp) << r.level;
        EXPECT_EQ(game::ScaleEnemyStat(5, r.level), r.attack5) << r.level;
        EXPECT_EQ(game::ScaleEnemyStat(3, r.level), r.attack3) << r.level;
        EXPECT_EQ(game::ScaleEnemyStat(1, r.level), r.defence1) << r.level;
    }
    EXPECT_EQ(game::ScaleEnemyStat(0, 90), 0);
}

TEST(LevelScaling, OnlyWholeDecimalNumbersAreLevels) {
    EXPECT_EQ(game::ParseEnemyLevel("10"), 10);
    EXPECT_EQ(game::ParseEnemyLevel("010"), 10);
    EXPECT_EQ(game::ParseEnemyLevel("0"), 0);
    for (const char* bad : {"", " 10", "10 ", "-5", "+5", "1e2", "abc", "9999999999", "1001"})
        EXPECT_FALSE(game::ParseEnemyLevel(bad).has_value()) << '"' << bad << '"';
    // Huge authored values saturate instead of wrapping round.
    EXPECT_EQ(game::ScaleEnemyStat(2000000000, 1000), std::numeric_limits<int>::max());
}

class Scaling : public EnemyFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(Scaling, EveryEnemyOfTheLevelHasItsFigures) {
    const std::string level = GetParam();
    enterBattle(level);
    steps(1);  // the enemies' first frame
    const int L = std::stoi(level);
    const auto all = enemies();
    ASSERT_FALSE(all.empty());
    for (game::EnemyController* e : all) {
        const game::EnemyTuning* row = game::enemyTuning(e->gameObject().name());
        ASSERT_NE(row, nullptr) << e->gameObject().name();
        ASSERT_EQ(e->listDataEnemy.size(), 1u);
        const game::DataEnemy& r = *e->Record();
        EXPECT_EQ(r.MaxHp(), game::ScaleEnemyHp(L));
        EXPECT_EQ(r.CurrentHp(), r.MaxHp());
        EXPECT_EQ(r.Attack(), game::ScaleEnemyStat(row->attack, L));
        EXPECT_EQ(r.Defence(), game::ScaleEnemyStat(row->defence, L));
        EXPECT_EQ(r.Exp(), L);
        EXPECT_EQ(r.CriticalChance(), L >= 80 ? 20 : row->criticalChance);
        // What scaling leaves alone.
        EXPECT_FLOAT_EQ(r.AttackSpeed(), row->attackSpeed);
        EXPECT_FLOAT_EQ(r.AttackDistance(), row->attackDistance);
        EXPECT_FALSE(r.IsCritical());
        EXPECT_EQ(e->star, row->star);
        EXPECT_EQ(e->star, game::GradeOfLevel(level)) << "from the level's own array";
    }
    // The report lists them as they stand after scaling.
    ASSERT_EQ(stats().enemies.size(), all.size());
    EXPECT_EQ(stats().enemies.front().maxHp, game::ScaleEnemyHp(L));
}

INSTANTIATE_TEST_SUITE_P(Levels, Scaling, ::testing::Values("1", "10", "20", "30", "40", "50", "60", "70", "80", "90"));

TEST_F(EnemyFixture, TheBossKeepsEveryAuthoredValue) {
    enterBattle("100");
    steps(1);
    const auto all = enemies();
    ASSERT_EQ(all.size(), 1u);
    const game::EnemyTuning& row = *game::enemyTuning(game::kBossTemplate);
    const game::DataEnemy& r = *all[0]->Record();
    EXPECT_EQ(r.MaxHp(), row.maxHp);
    EXPECT_EQ(r.CurrentHp(), row.maxHp);
    EXPECT_EQ(r.Attack(), row.attack);
    EXPECT_EQ(r.Defence(), row.defence);
    EXPECT_EQ(r.Exp(), row.exp);
    EXPECT_EQ(r.CriticalChance(), row.criticalChance);
}

TEST_F(EnemyFixture, ALevelTextThatIsNoNumberKeepsTheAuthoredValuesAndSaysSo) {
    enterEmptyBattle("ten");
    game::EnemyController& e = spawn("OrcStar1", kHeroSpawn + vec3(0, 0, 5));
    steps(1);
    const game::EnemyTuning& row = *game::enemyTuning("OrcStar1");
    EXPECT_EQ(e.Record()->MaxHp(), row.maxHp);
    EXPECT_EQ(e.Record()->Attack(), row.attack);
    EXPECT_EQ(e.Record()->Exp(), row.exp);
    EXPECT_TRUE(world->log().contains("is not a level number")) << "one actionable line";
}

}  // namespace
}  // namespace enemytest
