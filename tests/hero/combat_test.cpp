// Combat resolution and levelling: the damage formula, the hero's blow with
// its number, effect, bar and experience, and the level-up rules and sound.
#include <climits>

#include "HeroFixture.h"
#include "hero/Combat.h"
#include "hero/EquipAttribute.h"
#include "hero/PlayerInfo.h"
#include "hero/飘字.h"

namespace herotest {
namespace {

TEST(DamageFormula, MinimumOneDoubledOnCriticals) {
    struct Case {
        int attack, defence;
        bool critical;
        int damage;
    };
    // Damage is attack minus defence, raised to at least 1 and only then doubled for a critical:
    // 10 against 15 gives -5, then 1, then 2.
    const Case cases[] = {
        {10, 6, false, 4},
        {10, 6, true, 8},  // attack above defence
        {10, 15, false, 1},
        {10, 15, true, 2},  // at least 1, 2 when critical
        {10, 10, false, 1},
        {0, 0, true, 2},                    // equal values
        {INT_MAX, INT_MIN, true, INT_MAX},  // saved extremes saturate instead of wrapping
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.attack << " vs " << c.defence << (c.critical ? " critical" : ""));
        EXPECT_EQ(game::BlowDamage(c.attack, c.defence, c.critical), c.damage);
    }
    EXPECT_EQ(game::HpAfterBlow(3, 8), 0) << "never below 0";
    EXPECT_EQ(game::HpAfterBlow(50, 8), 42);
    // Subtracting 1 from INT_MIN does not fit an int, so this row also pins that the result is 0
    // and not a wrapped positive number.
    EXPECT_EQ(game::HpAfterBlow(INT_MIN, 1), 0);
}

TEST(DamageFormula, ExperienceRequirementByBand) {
    // The rows are both ends of each band: level times 10 up to 20, times 20 up to 40, times 30 up
    // to 60, times 40 up to 80 and times 50 up to 100. Level 20 needs 200, level 21 already 420.
    const int table[][2] = {{1, 10},    {20, 200},  {21, 420},  {40, 800},  {41, 1230},
                            {60, 1800}, {61, 2440}, {80, 3200}, {81, 4050}, {100, 5000}};
    for (const auto& row : table) EXPECT_EQ(game::NeedExpForLevel(row[0]), row[1]) << "level " << row[0];
    // Levels a save may hold beyond 1..100: the product saturates.
    const int odd[][2] = {{0, 0}, {-3, -30}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MAX / 50 + 1, INT_MAX}};
    // Levels below 1 use the lowest factor, so -3 gives -30. INT_MAX / 50 + 1 is the first level
    // whose product with 50 passes INT_MAX.
    for (const auto& row : odd) EXPECT_EQ(game::NeedExpForLevel(row[0]), row[1]) << "level " << row[0];
}

class Combat : public HeroFixture {
protected:
    // An engaged enemy in range, its record made.
    GameObject& engaged(int hp, int defence, int exp) {
        GameObject& foe = enemy({0, 0, 1.5f}, hp, defence, exp);
        // The enemy's record is needed before stats() can read it, so a frame runs first; the
        // target is then set by hand, without a click or a search.
        steps(1);
        hero->targetEnemyFOrAuto = &foe;
        return foe;
    }
};

