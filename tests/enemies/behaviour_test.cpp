// The enemy state machine in the real forest, one enemy under control at a
// time: the first-frame cool-down, the 0.1 thresholds of post and patrol
// point, the 5 s waits, the chase given up with its full heal, the blow on
// the hero (formula, critical, number, bar), a grunt's kick, and death with
// its drop at 1.4 s, its removal at 1.5 s and the boss's cleared panel.
#include "EnemyFixture.h"

#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/ui/Graphic.h"
#include "hero/HealthBar.h"
#include "hero/飘字.h"

namespace enemytest {
namespace {

class Behaviour : public EnemyFixture {
protected:
    void SetUp() override {
        EnemyFixture::SetUp();
        enterEmptyBattle("10");
        heroHoldsStill();
        // A hero that survives any test: enemies' blows are counted, not fatal.
        heroRecord().SetMaxHp(1000000);
        heroRecord().SetCurrentHp(1000000);
    }
    // An enemy that does not see the hero, at its first frame done.
    game::EnemyController& blind(const std::string& name, vec3 at) {
        game::EnemyController& e = spawn(name, at);
        e.sightRadius = 0.0f;
        steps(1);
        return e;
    }
    game::DataEnemy& rec(game::EnemyController& e) { return *e.Record(); }
};

TEST_F(Behaviour, TheFirstFrameCannotAttackTheSecondCan) {
    game::EnemyController& e = spawn("GoblinStar1", heroPos() + vec3(0, 0, 1.3f));
    steps(1);
    ASSERT_EQ(e.TargetGo(), &heroObject());
    ASSERT_TRUE(e.MinAttackDistance判断());
    // The cool-down starts at 0 and the test is strictly below 0.
    EXPECT_FLOAT_EQ(e.baseAttackTime, -kDt);
    EXPECT_FALSE(e.isChase_Run);
    EXPECT_TRUE(e.isChase);
    EXPECT_TRUE(e.agent->isStopped());
    steps(1);
    EXPECT_FLOAT_EQ(e.baseAttackTime, rec(e).AttackSpeed() - kDt);
}

TEST_F(Behaviour, CriticalChanceZeroNeverHundredAlways) {
    for (int chance : {0, 100}) {
        game::EnemyController& e = spawn("SkeletonStar1", heroPos() + vec3(chance ? 1.2f : -1.2f, 0, 1.0f));
        steps(1);
        rec(e).SetCriticalChance(chance);
        const int hpBefore = heroRecord().CurrentHp();
        int swings = 0;
        float last = e.baseAttackTime;
        for (int i = 0; i < 600; ++i) {
            steps(1);
            if (e.baseAttackTime > last) {
                ++swings;
                EXPECT_EQ(rec(e).IsCritical(), chance == 100);
            }
            last = e.baseAttackTime;
        }
        EXPECT_GE(swings, 4);
        // The clip's event lands each blow: 33 - 6 = 27, doubled when critical.
        const int blow = (rec(e).Attack() - heroRecord().CurrentDefence()) * (chance == 100 ? 2 : 1);
        const int lost = hpBefore - heroRecord().CurrentHp();
        EXPECT_GE(lost, (swings - 1) * blow);
        EXPECT_LE(lost, swings * blow);
        EXPECT_EQ(lost % blow, 0);
        world->destroy(e.gameObject());
        steps(1);
    }
}

TEST_F(Behaviour, TheBlowOnTheHeroFollowsTheFormula) {
    game::EnemyController& e = spawn("OrcStar1", heroPos() + vec3(0, 0, 1.5f));
    steps(1);
    ASSERT_EQ(e.TargetGo(), &heroObject());
    heroRecord().SetCurrentDefence(15);
    rec(e).SetAttack(3);
    struct Case {
        bool critical;
        int hp, damage, after;
    };
    // Attack not above defence still deals 1, 2 when critical; hit points never below 0.
    for (const Case c : {Case{false, 100, 1, 99}, Case{true, 100, 2, 98}, Case{true, 1, 2, 0}}) {
        heroRecord().SetCurrentHp(c.hp);
        heroRecord().SetMaxHp(200);
        rec(e).SetIsCritical(c.critical);
        hero->ani->resetTrigger("Hit");
        e.callOperation("动画事件_Attack");
        EXPECT_EQ(heroRecord().CurrentHp(), c.after);
        EXPECT_EQ(hero->ani->getBool("Hit"), c.critical) << "only a critical staggers the hero";
        // The number under the hero's "Canvas_Damage", and the hero's bar.
        engine::Transform* anchor = heroObject().transform().find("Canvas_Damage");
        ASSERT_NE(anchor, nullptr);
        ASSERT_GE(anchor->childCount(), 1u);
        engine::GameObject& number = anchor->child(anchor->childCount() - 1)->gameObject();
        auto* text = number.transform().child(0)->gameObject().getComponent<engine::ui::Text>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, "-" + std::to_string(c.damage));
        EXPECT_EQ(text->color, glm::vec4(1, 0, 0, 1));
        EXPECT_FLOAT_EQ(hero->healthBar->barImage->fillAmount(), float(c.after) / 200.0f);
    }
    // Without the hero in sight the event does nothing.
    putHero({30.0f, 0.0f, -40.0f});
    steps(2);
    ASSERT_EQ(e.TargetGo(), nullptr);
    heroRecord().SetCurrentHp(100);
    e.callOperation("动画事件_Attack");
    EXPECT_EQ(heroRecord().CurrentHp(), 100);
}

TEST_F(Behaviour, PostAndPatrolPointCountExactlyPointOneDifferently) {
    game::EnemyController& guard = blind("OrcStar1", kHeroSpawn + vec3(-4, 0, 5));
    game::EnemyController& walker = blind("GoblinStar1", kHeroSpawn + vec3(4, 0, 5));
    ASSERT_EQ(guard.enemyStates, game::EnemyStates::GURD);
    ASSERT_EQ(walker.enemyStates, game::EnemyStates::PATROL);
    // From x = 0 the distance to (d, 0, 0) is exactly d in single precision.
    const vec3 at{0.0f, 0.0f, -31.0f};
    const float tenth = 0.1f;
    struct Case {
        float distance;
        bool guardWalks;     // 0.1 or more: walks to the post
        bool walkerArrived;  // 0.1 or less: at the patrol point
    };
    for (const Case c : {Case{std::nextafter(tenth, 0.0f), false, true}, Case{tenth, true, true},
                         Case{std::nextafter(tenth, 1.0f), true, false}}) {
        const vec3 there = at + vec3(c.distance, 0.0f, 0.0f);
        ASSERT_EQ(glm::distance(at, there), c.distance);
        guard.transform().setPosition(at);
        guard.startPoint = there;
        guard.GURD逻辑();
        EXPECT_EQ(guard.isPatrol_Walk, c.guardWalks) << c.distance;
        walker.transform().setPosition(at);
        walker.patrolPoint = there;
        walker.baseLookAtTime = 5.0f;
        walker.Patrol逻辑();
        EXPECT_EQ(!walker.isPatrol_Walk, c.walkerArrived) << c.distance;
        EXPECT_FLOAT_EQ(walker.baseLookAtTime, c.walkerArrived ? 5.0f - kDt : 5.0f) << "waits only once arrived";
    }
}

TEST_F(Behaviour, AGuardWalksBackToItsPostAndTurnsBackToItsFacing) {
    game::EnemyController& guard = blind("OrcStar1", kHeroSpawn + vec3(-3, 0, 6));
    const vec3 post = guard.startPoint;
    const glm::quat facing = guard.gurdRotation;
    guard.transform().setPosition(nav().samplePosition(post + vec3(2.5f, 0, 0), 1.0f).value());
    guard.transform().setRotation(engine::eulerToQuat({0, 120, 0}));
    EXPECT_GT(stepsUntil(600, [&] { return !guard.isPatrol_Walk; }), 0) << "back at the post";
    EXPECT_LT(glm::distance(guard.transform().position(), post), 0.1f);
    steps(300);
    EXPECT_GT(std::abs(glm::dot(guard.transform().rotation(), facing)), 0.999f);
}

TEST_F(Behaviour, APatrollerWaitsFiveSecondsThenDrawsANewPoint) {
    game::EnemyController& e = blind("GoblinStar1", kHeroSpawn + vec3(3, 0, 6));
    // Patrol points: on the mesh, within the square round the start point (snapping aside).
    for (int i = 0; i < 40; ++i) {
        e.PatrolPoint();
        EXPECT_TRUE(nav().isOnMesh(e.patrolPoint));
        EXPECT_LE(std::abs(e.patrolPoint.x - e.startPoint.x), e.patrolRadius + 1.0f);
        EXPECT_LE(std::abs(e.patrolPoint.z - e.startPoint.z), e.patrolRadius + 1.0f);
    }
    // Standing on its point: 5 s of waiting, then the next point.
    e.patrolPoint = e.transform().position();
    e.agent->setDestination(e.patrolPoint);
    e.baseLookAtTime = 5.0f;
    const vec3 point = e.patrolPoint;
    const int frames = stepsUntil(400, [&] { return e.patrolPoint != point; });
    EXPECT_GE(frames, 299);
    EXPECT_LE(frames, 302);
    EXPECT_FLOAT_EQ(e.baseLookAtTime, 5.0f);
    // No mesh within 8 units of the drawn point: it stays where it is.
    e.startPoint = {500.0f, 0.0f, 500.0f};
    e.PatrolPoint();
    EXPECT_EQ(e.patrolPoint, e.transform().position());
}

TEST_F(Behaviour, AChaseGivenUpStandsFiveSecondsThenHealsAndGoesBack) {
    game::EnemyController& e = spawn("GoblinStar1", heroPos() + vec3(0, 0, 4.5f));
    steps(2);
    ASSERT_EQ(e.enemyStates, game::EnemyStates::CHASE);
    EXPECT_TRUE(e.isChase_Run);
    EXPECT_FLOAT_EQ(e.agent->speed(), 2.0f * e.patrolSpeed);
    rec(e).SetCurrentHp(rec(e).MaxHp() / 2);

    putHero({30.0f, 0.0f, -40.0f});
    steps(1);
    ASSERT_EQ(e.TargetGo(), nullptr);
    const vec3 stood = e.transform().position();
    int frames = 1;
    while (e.enemyStates == game::EnemyStates::CHASE && frames < 400) {
        EXPECT_FALSE(e.isChase);
        EXPECT_FALSE(e.isChase_Run);
        EXPECT_EQ(rec(e).CurrentHp(), rec(e).MaxHp() / 2) << "no heal while it searches";
        steps(1);
        ++frames;
    }
    EXPECT_GE(frames, 299);
    EXPECT_LE(frames, 302);
    EXPECT_LT(glm::distance(e.transform().position(), stood), 0.3f) << "it stood still";
    EXPECT_EQ(e.enemyStates, game::EnemyStates::PATROL);
    EXPECT_EQ(rec(e).CurrentHp(), rec(e).MaxHp());
    EXPECT_FALSE(e.is回血);
    EXPECT_FLOAT_EQ(e.baseLookAtTime, 5.0f);
}

TEST_F(Behaviour, AGruntsKickPushesTheHeroAwayAndMakesItDizzy) {
    auto& grunt = static_cast<game::GruntController&>(spawn("BruteStar1", heroPos() + vec3(0, 0, 1.6f)));
    steps(1);
    ASSERT_EQ(grunt.TargetGo(), &heroObject());
    grunt.callOperation("动画事件_KickForce");
    EXPECT_TRUE(hero->agent->isStopped());
    const vec3 v = hero->agent->velocity();
    const vec3 away = glm::normalize(heroPos() - grunt.transform().position());
    EXPECT_NEAR(glm::length(v), grunt.kickForce, 1e-3f);
    EXPECT_GT(glm::dot(glm::normalize(v), away), 0.999f);
    EXPECT_GT(stepsUntil(10, [&] { return hero->ani->isInState("Dizzy"); }), 0);

    // A hero standing on the grunt's own point is not pushed anywhere.
    grunt.transform().setPosition(heroPos());
    hero->agent->setVelocity(vec3(0.0f));
    grunt.callOperation("动画事件_KickForce");
    EXPECT_EQ(hero->agent->velocity(), vec3(0.0f));

    // A grunt that never saw the hero does nothing.
    auto& unseen = static_cast<game::GruntController&>(blind("BanditStar1", kHeroSpawn + vec3(5, 0, 5)));
    hero->ani->resetTrigger("Dizzy");
    hero->agent->setVelocity(vec3(0.0f));
    unseen.callOperation("动画事件_KickForce");
    EXPECT_FALSE(hero->ani->getBool("Dizzy"));
    EXPECT_EQ(hero->agent->velocity(), vec3(0.0f));
}

TEST_F(Behaviour, AKillDropsAt1Point4AndRemovesTheBodyAt1Point5) {
    game::EnemyController& e = blind("SkeletonStar1", kHeroSpawn + vec3(0, 0, 8));
    const engine::Ref<GameObject> body(&e.gameObject());
    rec(e).SetCurrentHp(0);
    steps(1);
    EXPECT_TRUE(e.isDeath);
    EXPECT_EQ(e.enemyStates, game::EnemyStates::DEATH);
    EXPECT_FALSE(e.boxCollider->enabled());
    EXPECT_FALSE(e.agent->enabled());
    EXPECT_TRUE(e.ani->getBool("Death"));
    EXPECT_EQ(stats().kills, 1);
    EXPECT_EQ(stats().expGained, 10);
    // Dead is dead, whatever the hit points say later.
    rec(e).SetCurrentHp(rec(e).MaxHp());
    steps(1);
    EXPECT_EQ(e.enemyStates, game::EnemyStates::DEATH);

    // 84 frames of 1/60 s make 1.4 s after the frame of death: make that frame's roll a chest.
    steps(82);
    EXPECT_EQ(e.randomNum, 0) << "no roll before 1.4 s";
    EXPECT_TRUE(named(game::kChestTemplate).empty());
    world->random().reseed(seedForFirstDraw(100, 30));
    steps(1);
    EXPECT_EQ(e.randomNum, 30);
    const auto chests = named(game::kChestTemplate);
    ASSERT_EQ(chests.size(), 1u);
    GameObject& chest = *chests[0];
    EXPECT_EQ(chest.transform().parent(), nullptr) << "at the top level, not under the body";
    EXPECT_LT(glm::distance(chest.transform().position(), e.transform().position()), 1e-4f);
    EXPECT_EQ(chest.getComponent<game::ItemWorld>()->enemyStar, 1);
    EXPECT_TRUE(body);

    steps(5);
    EXPECT_TRUE(body) << "still there before 1.5 s";
    steps(1);
    EXPECT_FALSE(body) << "gone at 1.5 s";
    steps(10);
    ASSERT_EQ(named(game::kChestTemplate).size(), 1u) << "the drop outlives the body";
    EXPECT_EQ(stats().dropChest, 1);
}

TEST_F(Behaviour, OnlyTheBossShowsTheClearedPanelOnDeath) {
    GameObject* panel = gm().game通关Panel.get();
    ASSERT_NE(panel, nullptr);
    ASSERT_FALSE(panel->activeSelf());
    game::EnemyController& grunt = blind("BruteStar2", kHeroSpawn + vec3(-3, 0, 8));
    rec(grunt).SetCurrentHp(0);
    steps(100);
    EXPECT_FALSE(panel->activeSelf());

    game::EnemyController& boss = blind(game::kBossTemplate, kHeroSpawn + vec3(3, 0, 8));
    steps(1);
    EXPECT_FALSE(panel->activeSelf());
    rec(boss).SetCurrentHp(0);
    steps(1);
    EXPECT_TRUE(panel->activeSelf());
    // Shown again every frame while the body lies there, even if closed.
    panel->setActive(false);
    steps(1);
    EXPECT_TRUE(panel->activeSelf());
}

}  // namespace
}  // namespace enemytest
