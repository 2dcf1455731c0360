// The authored side of the battlefield: every enemy template keeps the
// contract the hero and the input router rely on, the animation graph lands
// blows and kicks through its clip events, the hero's critical staggers an
// enemy, and the forest's floor, trees and rocks are where taps and the
// mesh expect them.
#include "EnemyFixture.h"

#include <array>

#include "content/EnemyTable.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Graphic.h"
#include "hero/HealthBar.h"

namespace enemytest {
namespace {

// The operations a state's clip raises, in time order.
std::vector<std::string> eventsOf(const engine::AnimatorController& c, std::string_view state) {
    std::vector<std::string> out;
    const int i = c.stateIndex(state);
    if (i < 0) return out;
    for (const engine::AnimationEvent& e : c.state(i).clip.events) out.push_back(e.operation);
    return out;
}

TEST_F(EnemyFixture, EveryTemplateKeepsTheAuthoringContract) {
    int regular = 0;
    for (int star = 1; star <= 5; ++star) {
        const game::PrefabList& grade = *std::array{&dm().arrayEnemyStar1, &dm().arrayEnemyStar2, &dm().arrayEnemyStar3,
                                                    &dm().arrayEnemyStar4, &dm().arrayEnemyStar5}[star - 1];
        ASSERT_EQ(grade.size(), 5u) << "star " << star;
        regular += static_cast<int>(grade.size());
    }
    EXPECT_EQ(regular + 1, static_cast<int>(game::EnemyTable().size()));

    for (const game::EnemyTuning& row : game::EnemyTable()) {
        SCOPED_TRACE(row.name);
        GameObject& o = world->instantiate(*enemyTemplate(row.name), vec3(0, 0, 500), glm::quat(1, 0, 0, 0));
        EXPECT_EQ(o.tag(), "Enemy");
        EXPECT_NE(o.getComponent<engine::BoxCollider>(), nullptr);
        EXPECT_NE(o.getComponent<engine::NavMeshAgent>(), nullptr);
        auto* c = o.getComponent<game::EnemyController>();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->star, row.star);
        EXPECT_EQ(o.getComponent<game::GruntController>() != nullptr, row.grunt);
        EXPECT_TRUE(c->damagePrefab && c->chestPrefab && c->bolldPrefab);
        // The children the hero's blows and the bars use; the fill is the bar's second child.
        engine::Transform* bar = o.transform().find("Canvas_HealthBar");
        ASSERT_NE(bar, nullptr);
        EXPECT_NE(bar->gameObject().getComponent<game::HealthBar>(), nullptr);
        ASSERT_GE(bar->childCount(), 2u);
        EXPECT_NE(bar->child(1)->gameObject().getComponent<engine::ui::Image>(), nullptr);
        EXPECT_NE(o.transform().find("Canvas_Damage"), nullptr);
        EXPECT_NE(o.transform().find("HitPoint"), nullptr);
        for (const char* part : {"Model/Body", "Model/Head", "Model/ArmL", "Model/ArmR", "Model/LegL", "Model/LegR"})
            EXPECT_NE(o.transform().find(part), nullptr) << part;
        // The graph: the parameters the behaviour sets, and the events of its attack clips.
        auto* animator = o.getComponent<engine::Animator>();
        ASSERT_NE(animator, nullptr);
        for (const char* p : {"Death", "Patrol_Walk", "Chase_Run", "Chase", "Critical", "Attack", "Hit"})
            EXPECT_TRUE(animator->hasParameter(p)) << p;
        const engine::AnimatorController& graph = *animator->controller();
        EXPECT_TRUE(graph.problems().empty());
        EXPECT_EQ(eventsOf(graph, "Attack"), std::vector<std::string>{"动画事件_Attack"});
        if (row.grunt) {
            EXPECT_EQ(eventsOf(graph, "Kick"), (std::vector<std::string>{"动画事件_Attack", "动画事件_KickForce"}));
        } else {
            EXPECT_EQ(eventsOf(graph, "CriticalAttack"), std::vector<std::string>{"动画事件_Attack"});
        }
        for (const char* s : {"Idle", "Walk", "Run", "Hit", "Death"}) EXPECT_GE(graph.stateIndex(s), 0) << s;
        // Every swing lands before the next one can start.
        for (int i = 0; i < graph.stateCount(); ++i) {
            if (!graph.state(i).clip.loop && graph.state(i).name != "Death") {
                EXPECT_LT(graph.state(i).clip.length, row.attackSpeed) << graph.state(i).name;
            }
        }
        world->destroy(o);
    }
}

class Graph : public EnemyFixture {
protected:
    void SetUp() override {
        EnemyFixture::SetUp();
        enterEmptyBattle("10");
        heroHoldsStill();
        heroRecord().SetMaxHp(100000);
        heroRecord().SetCurrentHp(100000);
    }
};

TEST_F(Graph, AGruntsCriticalIsAKickThatLandsAndKnocksTheHeroBack) {
    game::EnemyController& grunt = spawn("BanditStar1", heroPos() + vec3(0, 0, 1.5f));
    steps(1);
    grunt.Record()->SetCriticalChance(100);
    const int before = heroRecord().CurrentHp();
    EXPECT_GT(stepsUntil(120, [&] { return grunt.ani->isInState("Kick"); }), 0);
    EXPECT_GT(stepsUntil(120, [&] { return hero->ani->isInState("Dizzy"); }), 0);
    // The blow landed doubled: 2·(22 - 6).
    EXPECT_EQ(before - heroRecord().CurrentHp(), 2 * (grunt.Record()->Attack() - heroRecord().CurrentDefence()));
}

TEST_F(Graph, TheHerosCriticalStaggersAnEnemyAndDeathLaysItDown) {
    game::EnemyController& e = spawn("OrcStar1", kHeroSpawn + vec3(3, 0, 6));
    e.sightRadius = 0.0f;
    steps(2);
    e.ani->setTrigger("Hit");
    EXPECT_GT(stepsUntil(5, [&] { return e.ani->isInState("Hit"); }), 0);
    EXPECT_GT(stepsUntil(60, [&] { return e.ani->isInState("Idle"); }), 0) << "back after the stagger";
    e.Record()->SetCurrentHp(0);
    // At once, or as soon as a running blend is over.
    EXPECT_GT(stepsUntil(12, [&] { return e.ani->isInState("Death"); }), 0);
    steps(60);
    EXPECT_TRUE(e.ani->isInState("Death"));
    // The model lies down.
    EXPECT_GT(std::abs(e.transform().find("Model")->localEulerAngles().x), 60.0f);
}

TEST_F(EnemyFixture, TheForestFloorTreesAndRocks) {
    enterBattle("");
    ASSERT_TRUE(nav().built());
    engine::Physics& physics = world->service<engine::Physics>();
    // The floor under every corner of the spawn rectangle, tagged for taps, and walkable.
    for (float x : {game::kSpawnMinX, game::kSpawnMaxX})
        for (float z : {game::kSpawnMinZ, game::kSpawnMaxZ}) {
            engine::RaycastHit hit;
            ASSERT_TRUE(physics.raycast({{x, 20.0f, z}, {0, -1, 0}}, hit));
            EXPECT_TRUE(hit.collider->compareTag("Ground")) << x << ", " << z;
            EXPECT_TRUE(nav().samplePosition({x, 0, z}, 1.0f).has_value()) << x << ", " << z;
        }
    // Trees and rocks stop a ray from above and keep the mesh away from their middle.
    int obstacles = 0;
    for (GameObject* o : world->objects()) {
        if (o->name() != "Pine" && o->name() != "Tree" && o->name() != "Rock") continue;
        const vec3 p = o->transform().position();
        if (std::abs(p.x) > 40.0f || p.z < -30.0f || p.z > 40.0f) continue;
        ++obstacles;
        engine::RaycastHit hit;
        ASSERT_TRUE(physics.raycast({p + vec3(0, 20.0f, 0), {0, -1, 0}}, hit));
        EXPECT_EQ(hit.gameObject(), o) << o->name() << " at " << p.x << ", " << p.z;
        EXPECT_FALSE(nav().isOnMesh(p)) << o->name() << " at " << p.x << ", " << p.z;
    }
    EXPECT_GE(obstacles, 40);
}

}  // namespace
}  // namespace enemytest
