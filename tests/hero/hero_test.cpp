// The hero controller: approaching and engaging, the search's order and
// radius, the chase, critical rolls, commands, potions, equipment models,
// death and the agent-stop states.
#include <cmath>

#include "HeroFixture.h"
#include "hero/StopAgent.h"

namespace herotest {
namespace {

using Hero = HeroFixture;

// Full distance over all three axes, height included; the tests place their objects at y = 0.
float flat(vec3 a, vec3 b) { return glm::distance(a, b); }

TEST_F(Hero, WalksIntoRangeOfATappedEnemyThenSwingsAtOnceAndEveryInterval) {
    // New hero: attack distance 2, interval 0.8 s, critical chance 0; attack 10 against defence 6.
    GameObject& foe = enemy({0, 0, 10}, 100, 6);
    steps(1);
    // The tap aims 0.8 above the ground, at the enemy's body, and goes through screen input
    // instead of calling the controller.
    tap(screenOf({0, 0.8f, 10}));
    EXPECT_EQ(hero->targetEnemyForMouse.get(), &foe);
    EXPECT_FALSE(hero->isAutoAttack);

    // The approach keeps the enemy in targetEnemyForMouse and moves it to targetEnemyFOrAuto once
    // it is within attack distance, so the change of field marks the arrival.
    ASSERT_TRUE(runUntil(6.0f, [&] { return hero->targetEnemyFOrAuto.get() == &foe; }));
    EXPECT_LE(flat(heroPos(), foe.transform().position()), 2.0f);
    EXPECT_GT(flat(heroPos(), foe.transform().position()), 1.5f) << "stopped on reaching the range, not at the enemy";
    EXPECT_TRUE(hero->isAutoAttack);
    EXPECT_FALSE(hero->targetEnemyForMouse);

    // The cooldown ran down while walking: the first engaged frame swings.
    steps(1);
    // A swing sets the cooldown back to the full interval, so reading exactly 0.8 proves that one
    // began in this very frame.
    EXPECT_FLOAT_EQ(hero->baseAttackTime, 0.8f);
    EXPECT_TRUE(agent().isStopped());
    EXPECT_TRUE(heroObject().getComponent<engine::Animator>()->isInState("Attack"));
    EXPECT_FALSE(record().IsCritical());

    // Blows land from the attack clip: 4 each, one per 0.8 s.
    run(0.5f);
    // Attack 10 less defence 6 takes 4, so 100 becomes 96. Half a second covers the first clip's
    // blow but ends before the second swing at 0.8 s.
    EXPECT_EQ(stats(foe).CurrentHp(), 96);
    run(0.8f);
    EXPECT_EQ(stats(foe).CurrentHp(), 92);
    run(0.8f);
    EXPECT_EQ(stats(foe).CurrentHp(), 88);
    // Swings start at about 0, 0.8 and 1.6 s of the 2.1 s run, hence three sounds.
    EXPECT_EQ(plays("PlayerAttack"), 3u);
}

TEST_F(Hero, AnEnemyAlreadyInRangeIsEngagedInsideTheCall) {
    GameObject& foe = enemy({0, 0, 1.5f});
    steps(1);
    hero->MoveAndAttackForEnemy(&foe);
    // No frame has run since the call, so the routine's range check must happen at its start and
    // not on the next update.
    EXPECT_EQ(hero->targetEnemyFOrAuto.get(), &foe);
    EXPECT_FALSE(hero->targetEnemyForMouse);
    EXPECT_TRUE(hero->isAutoAttack);
    EXPECT_FALSE(agent().isStopped()) << "the routine's first step resumes the agent";
}

TEST_F(Hero, TheSearchTakesTheLastLiveEnemyInQueryOrderAndKeepsIt) {
    // Both enemies are inside the search radius. The nearer one, at 2.5, loses to the one at 2.8,
    // because the last live hit in the query wins and distance is not compared.
    GameObject& first = enemy({2.5f, 0, 0});
    GameObject& second = enemy({0, 0, 2.8f});  // farther, but later in the overlap order
    steps(2);
    EXPECT_EQ(hero->targetEnemyFOrAuto.get(), &second);
    // The first walks right up to the hero: the target stays while it lives.
    first.transform().setPosition({0.8f, 0, 0});
    run(1.0f);
    EXPECT_EQ(hero->targetEnemyFOrAuto.get(), &second);
    // It dies: the next search finds the other one.
    stats(second).SetCurrentHp(0);
    run(0.2f);
    EXPECT_EQ(hero->targetEnemyFOrAuto.get(), &first);
}

TEST_F(Hero, AnEnemyAt3Point5IsNotFoundButATapEngagesIt) {
    GameObject& foe = enemy({0, 0, 3.5f});
    run(0.5f);
    EXPECT_TRUE(hero->isAutoAttack) << "at rest the hero searches";
    EXPECT_FALSE(hero->targetEnemyFOrAuto);
    // A tap does not depend on the search radius: the hero walks from 3.5 until the enemy is in
    // attack distance and then engages it.
    hero->MoveAndAttackForEnemy(&foe);
    EXPECT_TRUE(runUntil(3.0f, [&] { return hero->targetEnemyFOrAuto.get() == &foe; }));
}

TEST_F(Hero, ChasesTheEngagedEnemyWithoutLimit) {
    GameObject& foe = enemy({0, 0, 1.8f});
    steps(2);
    ASSERT_EQ(hero->targetEnemyFOrAuto.get(), &foe);
    // At 20 the enemy is far outside both the search radius and the attack distance, so a target
    // that was searched for anew would be lost here.
    foe.transform().setPosition({0, 0, 20});
    run(0.1f);
    EXPECT_NEAR(agent().destination().z, 20.0f, 0.05f);
    EXPECT_TRUE(runUntil(6.0f, [&] { return flat(heroPos(), foe.transform().position()) <= 2.0f; }));
    EXPECT_EQ(hero->targetEnemyFOrAuto.get(), &foe);
}

TEST_F(Hero, ADeadTargetStaysUntilALiveOneOrItsRemoval) {
    GameObject& foe = enemy({0, 0, 1.8f});
    steps(2);
    ASSERT_EQ(hero->targetEnemyFOrAuto.get(), &foe);
    // Only the record is changed; the enemy's own controller notices the zero and sets isDeath in
    // the frames that follow.
    stats(foe).SetCurrentHp(0);
    run(0.5f);
    EXPECT_TRUE(controllerOf(foe).isDeath);
    EXPECT_EQ(hero->targetEnemyFOrAuto.get(), &foe);
    EXPECT_TRUE(hero->isAutoAttack);
    const vec3 stood = heroPos();
    const float cooldown = hero->baseAttackTime;
    run(0.5f);
    EXPECT_LT(flat(heroPos(), stood), 0.05f) << "no chase of a dead enemy";
    // A swing would put the cooldown back to 0.8. From 0.3, say, half a second of plain counting
    // leads to -0.2, while a swing on the way would leave about 0.6.
    EXPECT_LT(hero->baseAttackTime, cooldown) << "and no swing";
    world->destroy(foe);
    steps(1);
    EXPECT_FALSE(hero->targetEnemyFOrAuto);
}

TEST_F(Hero, CriticalRollsCompareWithTheChance) {
    GameObject& foe = enemy({0, 0, 1.5f}, 100000);
    steps(2);
    ASSERT_EQ(hero->targetEnemyFOrAuto.get(), &foe);
    for (int chance : {0, 100, 30}) {
        SCOPED_TRACE(chance);
        record().SetCriticalChance(chance);
        int criticals = 0;
        for (int i = 0; i < 60; ++i) {
            // Any value below zero makes a swing due, which packs one roll into each frame instead
            // of one into every 0.8 s.
            hero->baseAttackTime = -0.01f;  // a swing this frame
            // The generator is copied, so drawing from the copy foretells the hero's roll without
            // using it up. This holds only while the critical roll is the first draw from the
            // world's generator in that frame; a new draw before it breaks the test.
            engine::Random predict = world->random();
            const int roll = predict.intInclusive(1, 100);
            steps(1);
            // Without a swing, IsCritical would still hold the previous result, so the test stops
            // here if the cooldown was not reset.
            ASSERT_FLOAT_EQ(hero->baseAttackTime, 0.8f);
            // Rolls run from 1 to 100 and the comparison includes the chance itself: 0 never hits,
            // 100 always does, and 30 hits on rolls 1 to 30.
            EXPECT_EQ(record().IsCritical(), roll <= chance) << "roll " << roll;
            criticals += record().IsCritical() ? 1 : 0;
        }
        if (chance == 0) {
            EXPECT_EQ(criticals, 0);
        } else if (chance == 100) {
            EXPECT_EQ(criticals, 60);
        }
    }
}

TEST_F(Hero, EveryCommandResetsFightingAndTheRangeRoutine) {
    GameObject& foe = enemy({0, 0, 12});
    GameObject& item = world->create("Item");
    item.setTag("Item");
    item.transform().setPosition({5, 0, 0});
    steps(1);
    struct Case {
        const char* what;
        std::function<void()> command;
        // True for the item commands, which leave targetItem on the item. Given no object,
        // MoveForItem must not clear the item set beforehand.
        bool keepsItem;
    };
    const Case cases[] = {
        {"ground",
         [&] {
             hero->MoveForMouse({-3, 0, 2});
         },
         false},
        {"joystick",
         [&] {
             hero->MoveForKeyboard({0, 0, 1});
         },
         false},
        {"enemy without an object", [&] { hero->MoveAndAttackForEnemy(nullptr); }, false},
        {"item", [&] { hero->MoveForItem(&item); }, true},
        {"item without an object", [&] { hero->MoveForItem(nullptr); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // At 12 the enemy is out of reach, so the approach is really under way when the command
        // arrives.
        hero->MoveAndAttackForEnemy(&foe);  // approaching: the routine runs
        ASSERT_EQ(hero->targetEnemyForMouse.get(), &foe);
        // These three are set by hand after the approach has begun, so that every field has
        // something to lose when the command runs.
        hero->targetItem = &item;
        hero->targetEnemyFOrAuto = &foe;
        hero->isAutoAttack = true;
        c.command();
        EXPECT_FALSE(hero->isAutoAttack);
        EXPECT_FALSE(hero->targetEnemyForMouse);
        EXPECT_FALSE(hero->targetEnemyFOrAuto);
        EXPECT_EQ(hero->targetItem.get() == &item, c.keepsItem);
        steps(1);
        EXPECT_FALSE(hero->targetEnemyFOrAuto) << "the stopped routine engages nothing";
    }
}

TEST_F(Hero, ATappedEnemyThatVanishesEndsTheApproach) {
    GameObject& foe = enemy({0, 0, 10});
    steps(1);
    hero->MoveAndAttackForEnemy(&foe);
    run(0.3f);
    // Taken while the enemy still exists: once it is gone, the agent's last destination is the
    // only place left to walk to.
    const vec3 lastDestination = agent().destination();
    world->destroy(foe);
    run(3.0f);
    EXPECT_FALSE(hero->targetEnemyFOrAuto);
    EXPECT_FALSE(hero->targetEnemyForMouse);
    EXPECT_LT(flat(heroPos(), lastDestination), 0.2f) << "walks on to the last destination";
}

TEST_F(Hero, WalksToATappedItem) {
    GameObject& item = world->create("Item");
    item.setTag("Item");
    item.transform().setPosition({4, 0, 3});
    steps(1);
    hero->MoveForItem(&item);
    // Read before any frame runs, so MoveForItem must turn the hero at once. The item at (4, 0, 3)
    // is 5 away, which gives the direction (0.8, 0, 0.6).
    const vec3 f = heroObject().transform().forward();
    EXPECT_NEAR(f.x, 0.8f, 1e-3f);
    EXPECT_NEAR(f.z, 0.6f, 1e-3f);
    EXPECT_TRUE(runUntil(3.0f, [&] { return flat(heroPos(), item.transform().position()) < 0.3f; }));
    world->destroy(item);  // picked up
    steps(1);
    EXPECT_FALSE(hero->targetItem);
}

TEST_F(Hero, TheJoystickStepsAUnitAheadAndReleasingStartsTheSearch) {
    GameObject& foe = enemy({2.5f, 0, 0});
    steps(2);
    ASSERT_EQ(hero->targetEnemyFOrAuto.get(), &foe);
    world->input().pressKey(engine::Key::Left);  // away from the enemy
    for (int i = 0; i < 30; ++i) {
        steps(1);
        ASSERT_FALSE(hero->isAutoAttack);
        ASSERT_FALSE(hero->targetEnemyFOrAuto);
        // The destination is renewed ahead of the hero on each frame the key is held, one unit
        // away; the extra 0.05 is tolerance. A longer step would let the hero run on after
        // release.
        ASSERT_LE(flat(agent().destination(), heroPos()), 1.05f);
    }
    world->input().releaseKey(engine::Key::Left);
    // Releasing the key does not switch the search on at once; the hero first has to come to rest.
    EXPECT_TRUE(runUntil(2.0f, [&] { return hero->isAutoAttack; })) << "at rest again";
    // The hero has ended up farther away than the search reaches, so the old enemy is not simply
    // picked up again.
    EXPECT_GT(flat(heroPos(), foe.transform().position()), 3.0f);
}

TEST_F(Hero, APotionMayHealAboveTheMaximum) {
    record().SetMaxHp(100);
    record().SetCurrentHp(90);
    hero->UsableBloodBottle(50);
    // 90 + 50 is stored as 140 though the maximum is 100; only the bar's fill is held at 1.
    EXPECT_EQ(record().CurrentHp(), 140);
    EXPECT_FLOAT_EQ(hero->healthBar->barImage->fillAmount(), 1.0f);
    auto effects = named(game::kHealEffectTemplate);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->transform().parent(), &hero->回血Tf->transform());
    run(1.9f);
    // The two runs bracket the effect's life: present after 1.9 s, gone after 2.1 s.
    EXPECT_EQ(named(game::kHealEffectTemplate).size(), 1u);
    run(0.2f);
    EXPECT_TRUE(named(game::kHealEffectTemplate).empty());
}

TEST_F(Hero, EquipmentModelsHangUnderTheirHolders) {
    engine::Transform& hand = hero->weaponTf->transform();
    engine::Transform& holder = hero->shieldTf->transform();
    hero->Equip穿("SwordStar1", "Sword");
    hero->Equip穿("SwordStar1", "Sword");
    ASSERT_EQ(hand.childCount(), 2u) << "the same sword twice: two models";
    EXPECT_EQ(hand.child(0)->gameObject().name(), "SwordStar1");
    hero->Equip穿("ShieldStar4", "Shield");
    ASSERT_EQ(holder.childCount(), 1u);
    EXPECT_EQ(holder.child(0)->gameObject().name(), "ShieldStar4");
    // Each of these three calls must leave both holders as they were. The type picks the holder,
    // so ShieldStar2 worn as "Helmet" hangs nowhere although its model exists.
    hero->Equip穿("GloveStar1", "Glove");    // no model for gloves
    hero->Equip穿("SwordStar9", "Sword");    // no such template
    hero->Equip穿("ShieldStar2", "Helmet");  // a model, but not a held type
    EXPECT_EQ(hand.childCount(), 2u);
    EXPECT_EQ(holder.childCount(), 1u);

    hero->Equip卸载("Glove");
    // Taking off a sword empties the whole holder, so both copies go in one call. The shield
    // stays, and the children are counted only after a frame has passed.
    hero->Equip卸载("Sword");
    steps(1);
    EXPECT_EQ(hand.childCount(), 0u);
    EXPECT_EQ(holder.childCount(), 1u);
    hero->Equip卸载("Sword");  // an empty holder stays as it is
    steps(1);
    EXPECT_EQ(hand.childCount(), 0u);
}

TEST_F(Hero, TheFrameItsHitPointsReachZero) {
    steps(1);
    const float cooldown = hero->baseAttackTime;
    record().SetCurrentHp(0);
    steps(1);
    EXPECT_TRUE(gm().isDeath);
    EXPECT_TRUE(heroObject().getComponent<engine::Animator>()->getBool("Death"));
    // Switching off the collider is what hides the dead hero from the enemies' searches, as the
    // overlap query below confirms.
    EXPECT_FALSE(hero->boxCollider->enabled());
    EXPECT_TRUE(agent().isStopped());
    EXPECT_FLOAT_EQ(hero->baseAttackTime, cooldown) << "the cooldown stops counting";
    steps(1);
    EXPECT_TRUE(heroObject().getComponent<engine::Animator>()->isInState("Death"));
    // Enemies search for the hero's collider: it is gone from the queries.
    bool found = false;
    for (engine::Collider* c : world->service<engine::Physics>().overlapSphere(heroPos(), 2.0f))
        found = found || c->compareTag("Player");
    EXPECT_FALSE(found);
}

TEST_F(Hero, AnAgentStopStateHoldsTheHeroEvenAgainstCommands) {
    GameObject& foe = enemy({0, 0, 1.8f});
    steps(2);
    ASSERT_EQ(hero->targetEnemyFOrAuto.get(), &foe);
    engine::Animator& ani = *hero->ani;
    ani.setTrigger("Hit");  // an enemy's critical blow
    ASSERT_TRUE(runUntil(0.2f, [&] { return ani.isInState("Hit"); })) << ani.currentStateName();
    int frames = 0;
    // The limit of 120 frames keeps the test from hanging if the state is never left.
    while (ani.isInState("Hit") && frames < 120) {
        EXPECT_TRUE(agent().isStopped());
        EXPECT_FALSE(hero->targetEnemyFOrAuto);
        EXPECT_FALSE(hero->targetEnemyForMouse);
        EXPECT_FALSE(hero->isAutoAttack);
        // The checks at the top of the loop run again after the next frame, so the state has to
        // undo this command within a single frame.
        if (frames == 3) hero->MoveAndAttackForEnemy(&foe);  // a tap in between
        steps(1);
        ++frames;
    }
    // The tap happens at frame 3, so a shorter stay in the state would leave the command untested.
    EXPECT_GT(frames, 3);
    EXPECT_FALSE(agent().isStopped());
    // Leaving the state frees the agent and turns the search on by itself; the tap made in between
    // is not resumed.
    EXPECT_TRUE(hero->isAutoAttack);
    steps(2);
    EXPECT_EQ(hero->targetEnemyFOrAuto.get(), &foe) << "searching again from the next frame";
}

}  // namespace
}  // namespace herotest
