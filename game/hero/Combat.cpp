// The hero's side of combat resolution and levelling (PlayerController).
#include "hero/Combat.h"
#include "audio/AudioManager.h"
#include "engine/Pool.h"
#include "engine/World.h"
#include "flow/GameManager.h"
#include "hero/EnemyLink.h"
#include "hero/EquipAttribute.h"
#include "hero/HealthBar.h"
#include "hero/PlayerController.h"
#include "hero/PlayerInfo.h"
#include "hero/飘字.h"

namespace game {

namespace {

void refreshPlayerInfo() {
    if (GameManager* gm = GameManager::Instance.get())
        if (PlayerInfo* info = gm->playerInfo.get()) info->RefreshUI();
}

}  // namespace

void PlayerController::Damage计算(PlayerList& listDataPlayer, EnemyList& listDataEnemy) {
    if (listDataPlayer.empty() || listDataEnemy.empty()) return;
    DataPlayer& attacker = *listDataPlayer.front();
    DataEnemy& defender = *listDataEnemy.front();
    // 1. The formula, hero on enemy.
    const bool wasAlive = defender.CurrentHp() > 0;
    const int damage = BlowDamage(attacker.CurrentAttack(), defender.Defence(), attacker.IsCritical());
    defender.SetCurrentHp(HpAfterBlow(defender.CurrentHp(), damage));
    engine::GameObject* target = targetEnemyFOrAuto.get();
    // 2. A critical blow staggers the enemy.
    if (attacker.IsCritical() && target)
        if (engine::Animator* enemyAnimator = target->getComponent<engine::Animator>())
            enemyAnimator->setTrigger("Hit");
    // 3, 4. The number and the spark (and the smack of the blow).
    Damage飘字(static_cast<float>(damage));
    HitEffectForEnemy();
    if (AudioManager* audio = AudioManager::Instance.get()) audio->BlowHit();
    // 5. The enemy's bar.
    if (target)
        if (engine::Transform* bar = target->transform().find("Canvas_HealthBar"))
            if (HealthBar* hb = bar->gameObject().getComponent<HealthBar>())
                hb->UpdateHealthBar(static_cast<float>(defender.CurrentHp()), static_cast<float>(defender.MaxHp()));
    // 6. A kill gives the enemy's experience, once: a blow on a body already
    // at 0 (a swing that lands before the enemy has noticed its death) gives none.
    if (defender.CurrentHp() <= 0 && wasAlive) UpdateAttributeBase(listDataPlayer, defender.Exp());
}

void PlayerController::Damage飘字(float damage) {
    engine::GameObject* target = targetEnemyFOrAuto.get();
    engine::Transform* anchor = target ? target->transform().find("Canvas_Damage") : nullptr;
    if (!anchor || !damagePrefab) return;
    engine::GameObject& number =
        world().service<engine::Pool>().spawn(*damagePrefab, anchor->position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    number.transform().setParent(anchor, true);
    if (飘字* text = number.getComponent<飘字>()) text->SetDamage(damage, "伤害");
}

void PlayerController::UpdateAttributeBase(PlayerList& listDataPlayer, int tempExp) {
    if (listDataPlayer.empty()) return;
    DataPlayer& record = *listDataPlayer.front();
    // A saved hero may hold any 32-bit level and experience: the sums and
    // products saturate (a level below 1 gives base values below 0, as the rule says).
    record.SetCurrentExp(AddSaturating(record.CurrentExp(), tempExp));
    refreshPlayerInfo();
    if (record.CurrentExp() < record.UpgradeNeedExp()) return;
    if (record.Level() >= kHighestLevel) return;

    record.SetLevel(record.Level() + 1);
    record.SetBaseHp(MulSaturating(record.Level(), kBaseHpPerLevel));
    record.SetBaseAttack(MulSaturating(record.Level(), kBaseAttackPerLevel));
    record.SetBaseDefence(MulSaturating(record.Level(), kBaseDefencePerLevel));
    UpgradeNeedExp(listDataPlayer);
    // Experience beyond the old requirement is dropped: one level per call.
    record.SetCurrentExp(0);

    if (levelUpPrefab) {
        engine::Pool& pool = world().service<engine::Pool>();
        pool.release(pool.spawn(*levelUpPrefab, &transform()), kLevelUpEffectLife);
    }
    if (DataManager* dm = DataManager::Instance.get()) dm->UpdateAttribute("恢复当前血量");
    if (HealthBar* bar = healthBar.get())
        bar->UpdateHealthBar(static_cast<float>(record.CurrentHp()), static_cast<float>(record.MaxHp()));
    refreshPlayerInfo();
    if (GameManager* gm = GameManager::Instance.get())
        if (EquipAttribute* panel = gm->equipAttribute.get()) panel->RefreshUI();
    // A level-up sounds the healing source, not the level-up one.
    if (AudioManager* audio = AudioManager::Instance.get()) audio->Player回血();
}

void PlayerController::UpgradeNeedExp(PlayerList& listDataPlayer) {
    if (listDataPlayer.empty()) return;
    DataPlayer& record = *listDataPlayer.front();
    record.SetUpgradeNeedExp(NeedExpForLevel(record.Level()));
}

}  // namespace game
