// The battle's own sounds: a blow landing, an enemy falling, the hero struck
// and down, a pick-up; each on its own source, under the battle volume.
#include "BattleHudFixture.h"

namespace flowtest {
namespace {

using BattleSounds = BattleHudFixture;

TEST_F(BattleSounds, TheBattlesOwnSoundsPlayOnTheirOwnSourcesUnderTheBattleVolume) {
    game::AudioManager& audio = *game::AudioManager::Instance;
    audio.slider战斗音效->setValue(0.3f);
    game::EnemyController& enemy = *liveEnemies().front();
    // The hero's swing is sounding when the blow lands: the smack does not cut it off.
    audio.PlayerAttack();
    heroController().Damage计算(dm().listDataPlayer, enemy.listDataEnemy);
    EXPECT_EQ(plays("BlowHit"), 1u);
    EXPECT_TRUE(audio.audioPlayerAttack->isPlaying());
    EXPECT_FLOAT_EQ(audio.audioBlowHit->volume(), 0.3f);

    enemy.Damage计算(enemy.listDataEnemy, dm().listDataPlayer);
    EXPECT_EQ(plays("HeroHurt"), 1u);
    EXPECT_EQ(plays("HeroDeath"), 0u);
    enemy.Record()->SetAttack(1000000);
    enemy.Damage计算(enemy.listDataEnemy, dm().listDataPlayer);
    EXPECT_EQ(plays("HeroDeath"), 1u);
    enemy.Damage计算(enemy.listDataEnemy, dm().listDataPlayer);
    EXPECT_EQ(plays("HeroHurt") + plays("HeroDeath"), 2u) << "a blow on a hero already down sounds nothing";
    hero().SetCurrentHp(hero().MaxHp());
    gm().isDeath = false;

    enemy.Record()->SetCurrentHp(0);
    steps(3);
    EXPECT_EQ(plays("EnemyDeath"), 1u);
    run(0.5f);
    EXPECT_EQ(plays("EnemyDeath"), 1u) << "once per death";

    engine::GameObject& chest = chestAt(heroObject().transform().position() + glm::vec3(3, 0, 0), 1);
    chest.transform().setPosition(heroObject().transform().position());
    steps(3);
    EXPECT_EQ(plays("Pickup"), 1u);
    for (const auto& p : world->audioPlays())
        if (p.sourceName == "BlowHit" || p.sourceName == "Pickup") {
            EXPECT_FLOAT_EQ(p.volume, 0.3f) << p.sourceName;
        }
}

}  // namespace
}  // namespace flowtest
