/*
 * Runs the hero in battle as a set of targets and flags that commands write and Update acts on. A
 * router event clears the earlier command and records a destination, an enemy or an item. An enemy
 * is first approached by the range routine, which then hands it to AutoAttack through
 * targetEnemyFOrAuto. AutoAttack only starts the swing; the damage follows when the animation
 * calls 动画事件_Attack. Death is kept in the game manager's isDeath, set from the record's hit points
 * before the animation and fighting steps read it.
 */
#include "hero/PlayerController.h"

#include <cmath>

#include "audio/AudioManager.h"
#include "data/Saturating.h"
#include "engine/Pool.h"
#include "engine/World.h"
#include "engine/physics/Physics.h"
#include "flow/BattleTally.h"
#include "flow/GameManager.h"
#include "hero/EnemyLink.h"
#include "hero/HealthBar.h"
#include "input/CameraController.h"
#include "input/MouseManager.h"

namespace game {

namespace {

// glm's constructor takes w first, so this is no rotation.
const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

// A live enemy for the search: tagged "Enemy", with a controller that is not dead.
bool liveEnemy(const engine::GameObject& o) {
    // The tag is tested by the search in AutoAttack, not here; an object without the controller
    // counts as not live.
    const EnemyController* enemy = o.getComponent<EnemyController>();
    return enemy && !enemy->isDeath;
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

void PlayerController::Awake() {
    engine::GameObject& self = gameObject();
    engine::Transform* bar = transform().find("Canvas_HealthBar");
    healthBar = bar ? bar->gameObject().getComponent<HealthBar>() : nullptr;
    ani = self.getComponent<engine::Animator>();
    agent = self.getComponent<engine::NavMeshAgent>();
    boxCollider = self.getComponent<engine::BoxCollider>();

    registerOperation("动画事件_Attack", [this] { 动画事件_Attack(); });
    registerOperation("动画事件_AttackAudio", [this] { 动画事件_AttackAudio(); });
    registerOperation("动画事件_脚步声", [this] { 动画事件_脚步声(); });

    // Awake is the only caller, so a router that is not yet there at this point is not subscribed
    // to later.
    subscribe();
    if (CameraController* camera = CameraController::Instance.get()) camera->RigisterPlayer(transform());
    if (GameManager* gm = GameManager::Instance.get()) gm->RegisterPlayer(this);
}

void PlayerController::Start() { InitData(); }

void PlayerController::Update() {
    DataPlayer* record = hero();
    if (!record) return;
    GameManager* gm = GameManager::Instance.get();
    // 1. Death check, every frame while the hit points stay at or below 0.
    if (record->CurrentHp() <= 0) {
        // Set before AnimationChange and the heroDead test below, so the death animation and the
        // end of fighting take effect in this same frame.
        if (gm) gm->isDeath = true;
        if (engine::BoxCollider* box = boxCollider.get()) box->setEnabled(false);
        if (engine::NavMeshAgent* a = agent.get()) a->setIsStopped(true);
    }
    AnimationChange();
    if (!heroDead()) {
        // Runs down while walking too and may go far below 0, so a hero who has not swung for a
        // while can strike as soon as an enemy is in reach.
        baseAttackTime -= world().deltaTime();
        AutoAttack();
    }
    // Last on purpose of order: while an item is out of reach, its destination replaces one that
    // AutoAttack set this frame.
    ItemPickUp();
}

void PlayerController::OnDestroy() { unsubscribe(); }

void PlayerController::subscribe() {
    MouseManager* router = MouseManager::Instance.get();
    if (!router) return;
    // Kept so that unsubscribe removes the listeners from this very router, whatever Instance
    // refers to by then.
    router_ = router;
    onMouse_ = router->OnMouseClick.addListener([this](glm::vec3 p) { MoveForMouse(p); });
    onKeyboard_ = router->OnKeyboardClick.addListener([this](glm::vec3 d) { MoveForKeyboard(d); });
    onEnemy_ = router->OnEnemyClick.addListener([this](engine::GameObject* o) { MoveAndAttackForEnemy(o); });
    onItem_ = router->OnItemClick.addListener([this](engine::GameObject* o) { MoveForItem(o); });
}

void PlayerController::unsubscribe() {
    if (MouseManager* router = router_.get()) {
        router->OnMouseClick.removeListener(onMouse_);
        router->OnKeyboardClick.removeListener(onKeyboard_);
        router->OnEnemyClick.removeListener(onEnemy_);
        router->OnItemClick.removeListener(onItem_);
    }
    router_.reset();
}

// Looked up on each call instead of being stored; null without a data manager or a hero record,
// which callers must check.
DataPlayer* PlayerController::hero() const {
    DataManager* dm = DataManager::Instance.get();
    return dm ? dm->Hero() : nullptr;
}

bool PlayerController::heroDead() const {
    const GameManager* gm = GameManager::Instance.get();
    return gm && gm->isDeath;
}

// ---------------------------------------------------------------- commands

void PlayerController::ResetCommand(bool forgetItem) {
    // Stopping the routine matters as much as clearing the targets: an approach begun by an
    // earlier command would otherwise keep setting the agent's destination.
    isAutoAttack = false;
    targetEnemyForMouse = nullptr;
    targetEnemyFOrAuto = nullptr;
    stopRoutine(kRangeRoutine);
    if (forgetItem) targetItem = nullptr;
}

void PlayerController::MoveForMouse(glm::vec3 point) {
    ResetCommand(true);
    if (engine::NavMeshAgent* a = agent.get()) {
        // AutoAttack leaves the agent stopped while an enemy is in reach, so a new walk has to
        // release it first.
        a->setIsStopped(false);
        a->setDestination(point);
    }
}

void PlayerController::MoveForKeyboard(glm::vec3 direction) {
    ResetCommand(true);
    if (engine::NavMeshAgent* a = agent.get()) {
        a->setIsStopped(false);
        a->setDestination(transform().position() + direction);
    }
}

void PlayerController::MoveAndAttackForEnemy(engine::GameObject* target) {
    ResetCommand(true);
    if (!target) return;
    // Must be set before the routine starts, because the routine takes its target from this field.
    targetEnemyForMouse = target;
    startRoutine(判断是否达到攻击距离(), kRangeRoutine);
}

void PlayerController::MoveForItem(engine::GameObject* target) {
    ResetCommand(false);
    // The reset has already ended any fight by now, but with a null target the previously targeted
    // item is kept.
    if (!target) return;
    targetItem = target;
    transform().lookAt(target->transform().position());
}

void PlayerController::取消自动攻击() {
    // Leaves the item and the range routine alone; a running routine ends by itself when it next
    // finds targetEnemyForMouse empty.
    isAutoAttack = false;
    targetEnemyForMouse = nullptr;
    targetEnemyFOrAuto = nullptr;
}

engine::Routine PlayerController::判断是否达到攻击距离() {
    engine::GameObject* target = targetEnemyForMouse.get();
    DataPlayer* record = hero();
    if (!target || !record) co_return;
    if (engine::NavMeshAgent* a = agent.get()) a->setIsStopped(false);
    transform().lookAt(target->transform().position());
    // Read once per approach, so a change of attack distance during the walk counts only from
    // AutoAttack on, which reads it every frame.
    const float attackDistance = static_cast<float>(record->AttackDistance());
    for (;;) {
        // The tapped enemy is gone (or was forgotten): end without engaging.
        target = targetEnemyForMouse.get();
        if (!target) co_return;
        const glm::vec3 goal = target->transform().position();
        if (glm::distance(transform().position(), goal) > attackDistance) {
            // Set again every frame because the enemy may move.
            if (engine::NavMeshAgent* a = agent.get()) a->setDestination(goal);
            // The enemy can vanish during this wait, which is why the loop fetches the target
            // again before using it.
            co_await engine::NextFrame{};
            continue;
        }
        // Reached at exactly the attack distance as well: with 2, an enemy 2.5 away is still
        // approached and one 2.0 away is engaged. The target is copied before it is cleared, and
        // AutoAttack stops the agent on its next run.
        isAutoAttack = true;
        targetEnemyFOrAuto = targetEnemyForMouse;
        targetEnemyForMouse = nullptr;
        co_return;
    }
}

// ---------------------------------------------------------------- per frame

void PlayerController::InitData() {
    const DataPlayer* record = hero();
    HealthBar* bar = healthBar.get();
    if (record && bar)
        bar->UpdateHealthBar(static_cast<float>(record->CurrentHp()), static_cast<float>(record->MaxHp()));
}

void PlayerController::AnimationChange() {
    engine::Animator* animator = ani.get();
    if (!animator) return;
    animator->setBool("Death", heroDead());
    const engine::NavMeshAgent* a = agent.get();
    const glm::vec3 v = a ? a->velocity() : glm::vec3(0.0f);
    // A velocity of (3, 0, 4) gives 25, not 5, so the animator's thresholds for it have to be
    // squared speeds.
    animator->setFloat("Speed", glm::dot(v, v));
}

// Works in stages, one result per frame: decide whether to fight, find a target if there is no
// live one, chase it when out of reach, otherwise stand and swing when the cooldown allows.
void PlayerController::AutoAttack() {
    engine::NavMeshAgent* a = agent.get();
    DataPlayer* record = hero();
    if (!a || !record) return;
    // At rest (arrived, or no path) the hero fights by itself; a walk it was told to make goes on.
    if (std::abs(a->remainingDistance()) <= kArriveDistance) isAutoAttack = true;
    else if (!isAutoAttack) return;

    engine::World& w = world();
    // Valid until the next query; nothing below queries again.
    const std::span<engine::Collider* const> touching =
        w.service<engine::Physics>().overlapSphere(transform().position(), kSearchRadius);

    engine::GameObject* target = targetEnemyFOrAuto.get();
    if (!target || !liveEnemy(*target)) {
        // The last live enemy in the query's order wins; nothing else this frame.
        for (engine::Collider* c : touching)
            if (c->compareTag("Enemy") && liveEnemy(c->gameObject())) targetEnemyFOrAuto = &c->gameObject();
        // A target found here is chased from the next frame on; if none was found, the search
        // repeats then.
        return;
    }

    const glm::vec3 goal = target->transform().position();
    transform().lookAt(goal);
    // Undoes the stop of an earlier swing, without which the chase below would not move.
    a->setIsStopped(false);
    const float reach = static_cast<float>(record->AttackDistance());
    if (glm::distance(transform().position(), goal) > reach) {
        a->setDestination(goal);
        return;
    }
    // The path may still have distance left here; isAutoAttack stays true, so the rest test above
    // does not end the fight.
    a->setIsStopped(true);
    if (baseAttackTime < 0.0f) {
        // Used as seconds between swings, so a larger value means slower attacks.
        baseAttackTime = static_cast<float>(record->AttackSpeed());
        // A chance of 25 is met by the rolls 1 to 25, a quarter of them; 0 never crits and 100
        // always does.
        const int roll = w.random().intInclusive(1, 100);
        record->SetIsCritical(roll <= record->CriticalChance());
        if (engine::Animator* animator = ani.get()) {
            // No damage yet: the critical result waits in the record while the swing plays.
            animator->setTrigger("Attack");
            animator->setBool("Critical", record->IsCritical());
        }
    }
}

// Only walks. Arriving does not clear targetItem; ResetCommand(true) does.
void PlayerController::ItemPickUp() {
    engine::GameObject* item = targetItem.get();
    engine::NavMeshAgent* a = agent.get();
    if (!item || !a) return;
    a->setIsStopped(false);
    const glm::vec3 goal = item->transform().position();
    if (glm::distance(transform().position(), goal) > kArriveDistance) a->setDestination(goal);
}

// ---------------------------------------------------------------- animation events

void PlayerController::动画事件_Attack() {
    // Read when the blow lands, not when the swing began, so a command that cleared the target in
    // between makes the swing hit nothing.
    engine::GameObject* target = targetEnemyFOrAuto.get();
    if (!target) return;
    DataManager* dm = DataManager::Instance.get();
    EnemyController* enemy = target->getComponent<EnemyController>();
    if (!dm || !enemy) return;
    Damage计算(dm->listDataPlayer, enemy->listDataEnemy);
}

void PlayerController::动画事件_AttackAudio() {
    if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayerAttack();
}

void PlayerController::动画事件_脚步声() {
    if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayerFootstep();
}

void PlayerController::HitEffectForEnemy() {
    engine::GameObject* target = targetEnemyFOrAuto.get();
    engine::Transform* point = target ? target->transform().find("HitPoint") : nullptr;
    if (!point || !hitPrefab) return;
    engine::Pool& pool = world().service<engine::Pool>();
    engine::GameObject& effect = pool.spawn(*hitPrefab, point->position(), kIdentity);
    // Parented so that the effect moves with the enemy.
    effect.transform().setParent(point, true);
    pool.release(effect, kHitEffectLife);
}

// ---------------------------------------------------------------- equipment and potions

void PlayerController::Equip穿(const std::string& itemName, const std::string& itemType) {
    DataManager* dm = DataManager::Instance.get();
    if (!dm) return;
    const engine::Prefab* model = nullptr;
    for (const auto& p : dm->arrayItemEquip)
        if (p && p->name == itemName) {
            model = p.get();
            break;
        }
    if (!model) return;
    // Any other type has no holder and nothing is hung. Equip卸载 repeats this mapping, so a new
    // type must be added to both.
    engine::GameObject* holder = itemType == "Sword" ? weaponTf.get() : itemType == "Shield" ? shieldTf.get() : nullptr;
    // Adds to whatever the holder already carries; clearing it is the job of Equip卸载.
    if (holder) world().instantiate(*model, &holder->transform());
}

void PlayerController::Equip卸载(const std::string& itemType) {
    engine::GameObject* holder = itemType == "Sword" ? weaponTf.get() : itemType == "Shield" ? shieldTf.get() : nullptr;
    if (!holder) return;
    for (engine::Transform* child : holder->transform().children()) world().destroy(child->gameObject());
}

// A potion of 30 at 90 of 100 hit points leaves 120.
void PlayerController::UsableBloodBottle(int temp恢复血量) {
    DataPlayer* record = hero();
    if (!record) return;
    // Hit points may go above the maximum; only the int range bounds them.
    record->SetCurrentHp(AddSaturating(record->CurrentHp(), temp恢复血量));
    // Counted even when there is no bar or effect to show.
    world().service<BattleTally>().potions += 1;
    if (HealthBar* bar = healthBar.get())
        bar->UpdateHealthBar(static_cast<float>(record->CurrentHp()), static_cast<float>(record->MaxHp()));
    engine::GameObject* anchor = 回血Tf.get();
    if (anchor && 回血Prefab) {
        engine::Pool& pool = world().service<engine::Pool>();
        pool.release(pool.spawn(*回血Prefab, &anchor->transform()), kHealEffectLife);
    }
}

}  // namespace game