TEST_F(Combat, ACriticalBlowThatKillsShowsEverythingAndGivesTheExperience) {
    GameObject& foe = engaged(3, 6, 25);
    hero->baseAttackTime = 10.0f;  // no swing of its own meanwhile
    record().SetIsCritical(true);  // attack 10 - defence 6 = 4, doubled
    // Sent by name through the object, where the later tests call the method directly, so the
    // message route is covered too.
    heroObject().sendMessage("动画事件_Attack");
    EXPECT_EQ(stats(foe).CurrentHp(), 0) << "3 - 8 stops at 0";
    EXPECT_TRUE(foe.getComponent<engine::Animator>()->getBool("Hit")) << "a critical staggers the enemy";

    engine::Transform* numbers = foe.transform().find("Canvas_Damage");
    ASSERT_EQ(numbers->childCount(), 1u);
    auto* text = numbers->child(0)->gameObject().getComponent<game::飘字>();
    ASSERT_NE(text, nullptr);
    // The number shows the full damage of the blow, 8, although the enemy had only 3 hit points to
    // lose.
    EXPECT_EQ(text->damageText->text, "-8");
    EXPECT_EQ(text->damageText->color, glm::vec4(1, 0, 0, 1));
    EXPECT_NEAR(glm::distance(numbers->child(0)->position(), numbers->position()), 0.0f, 1e-4f);

    engine::Transform* spark = foe.transform().find("HitPoint");
    ASSERT_EQ(spark->childCount(), 1u);
    EXPECT_EQ(spark->child(0)->gameObject().name(), game::kHitEffectTemplate);

    auto* bar = foe.transform().find("Canvas_HealthBar")->gameObject().getComponent<game::HealthBar>();
    EXPECT_FLOAT_EQ(bar->barImage->fillAmount(), 0.0f);
    // 25 experience at level 1: a level-up.
    EXPECT_EQ(record().Level(), 2);
    // The two runs end at 0.45 s and 0.55 s, on either side of the effect's 0.5 s. The dead enemy
    // must still be in the world then, since spark points into it.
    run(0.45f);
    EXPECT_EQ(spark->childCount(), 1u);
    run(0.1f);
    EXPECT_EQ(spark->childCount(), 0u) << "the hit effect lasts 0.5 s";
}

TEST_F(Combat, AnOrdinaryBlowNeitherStaggersNorGivesExperience) {
    // Defence above attack forces the minimum damage, and 50 hit points keep the enemy alive, so
    // its 7 experience must not be paid.
    GameObject& foe = engaged(50, 15, 7);
    hero->动画事件_Attack();
    EXPECT_EQ(stats(foe).CurrentHp(), 49) << "attack 10 against defence 15: 1";
    EXPECT_FALSE(foe.getComponent<engine::Animator>()->getBool("Hit"));
    EXPECT_EQ(record().CurrentExp(), 0);
    auto* bar = foe.transform().find("Canvas_HealthBar")->gameObject().getComponent<game::HealthBar>();
    EXPECT_FLOAT_EQ(bar->barImage->fillAmount(), 49.0f / 50.0f);
}

TEST_F(Combat, ExperienceComesOncePerKill) {
    // 10 - 6 = 4 kills exactly. The reward of 3 stays below the 10 needed at level 1, so no
    // level-up resets the experience being counted.
    GameObject& foe = engaged(4, 6, 3);
    hero->动画事件_Attack();
    EXPECT_EQ(stats(foe).CurrentHp(), 0);
    EXPECT_EQ(record().CurrentExp(), 3);
    // The reward belongs to the blow that brings the hit points to 0; one that finds them there
    // already pays nothing, yet still spawns its number.
    hero->动画事件_Attack();  // a second blow before the enemy has noticed its death
    EXPECT_EQ(stats(foe).CurrentHp(), 0);
    EXPECT_EQ(record().CurrentExp(), 3);
    EXPECT_EQ(foe.transform().find("Canvas_Damage")->childCount(), 2u) << "the number still shows";
}

TEST_F(Combat, ABlowWithoutAnEngagedEnemyDoesNothing) {
    // With defence 0 a blow that did land would take 10 hit points, so an unchanged 50 proves that
    // none did.
    GameObject& foe = engaged(50, 0, 7);
    hero->MoveForMouse({3, 0, 3});  // the command forgets the target
    hero->动画事件_Attack();
    EXPECT_EQ(stats(foe).CurrentHp(), 50);
    // Engaged again by hand, so that the next blow meets a target that was set and then destroyed,
    // not one that was cleared.
    hero->targetEnemyFOrAuto = &foe;
    world->destroy(foe);
    steps(1);
    hero->动画事件_Attack();  // the object is gone
    EXPECT_TRUE(named(game::kDamageTextTemplate).empty());
}

