/*
 * Drives an enemy from its first frame to its removal. Awake fetches components and registers
 * named callbacks, Start scales the statistics into one live DataEnemy record, and Update picks a
 * state, passes the flags to the animator and runs the cool-down. FindPlayer sets or clears
 * targetGo, which the chase, attack, damage and kick code read, so it has to run before them.
 * Swings start in Attack, but damage is dealt later, when the clip event calls back. Death is
 * one-way: it counts the kill and schedules the drop and the removal.
 */
#include "enemies/EnemyController.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "audio/AudioManager.h"
#include "data/DataManager.h"
#include "enemies/BattleStats.h"
#include "enemies/ItemWorld.h"
#include "engine/Pool.h"
#include "engine/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Physics.h"
#include "flow/GameManager.h"
#include "hero/Combat.h"
#include "hero/HealthBar.h"
#include "hero/HeroBlows.h"
#include "hero/HeroLayer.h"
#include "hero/飘字.h"

namespace game {

namespace {

const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);
// Patrol points are looked for on the walkable area only (area 0).
constexpr int kWalkableMask = 1 << engine::kNavWalkableArea;

int clampToInt(long long v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// Normalised linear interpolation along the shorter arc, t clamped to 0..1.
glm::quat nlerp(const glm::quat& from, glm::quat to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // q and -q are the same rotation; flipping the sign on a negative dot product keeps the blend
    // from going the long way round.
    if (glm::dot(from, to) < 0.0f) to = -to;
    const glm::quat q = from * (1.0f - t) + to * t;
    const float len = glm::length(q);
    return len > 1e-6f ? q / len : to;
}

HealthBar* barOf(engine::GameObject& owner) {
    engine::Transform* bar = owner.transform().find("Canvas_HealthBar");
    return bar ? bar->gameObject().getComponent<HealthBar>() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- level scaling

std::optional<int> ParseEnemyLevel(std::string_view level) {
    if (level.empty()) return std::nullopt;
    // from_chars would accept a leading minus sign, so the digit test comes first. "30" gives 30
    // and "007" gives 7, while "-5", "+5" and "3a" give none.
    for (char c : level)
        if (c < '0' || c > '9') return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(level.data(), level.data() + level.size(), value);
    if (ec != std::errc() || end != level.data() + level.size()) return std::nullopt;
    if (value > kHighestScaledLevel) return std::nullopt;
    return value;
}

// Example: authored 50 at level 30 gives 50 * 30 = 1500 plus trunc(50 * 0.3 * 30) = 450, so 1950;
// at level 10 it is 500 + 50 = 550. The linear part stays in 64-bit integers and the bonus goes
// through float.
int ScaleEnemyStat(int authored, int level) {
    // Single precision on purpose: the battle table's figures (550, 1950...) come from it.
    const float x = static_cast<float>(level) / 100.0f;
    const float v = static_cast<float>(authored);
    const float bonus = (v * x) * static_cast<float>(level);
    const float limit = static_cast<float>(std::numeric_limits<int>::max());
    // The range is tested before the cast, because converting NaN or a float too large for the
    // integer type is undefined behaviour.
    const long long extra = std::isnan(bonus) ? 0
                            : std::fabs(bonus) >= limit
                                ? (bonus > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min())
                                : static_cast<long long>(std::trunc(bonus));
    return clampToInt(static_cast<long long>(authored) * level + extra);
}

// Starts from a fixed 50, so the authored maxHp has no influence on a scaled enemy.
int ScaleEnemyHp(int level) { return ScaleEnemyStat(50, level); }

// ---------------------------------------------------------------- lifecycle

void EnemyController::Awake() {
    agent = gameObject().getComponent<engine::NavMeshAgent>();
    ani = gameObject().getComponent<engine::Animator>();
    registerOperation("动画事件_Attack", [this] { 动画事件_Attack(); });
    // DeathSteps schedules this by name through invoke, so the two strings must match.
    registerOperation("CreatItem", [this] { CreatItem(); });
}

void EnemyController::Start() {
    // Until Init has added the record, Record() is nullptr and the state machine does nothing.
    Init();
    boxCollider = gameObject().getComponent<engine::BoxCollider>();
    gurdRotation = transform().rotation();
    startPoint = transform().position();
    // Taken before a chase doubles the agent's speed; guard and patrol set the agent back to this
    // value.
    patrolSpeed = agent ? agent->speed() : 0.0f;
    baseLookAtTime = kLookAtTime;
    if (isGurd) {
        enemyStates = EnemyStates::GURD;
    } else {
        enemyStates = EnemyStates::PATROL;
        PatrolPoint();
    }
}

// The order matters: AnimatorChange sends the flags that this frame's state logic has just set.
// The cool-down is reduced after the attack decision, so with a start value of 0 and a test for
// less than 0, the first swing can start on the second update at the earliest.
void EnemyController::Update() {
    EnemyStateChange();
    AnimatorChange();
    baseAttackTime -= world().deltaTime();
    // Chase逻辑 raises this flag inside EnemyStateChange, so the heal happens in the same update.
    // Clearing it limits the heal to once per given-up chase.
    if (is回血) {
        is回血 = false;
        if (DataEnemy* record = Record()) {
            record->SetCurrentHp(record->MaxHp());
            if (HealthBar* bar = barOf(gameObject()))
                bar->UpdateHealthBar(static_cast<float>(record->CurrentHp()), static_cast<float>(record->MaxHp()));
        }
    }
}

// Call once per enemy: a second call would scale the already scaled attack and defence again, and
// append a record that Record() does not read, since it returns the first.
void EnemyController::Init() {
    const GameManager* gm = GameManager::Instance.get();
    const std::string level = gm ? gm->currentEnemyLevel : std::string();
    if (level != kBossLevel) {
        if (const std::optional<int> L = ParseEnemyLevel(level)) {
            maxHp = currentHp = ScaleEnemyHp(*L);
            attack = ScaleEnemyStat(attack, *L);
            defence = ScaleEnemyStat(defence, *L);
            exp = *L;
            if (*L >= kLateLevel) criticalChance = kLateCriticalChance;
        } else {
            // Only the level buttons' texts reach here in play; anything else fights as authored.
            world().log().warning("EnemyController: battle level \"" + engine::Log::sanitize(level) +
                                  "\" is not a level number; " + gameObject().name() +
                                  " keeps its authored statistics");
        }
    }
    listDataEnemy.push_back(std::make_shared<DataEnemy>(maxHp, currentHp, attack, defence, attackSpeed, attackDistance,
                                                        criticalChance, isCritical, exp));
    world().service<BattleStats>().enemies.push_back(BattleStats::Enemy{gameObject().name(), star,
                                                                        agent ? agent->avoidancePriority() : 0, maxHp,
                                                                        attack, defence, exp, criticalChance});
}

// ---------------------------------------------------------------- the state machine

void EnemyController::EnemyStateChange() {
    const DataEnemy* record = Record();
    if (!record) return;
    // The tests are in priority order: death beats sight, and sight beats whatever state was
    // running. A guard or patroller that sees the hero goes straight to CHASE, and the switch is
    // reached on frames without a sighting.
    if (record->CurrentHp() <= 0) {
        isDeath = true;
        enemyStates = EnemyStates::DEATH;
        DeathSteps();
    } else if (isDeath) {
        // Once dead, always dead, whatever the hit points say.
        enemyStates = EnemyStates::DEATH;
        DeathSteps();
    } else if (FindPlayer()) {
        enemyStates = EnemyStates::CHASE;
        Chase逻辑(true);
    } else {
        switch (enemyStates) {
            case EnemyStates::GURD: GURD逻辑(); break;
            case EnemyStates::PATROL: Patrol逻辑(); break;
            case EnemyStates::CHASE: Chase逻辑(false); break;
            case EnemyStates::DEATH: DeathSteps(); break;
        }
    }
}

void EnemyController::AnimatorChange() {
    engine::Animator* a = ani.get();
    if (!a) return;
    a->setBool("Death", isDeath);
    a->setBool("Patrol_Walk", isPatrol_Walk);
    a->setBool("Chase_Run", isChase_Run);
    a->setBool("Chase", isChase);
    const DataEnemy* record = Record();
    a->setBool("Critical", record && record->IsCritical());
}

bool EnemyController::FindPlayer() {
    engine::Physics& physics = world().service<engine::Physics>();
    // The physics scratch list, valid until the next query; nothing below queries.
    // Only the hero's layer: the tagged hero is the only body it holds.
    const engine::QueryFilter heroOnly{1u << kHeroLayer};
    for (engine::Collider* c : physics.overlapSphere(transform().position(), sightRadius, heroOnly)) {
        if (c && c->compareTag("Player")) {
            targetGo = &c->gameObject();
            return true;
        }
    }
    // Clearing the target also cancels a swing in progress, because 动画事件_Attack returns when
    // targetGo is empty.
    targetGo.reset();
    return false;
}

// ---------------------------------------------------------------- guard and patrol

void EnemyController::GURD逻辑() {
    // A guard exactly 0.1 from its post still walks; the patrol test below counts 0.1 as arrived.
    if (glm::distance(transform().position(), startPoint) >= kArriveDistance) {
        isPatrol_Walk = true;
        if (engine::NavMeshAgent* a = Agent()) {
            a->setIsStopped(false);
            a->setSpeed(patrolSpeed);
            a->setDestination(startPoint);
        }
    } else {
        isPatrol_Walk = false;
        // The time step is the blend factor, so a 0.02 s frame closes 2% of the remaining turn:
        // quick at first, then slower.
        transform().setRotation(nlerp(transform().rotation(), gurdRotation, world().deltaTime()));
    }
}

void EnemyController::Patrol逻辑() {
    isChase = false;
    engine::NavMeshAgent* a = Agent();
    if (a) {
        a->setIsStopped(false);
        a->setSpeed(patrolSpeed);
    }
    if (glm::distance(transform().position(), patrolPoint) <= kArriveDistance) {
        isPatrol_Walk = false;
        // The chase uses this same timer for its search. Both refill it to kLookAtTime when they
        // finish, so the next wait starts from the full 5 s.
        if (baseLookAtTime > 0.0f) {
            baseLookAtTime -= world().deltaTime();
        } else {
            baseLookAtTime = kLookAtTime;
            PatrolPoint();
        }
    } else {
        isPatrol_Walk = true;
        if (a) a->setDestination(patrolPoint);
    }
}

void EnemyController::PatrolPoint() {
    engine::Random& random = world().random();
    const float dx = random.floatInclusive(-patrolRadius, patrolRadius);
    const float dz = random.floatInclusive(-patrolRadius, patrolRadius);
    // The square is centred on startPoint, not on the current position, so the patrol does not
    // drift away. With patrolRadius 5 and a start x of 20, the candidate's x lies between 15 and
    // 25.
    const glm::vec3 candidate(startPoint.x + dx, startPoint.y, startPoint.z + dz);
    const engine::NavMesh* nav = world().findService<engine::NavMesh>();
    const std::optional<glm::vec3> onMesh =
        nav ? nav->samplePosition(candidate, kPatrolSampleDistance, kWalkableMask) : std::nullopt;
    // No mesh near the candidate: stay, wait the 5 s, and draw again.
    patrolPoint = onMesh ? *onMesh : transform().position();
}

// ---------------------------------------------------------------- chase and attack

void EnemyController::Chase逻辑(bool seen) {
    engine::NavMeshAgent* a = Agent();
    if (seen) {
        baseLookAtTime = kLookAtTime;
        isPatrol_Walk = false;
        isChase_Run = true;
        isChase = true;
        if (a) {
            a->setIsStopped(false);
            a->setDestination(targetGo->transform().position());
            a->setSpeed(2.0f * patrolSpeed);
        }
    } else {
        isChase_Run = false;
        isChase = false;
        if (baseLookAtTime > 0.0f) {
            baseLookAtTime -= world().deltaTime();
            if (a) a->setDestination(transform().position());
        } else {
            // The search ran out: ask for the heal, refill the timer and return to guarding or
            // patrolling. The new state's logic takes over on the next update.
            is回血 = true;
            baseLookAtTime = kLookAtTime;
            enemyStates = isGurd ? EnemyStates::GURD : EnemyStates::PATROL;
        }
    }
    // When the hero is not seen, FindPlayer has cleared targetGo and the range test in Attack
    // fails, so a lost hero starts no swing.
    Attack();
}

void EnemyController::Attack() {
    if (!MinAttackDistance判断()) return;
    // Chase逻辑 has just set the run flag and released the agent; within range both are reversed
    // here, before AnimatorChange reads the flag.
    isChase_Run = false;
    if (engine::NavMeshAgent* a = Agent()) a->setIsStopped(true);
    DataEnemy* record = Record();
    if (!record || !(baseAttackTime < 0.0f)) return;
    baseAttackTime = record->AttackSpeed();
    const int r = world().random().intInclusive(1, 100);
    // r runs from 1 to 100, so a chance of 20 matches 1 to 20 and a chance of 0 matches nothing.
    // The result goes into the record because Damage计算 reads it later, when the clip event fires.
    record->SetIsCritical(r <= record->CriticalChance());
    FaceTarget();
    if (engine::Animator* an = ani.get()) an->setTrigger("Attack");
}

// A cleared target or a missing record counts as out of range; a distance equal to the limit is in
// range.
bool EnemyController::MinAttackDistance判断() const {
    const engine::GameObject* target = targetGo.get();
    const DataEnemy* record = Record();
    if (!target || !record) return false;
    return glm::distance(transform().position(), target->transform().position()) <= record->AttackDistance();
}

bool EnemyController::MaxAttackDistance判断() const { return MinAttackDistance判断(); }

void EnemyController::FaceTarget() {
    if (const engine::GameObject* target = targetGo.get()) transform().lookAt(target->transform().position());
}

// ---------------------------------------------------------------- the blow

void EnemyController::动画事件_Attack() {
    if (!targetGo) return;
    // The range is not tested again: a blow that started lands.
    if (DataManager* dm = DataManager::Instance.get()) Damage计算(listDataEnemy, dm->listDataPlayer);
}

void EnemyController::Damage计算(EnemyList& enemies, PlayerList& players) {
    if (enemies.empty() || players.empty()) return;
    const DataEnemy& attacker = *enemies.front();
    DataPlayer& hero = *players.front();
    const int damage = BlowDamage(attacker.Attack(), hero.CurrentDefence(), attacker.IsCritical());
    // Read before the hit points change, so a blow on a hero already down reports no second kill
    // and plays no sound.
    const bool wasStanding = hero.CurrentHp() > 0;
    hero.SetCurrentHp(HpAfterBlow(hero.CurrentHp(), damage));
    if (wasStanding && hero.CurrentHp() <= 0) world().service<HeroBlows>().killed(gameObject().name(), star, damage);
    if (AudioManager* audio = wasStanding ? AudioManager::Instance.get() : nullptr)
        hero.CurrentHp() <= 0 ? audio->HeroDeath() : audio->HeroHurt();
    engine::GameObject* heroObject = targetGo.get();
    if (attacker.IsCritical() && heroObject)
        if (engine::Animator* heroAnimator = heroObject->getComponent<engine::Animator>())
            heroAnimator->setTrigger("Hit");
    Damage飘字(static_cast<float>(damage));
    if (heroObject)
        if (HealthBar* bar = barOf(*heroObject))
            bar->UpdateHealthBar(static_cast<float>(hero.CurrentHp()), static_cast<float>(hero.MaxHp()));
}

void EnemyController::Damage飘字(float damage) {
    engine::GameObject* heroObject = targetGo.get();
    engine::Transform* anchor = heroObject ? heroObject->transform().find("Canvas_Damage") : nullptr;
    if (!anchor || !damagePrefab) return;
    engine::GameObject& number = world().service<engine::Pool>().spawn(*damagePrefab, anchor->position(), kIdentity);
    number.transform().setParent(anchor, true);
    if (飘字* text = number.getComponent<飘字>()) text->SetDamage(damage, "伤害");
}

// ---------------------------------------------------------------- death and drop

void EnemyController::DeathSteps() {
    // EnemyStateChange comes here on every update after death; this guard keeps the kill,
    // experience, sound and drop from repeating.
    if (!is结束一切行动) {
        is结束一切行动 = true;
        if (engine::BoxCollider* box = boxCollider.get()) box->setEnabled(false);
        if (engine::NavMeshAgent* a = Agent()) a->setEnabled(false);
        // The drop comes before the body goes.
        invoke("CreatItem", kDropDelay);
        world().destroy(gameObject(), kRemoveDelay);
        if (AudioManager* audio = AudioManager::Instance.get()) audio->EnemyDeath();
        BattleStats& stats = world().service<BattleStats>();
        stats.kills += 1;
        if (const DataEnemy* record = Record()) stats.expGained += record->Exp();
    }
    // This stands outside the guard, so a boss sets the panel active again on each update until
    // its body is removed.
    if (star == 0)
        if (GameManager* gm = GameManager::Instance.get())
            if (engine::GameObject* panel = gm->game通关Panel.get()) panel->setActive(true);
}

void EnemyController::CreatItem() {
    randomNum = world().random().intInclusive(1, kDropRollEnd);
    switch (DropForRoll(randomNum)) {
        case DropKind::None: current掉落物品 = nullptr; break;
        case DropKind::Chest: current掉落物品 = chestPrefab; break;
        case DropKind::Bottle: current掉落物品 = bolldPrefab; break;
    }

    BattleStats& stats = world().service<BattleStats>();
    // Covers both a roll of None and a chosen drop whose prefab is not set; either is counted as
    // no drop.
    if (!current掉落物品) {
        ++stats.dropNone;
        return;
    }
    // At the top level, so the drop outlives the body; the template keeps its own rotation.
    engine::GameObject& drop = world().instantiate(*current掉落物品, transform().position(), kIdentity);
    ItemWorld* item = drop.getComponent<ItemWorld>();
    if (item) item->SetData(star);
    ++(current掉落物品 == bolldPrefab ? stats.dropBottle : stats.dropChest);
}

void EnemyController::SetAgent(int priority) {
    if (engine::NavMeshAgent* a = Agent()) a->setAvoidancePriority(priority);
}

// ---------------------------------------------------------------- the grunt

void GruntController::Awake() {
    // The base call fetches the agent and animator and registers the attack and drop operations;
    // without it a grunt would have none of them.
    EnemyController::Awake();
    registerOperation("动画事件_KickForce", [this] { 动画事件_KickForce(); });
}

void GruntController::动画事件_KickForce() {
    engine::GameObject* hero = targetGo.get();
    if (!hero) return;
    FaceTarget();
    // Dividing by the length makes the push equally fast at any distance. Example: an offset of
    // (3, 0, 4) has length 5 and direction (0.6, 0, 0.8), so kickForce 15 gives a velocity of (9,
    // 0, 12).
    const glm::vec3 d = hero->transform().position() - transform().position();
    const float length = glm::length(d);
    // A hero standing on the grunt's own point is not pushed anywhere.
    const glm::vec3 dir = length > 1e-5f ? d / length : glm::vec3(0.0f);
    if (engine::NavMeshAgent* heroAgent = hero->getComponent<engine::NavMeshAgent>()) {
        heroAgent->setIsStopped(true);
        heroAgent->setVelocity(dir * kickForce);
    }
    if (engine::Animator* heroAnimator = hero->getComponent<engine::Animator>()) heroAnimator->setTrigger("Dizzy");
}

}  // namespace game
