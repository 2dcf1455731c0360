// The battlefield spawner in the real forest: fifty placement attempts on
// the mesh for a regular level, the boss alone for "100", nothing for any
// other text; the hero under its node, dressed from the equipment slots;
// gaps in the priorities where an attempt finds no mesh; the report section.
#include "EnemyFixture.h"

#include <set>

#include "content/HeroContent.h"
#include "engine/nav/NavMeshSource.h"
#include "flow/RunReport.h"

namespace enemytest {
namespace {

TEST(SpawnerLevels, TheLevelTextIsMatchedExactly) {
    const std::pair<const char*, int> regular[] = {{"1", 1},  {"10", 1}, {"20", 2}, {"30", 2}, {"40", 3},
                                                   {"50", 3}, {"60", 4}, {"70", 4}, {"80", 5}, {"90", 5}};
    for (const auto& [level, grade] : regular) EXPECT_EQ(game::GradeOfLevel(level), grade) << level;
    for (const char* other : {"100", "", "0", "010", "10 ", " 10", "15", "abc"})
        EXPECT_FALSE(game::GradeOfLevel(other).has_value()) << '"' << other << '"';
}

TEST_F(EnemyFixture, ARegularLevelMakesFiftyAttemptsOnTheMesh) {
    enterBattle("1");
    EXPECT_EQ(stats().placementAttempts, game::kEnemyAttempts);
    const auto all = enemies();
    // The floor covers the whole rectangle and no obstacle is 5 units across: every attempt places one.
    EXPECT_EQ(all.size(), 50u);

    GameObject* enemyTf = world->find("Environment_森林/EnemyTf");
    ASSERT_NE(enemyTf, nullptr);
    const auto firstFive = world->resources().names("Monster/star1");
    std::set<std::string> used;
    int lastPriority = -1;
    for (game::EnemyController* e : all) {
        const vec3 p = e->transform().position();
        EXPECT_TRUE(nav().isOnMesh(p)) << p.x << ", " << p.z;
        // Drawn in the rectangle, then snapped at most 5 units onto the mesh.
        EXPECT_GE(p.x, game::kSpawnMinX - game::kSpawnSampleDistance);
        EXPECT_LE(p.x, game::kSpawnMaxX + game::kSpawnSampleDistance);
        EXPECT_GE(p.z, game::kSpawnMinZ - game::kSpawnSampleDistance);
        EXPECT_LE(p.z, game::kSpawnMaxZ + game::kSpawnSampleDistance);
        EXPECT_EQ(e->transform().parent(), &enemyTf->transform());
        EXPECT_EQ(e->star, 1);
        // The attempt index, in creation order.
        const int priority = e->agent->avoidancePriority();
        EXPECT_GT(priority, lastPriority);
        EXPECT_LT(priority, game::kEnemyAttempts);
        lastPriority = priority;
        used.insert(e->gameObject().name());
    }
    // Any of the array's first five, each drawn independently.
    EXPECT_EQ(used.size(), 5u);
    for (const std::string& name : used)
        EXPECT_NE(std::find(firstFive.begin(), firstFive.begin() + 5, name), firstFive.begin() + 5) << name;

    // Their first frame: each stands on the mesh in its first state.
    steps(1);
    for (game::EnemyController* e : enemies()) {
        EXPECT_TRUE(e->agent->isOnNavMesh());
        EXPECT_EQ(e->enemyStates, e->isGurd ? game::EnemyStates::GURD : game::EnemyStates::PATROL);
    }
}

TEST_F(EnemyFixture, TheBossLevelMakesTheBossAlone) {
    enterBattle("100");
    const auto all = enemies();
    ASSERT_EQ(all.size(), 1u);
    game::EnemyController& boss = *all[0];
    EXPECT_EQ(boss.star, 0);
    EXPECT_EQ(boss.gameObject().name(), game::kBossTemplate);
    GameObject* bossTf = world->find("Environment_森林/BossTf");
    ASSERT_NE(bossTf, nullptr);
    EXPECT_EQ(boss.transform().parent(), &bossTf->transform());
    EXPECT_LT(glm::distance(boss.transform().position(), bossTf->transform().position()), 1e-4f);
    EXPECT_EQ(stats().placementAttempts, 0);
    EXPECT_EQ(stats().level, "100");
}

class OtherTexts : public EnemyFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(OtherTexts, CreateNoEnemyButTheHero) {
    enterBattle(GetParam());
    EXPECT_TRUE(enemies().empty());
    EXPECT_EQ(stats().placementAttempts, 0);
    EXPECT_NE(world->findWithTag("Player"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Spawner, OtherTexts, ::testing::Values("010", "10 ", "boss", ""));

class DressedHero : public EnemyFixture {};

TEST_F(DressedHero, TheHeroStandsUnderItsNodeAndWearsTheEquippedSword) {
    // Put the backpack's sword into the sword slot before the battle.
    std::swap(dm().listDataEquip[0], dm().listDataKnapsack[0]);
    enterBattle("1");
    GameObject* playerTf = world->find("Environment_森林/PlayerTf");
    ASSERT_NE(playerTf, nullptr);
    EXPECT_EQ(heroObject().transform().parent(), &playerTf->transform());
    EXPECT_LT(glm::distance(heroPos(), playerTf->transform().position()), 1e-4f);
    ASSERT_TRUE(hero->weaponTf);
    ASSERT_EQ(hero->weaponTf->transform().childCount(), 1u);
    EXPECT_EQ(hero->weaponTf->transform().child(0)->gameObject().name(), "SwordStar1");
}

// A field whose floor covers only the east half of the rectangle: attempts
// drawn far in the west find no mesh within 5 units and place nothing.
TEST_F(EnemyFixture, AttemptsWithoutMeshLeaveGapsInThePriorities) {
    world->registerScene("HalfField", [](engine::World& w) {
        GameObject& ground = w.create("Ground");
        ground.setTag("Ground");
        ground.transform().setPosition({20.0f, 0.0f, 5.0f});
        auto& floor = ground.addComponent<engine::NavMeshSource>(engine::NavMeshSource::Shape::Plane, false);
        floor.size = {40.0f, 0.0f, 70.0f};
        w.create("NavMesh").addComponent<engine::NavMeshSurface>();
        game::buildForestInput(w);
        GameObject& root = w.create("Environment_森林");
        GameObject& player = w.create("PlayerTf", &root.transform());
        player.transform().setPosition({20.0f, 0.0f, 0.0f});
        auto& spawner = root.addComponent<game::Environment_森林>();
        spawner.playerTf = &player;
        spawner.playerPrefab = game::heroTemplate(w);
        spawner.enemyTf = &w.create("EnemyTf", &root.transform());
    });
    gm().currentEnemyLevel = "10";
    world->loadScene("HalfField");
    steps(2);
    EXPECT_EQ(stats().placementAttempts, 50);
    const auto all = enemies();
    ASSERT_FALSE(all.empty());
    ASSERT_LT(all.size(), 40u);
    std::vector<int> priorities;
    for (game::EnemyController* e : all) {
        priorities.push_back(e->agent->avoidancePriority());
        EXPECT_GE(e->transform().position().x, 0.0f) << "on the floor, never in the west";
    }
    EXPECT_TRUE(std::is_sorted(priorities.begin(), priorities.end()));
    bool gap = false;
    for (std::size_t i = 1; i < priorities.size(); ++i) gap = gap || priorities[i] > priorities[i - 1] + 1;
    EXPECT_TRUE(gap);
}

TEST_F(EnemyFixture, TheReportListsTheBattle) {
    enterBattle("20");
    steps(1);
    const nlohmann::json battle = game::buildRunReport(*world)["battle"];
    EXPECT_EQ(battle["level"], "20");
    EXPECT_EQ(battle["placementAttempts"], 50);
    ASSERT_EQ(battle["enemies"].size(), enemies().size());
    const nlohmann::json& first = battle["enemies"][0];
    for (const char* key : {"template", "star", "priority", "maxHp", "attack", "defence", "exp", "criticalChance"})
        EXPECT_TRUE(first.contains(key)) << key;
    EXPECT_EQ(first["star"], 2);
    EXPECT_EQ(first["maxHp"], 1200);
    EXPECT_EQ(first["exp"], 20);
    EXPECT_EQ(first["priority"], enemies().front()->agent->avoidancePriority());
    for (const char* key : {"kills", "expGained", "levelUps", "heroDeaths", "pickups"})
        EXPECT_EQ(battle[key], 0) << key;
    EXPECT_EQ(battle["drops"], nlohmann::json({{"none", 0}, {"chest", 0}, {"bottle", 0}}));
    EXPECT_TRUE(battle["dropGrades"].empty());
}

}  // namespace
}  // namespace enemytest