class Levelling : public Combat {
protected:
    // Sets these three values only. Base statistics keep what earlier steps left, and the
    // requirement need not match the level.
    void SetHero(int level, int need, int exp) {
        record().SetLevel(level);
        record().SetUpgradeNeedExp(need);
        record().SetCurrentExp(exp);
    }
    // Hands experience straight to the levelling rules, with no enemy or blow involved.
    void gain(int exp) {
        auto& list = game::DataManager::Instance->listDataPlayer;
        hero->UpdateAttributeBase(list, exp);
    }
};

TEST_F(Levelling, LevelUpFromOneDropsTheSurplusAndRefills) {
    // Lowered first so that the refill to 100 can be seen.
    record().SetCurrentHp(7);
    world->clearAudioPlays();
    gain(25);
    EXPECT_EQ(record().Level(), 2);
    EXPECT_EQ(record().CurrentExp(), 0) << "the other 15 are lost";
    EXPECT_EQ(record().UpgradeNeedExp(), 20);
    EXPECT_EQ(record().BaseHp(), 100);
    // Base statistics follow the new level: 2 x 50 hit points, 2 x 10 attack and 2 x 6 defence.
    EXPECT_EQ(record().BaseAttack(), 20);
    EXPECT_EQ(record().BaseDefence(), 12);
    EXPECT_EQ(record().MaxHp(), 100);
    EXPECT_EQ(record().CurrentHp(), 100) << "hit points refilled";
    EXPECT_EQ(record().CurrentAttack(), 20);
    EXPECT_FLOAT_EQ(hero->healthBar->barImage->fillAmount(), 1.0f);
    // The healing source sounds, the level-up source stays silent.
    EXPECT_EQ(plays("Player回血"), 1u);
    EXPECT_EQ(plays("Player升级"), 0u);
    // The level HUD shows it.
    EXPECT_EQ(gm().playerInfo->textLevel->text, "Level:2");
    EXPECT_FLOAT_EQ(gm().playerInfo->expBar->fillAmount(), 0.0f);
    // The effect hangs on the hero for 2 s.
    auto effects = named(game::kLevelUpEffectTemplate);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->transform().parent(), &heroObject().transform());
    run(1.9f);
    EXPECT_EQ(named(game::kLevelUpEffectTemplate).size(), 1u);
    run(0.2f);
    EXPECT_TRUE(named(game::kLevelUpEffectTemplate).empty());
}

TEST_F(Levelling, BandsAndTheHighestLevel) {
    struct Case {
        const char* what;
        int level, need, exp, gain;
        int newLevel, newNeed, newExp;
    };
    // The sum is compared with the requirement, and reaching it is enough: 150 + 50 = 200 lifts
    // level 20 to 21, whose requirement is 21 x 20 = 420. At level 100 the total may pass 5000
    // without any change of level.
    const Case cases[] = {
        {"short of the requirement", 1, 10, 3, 5, 1, 10, 8},
        {"exactly the requirement", 1, 10, 5, 5, 2, 20, 0},
        {"20 to 21", 20, 200, 150, 50, 21, 420, 0},
        {"99 to 100", 99, 4950, 4000, 950, 100, 5000, 0},
        {"at 100 experience only adds up", 100, 5000, 4990, 10000, 100, 5000, 14990},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetHero(c.level, c.need, c.exp);
        // Read for each case because SetHero leaves it alone; a case without a level-up must keep
        // whatever the previous one set.
        const int baseHp = record().BaseHp();
        world->clearAudioPlays();
        gain(c.gain);
        EXPECT_EQ(record().Level(), c.newLevel);
        EXPECT_EQ(record().UpgradeNeedExp(), c.newNeed);
        EXPECT_EQ(record().CurrentExp(), c.newExp);
        const bool levelled = c.newLevel != c.level;
        EXPECT_EQ(record().BaseHp(), levelled ? c.newLevel * 50 : baseHp);
        EXPECT_EQ(plays("Player回血"), levelled ? 1u : 0u);
        EXPECT_EQ(gm().playerInfo->textLevel->text, "Level:" + std::to_string(c.newLevel));
    }
}

