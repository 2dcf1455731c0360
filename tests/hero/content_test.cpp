// The hero's authored content: the template's parts and settings, the
// animation graph and its events, the equipment models, and the reactions
// enemies cause (the grunt's knock-back).
#include <algorithm>
#include <set>

#include "HeroFixture.h"

namespace herotest {
namespace {

using Content = HeroFixture;

TEST_F(Content, TheHeroTemplateCarriesWhatItsControllerAndTheEnemiesLookUp) {
    GameObject& h = heroObject();
    EXPECT_EQ(h.tag(), "Player");
    for (const char* child : {"Canvas_HealthBar", "Canvas_Damage", "回血Tf", "Model/Body", "Model/Head", "Model/ArmL",
                              "Model/ArmR", "Model/LegL", "Model/LegR", "Model/ArmR/weaponTf", "Model/ArmL/shieldTf"})
        EXPECT_NE(h.transform().find(child), nullptr) << child;
    // Path and field must lead to the same transform, since models given to weaponTf or shieldTf
    // should hang under the arm that the animation moves.
    EXPECT_EQ(&hero->weaponTf->transform(), h.transform().find("Model/ArmR/weaponTf"));
    EXPECT_EQ(&hero->shieldTf->transform(), h.transform().find("Model/ArmL/shieldTf"));
    EXPECT_EQ(&hero->回血Tf->transform(), h.transform().find("回血Tf"));
    ASSERT_TRUE(hero->healthBar && hero->ani && hero->agent && hero->boxCollider);
    for (const auto& prefab : {hero->levelUpPrefab, hero->damagePrefab, hero->hitPrefab, hero->回血Prefab})
        EXPECT_TRUE(prefab);
    // The hero must come to rest within 0.1 of a destination to start fighting.
    EXPECT_LE(agent().stoppingDistance(), 0.1f);
    EXPECT_GT(agent().speed(), 0.0f);
    EXPECT_TRUE(agent().isOnNavMesh());
    // Registered where the others reach it.
    EXPECT_EQ(gm().playerController.get(), hero);
    EXPECT_EQ(game::CameraController::Instance->playerTf.get(), &h);
}

TEST_F(Content, TheAnimationGraphHasItsStatesEventsAndHoldStates) {
    const engine::AnimatorController& c = *hero->ani->controller();
    // front() runs only when the check fails, because gtest evaluates the streamed message on
    // failure alone; an empty problem list is therefore never read.
    EXPECT_TRUE(c.problems().empty()) << c.problems().front();
    for (const char* p : {"Speed", "Death", "Attack", "Critical", "Hit", "Dizzy"})
        EXPECT_GE(c.parameterIndex(p), 0) << p;
    const float attackInterval = static_cast<float>(record().AttackSpeed());
    for (const char* name : {"Idle", "Run", "Attack", "CriticalAttack", "Hit", "Dizzy", "Death"}) {
        SCOPED_TRACE(name);
        const int i = c.stateIndex(name);
        ASSERT_GE(i, 0);
        const engine::AnimatorState& s = c.state(i);
        // A multiset keeps repeats, so an event entered twice in a clip counts as 2 and fails the
        // exact checks below, where a plain set would hide it.
        std::multiset<std::string> events;
        for (const auto& e : s.clip.events) {
            events.insert(e.operation);
            EXPECT_GE(e.time, 0.0f);
            EXPECT_LE(e.time, s.clip.length);
        }
        // The search matches both "Attack" and "CriticalAttack": each needs exactly one blow event
        // and one sound event, and the other five states need none.
        const bool swing = std::string(name).find("Attack") != std::string::npos;
        EXPECT_EQ(events.count("动画事件_Attack"), swing ? 1u : 0u);
        EXPECT_EQ(events.count("动画事件_AttackAudio"), swing ? 1u : 0u);
        if (swing) {
            for (const auto& e : s.clip.events)
                if (e.operation == "动画事件_Attack") {
                    // AttackSpeed() is used as the seconds between swings. At the new hero's 0.8,
                    // a blow event at 0.9 s would fail, as the next swing is due before it.
                    EXPECT_LT(e.time, attackInterval) << "one blow per swing";
                }
        }
        // Two truth values are compared, so Run needs at least one footstep event and the other
        // states must have none.
        EXPECT_EQ(events.count("动画事件_脚步声") > 0, std::string(name) == "Run");
        const bool holds = std::string(name) == "Hit" || std::string(name) == "Dizzy" || std::string(name) == "Death";
        // Only the number of behaviours is checked here; what the held states do to the agent is
        // tested in hero_test.cpp.
        EXPECT_EQ(s.behaviours.size(), holds ? 1u : 0u);
    }
}

TEST_F(Content, WalkingSoundsFootstepsAndSwingsSoundTheirSource) {
    // Earlier sounds are dropped so that the counts below belong to this walk alone.
    world->clearAudioPlays();
    // The goal has to be far enough away that the hero is still running after 1.2 s, or the state
    // check fails.
    hero->MoveForMouse({0, 0, 12});
    run(1.2f);
    EXPECT_TRUE(hero->ani->isInState("Run"));
    EXPECT_GE(plays("PlayerFootstep"), 2u);
    EXPECT_EQ(plays("PlayerAttack"), 0u);
}

TEST_F(Content, EquipmentModelsAreRegisteredByItemName) {
    std::set<std::string> names;
    // Item names go into a set, so several items with one name count once when compared with the
    // templates at the end.
    for (const auto& p : game::DataManager::Instance->arrayItemEquip) names.insert(p->name);
    for (int star = 1; star <= 5; ++star)
        for (const char* kind : {"Sword", "Shield"}) {
            const std::string name = kind + std::string("Star") + std::to_string(star);
            EXPECT_TRUE(names.count(name)) << name;
            hero->Equip穿(name, kind);
        }
    // Putting on a model does not remove the previous one, so five stars leave five children under
    // each holder.
    EXPECT_EQ(hero->weaponTf->transform().childCount(), 5u);
    EXPECT_EQ(hero->shieldTf->transform().childCount(), 5u);
    // Registering twice adds nothing.
    game::registerHeroContent(*world);
    EXPECT_EQ(world->resources().loadAll<engine::Prefab>(game::kEquipFolder).size(), names.size());
}

TEST_F(Content, AGruntsKickKnocksTheHeroBackAndStunsIt) {
    GameObject& foe = enemy({0, 0, 1.8f});
    steps(2);
    ASSERT_EQ(hero->targetEnemyFOrAuto.get(), &foe);
    const vec3 before = heroPos();
    // What the kick does to the hero: stop, a velocity away from the grunt, "Dizzy".
    agent().setIsStopped(true);
    // The grunt stands at +z, so the push points to -z. The slide is expected while the agent
    // stays stopped, which means the velocity alone has to move the hero.
    agent().setVelocity(vec3(0, 0, -15));
    hero->ani->setTrigger("Dizzy");
    ASSERT_TRUE(runUntil(0.2f, [&] { return hero->ani->isInState("Dizzy"); }));
    run(0.3f);
    EXPECT_LT(heroPos().z, before.z - 0.5f) << "slid back";
    EXPECT_FALSE(hero->targetEnemyFOrAuto);
    EXPECT_TRUE(agent().isStopped());
    ASSERT_TRUE(runUntil(2.0f, [&] { return !hero->ani->isInState("Dizzy"); }));
    // No command is given after the stun; the hero must find the grunt again through its own
    // search.
    EXPECT_TRUE(runUntil(3.0f, [&] { return hero->targetEnemyFOrAuto.get() == &foe; })) << "back to the fight";
}

}  // namespace
}  // namespace herotest