TEST_F(Levelling, ExtremeValuesFromASaveSaturateInsteadOfOverflowing) {
    // A saved hero at the lowest level an int holds, with all the experience it needs.
    SetHero(INT_MIN, INT_MAX, INT_MAX);
    // INT_MAX + 1000 is held at INT_MAX, which still meets the requirement; a wrapped negative sum
    // would not level up.
    gain(1000);
    EXPECT_EQ(record().CurrentExp(), 0) << "it levelled up";
    EXPECT_EQ(record().Level(), INT_MIN + 1);
    EXPECT_EQ(record().BaseHp(), INT_MIN) << "(INT_MIN + 1) x 50, held to the int range";
    EXPECT_EQ(record().BaseAttack(), INT_MIN);
    EXPECT_EQ(record().BaseDefence(), INT_MIN);
    EXPECT_EQ(record().UpgradeNeedExp(), INT_MIN);
    EXPECT_EQ(gm().playerInfo->textLevel->text, "Level:-2147483647");
    // Experience adds up to the top of the range and stays there.
    SetHero(100, 5000, INT_MAX - 5);
    gain(INT_MAX);
    EXPECT_EQ(record().CurrentExp(), INT_MAX);
    // The requirement of INT_MAX keeps the hero from levelling, so the experience left is the
    // plain sum, INT_MIN - 10, held at INT_MIN.
    SetHero(5, INT_MAX, INT_MIN);
    gain(-10);
    EXPECT_EQ(record().CurrentExp(), INT_MIN) << "and at the bottom";
    // A potion's heal on extreme hit points.
    record().SetCurrentHp(INT_MIN + 3);
    // Both heals pass the end of the int range, one downwards from INT_MIN + 3 and one upwards
    // from INT_MAX - 3, and must stop at that end.
    hero->UsableBloodBottle(INT_MIN);
    EXPECT_EQ(record().CurrentHp(), INT_MIN);
    record().SetCurrentHp(INT_MAX - 3);
    hero->UsableBloodBottle(INT_MAX);
    EXPECT_EQ(record().CurrentHp(), INT_MAX);
}

TEST_F(Levelling, TheAttributePanelIsRefreshedWhenItExists) {
    GameObject& bag = canvasChild("BottomButtons/背包Panel");
    // The battle setup hides BottomButtons, and a child is not active under an inactive parent, so
    // both are switched on before the frame that brings the panel up.
    canvasChild("BottomButtons").setActive(true);
    bag.setActive(true);
    steps(1);
    ASSERT_TRUE(gm().equipAttribute);
    // Exactly the 10 needed at level 1, so the panel must show the level 2 figures, 2 x 50 and 2 x
    // 10.
    gain(10);
    EXPECT_EQ(gm().equipAttribute->textHpBase->text, "100");
    EXPECT_EQ(gm().equipAttribute->textAtCurrent->text, "20");
    // Once the panel is gone the rules skip it.
    world->destroy(bag);
    steps(1);
    // The reference must turn false once its object is destroyed, because the level-up below
    // relies on that to leave the panel out.
    EXPECT_FALSE(gm().equipAttribute);
    SetHero(2, 20, 0);
    gain(20);
    // Reaching level 3 shows that the rules run through without a panel.
    EXPECT_EQ(record().Level(), 3);
}

}  // namespace
}  // namespace herotest
