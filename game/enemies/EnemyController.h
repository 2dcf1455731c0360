#pragma once
// The enemy behaviour: on every enemy of the forest battlefield. It scales
// its statistics to the battle level on its first frame, runs the guard /
// patrol / chase / death state machine every frame, decides when to attack,
// lands its blows on the hero through the attack clip's event, and on death
// schedules its drop and its own removal. GruntController adds a kick that
// knocks the hero back.
//
// The live statistics are the first (and only) record of listDataEnemy once
// the first frame is done; the authored stat fields are only its source.
// The hero's side reads isDeath and listDataEnemy.
//
// Lifetime: on enemy objects made by the battlefield spawner; destroyed 1.5 s
// after death or with the scene.

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "data/Records.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"

namespace game {

using EnemyList = std::vector<std::shared_ptr<DataEnemy>>;
using PlayerList = std::vector<std::shared_ptr<DataPlayer>>;

// The level text of the boss battle: statistics stay as authored.
inline constexpr std::string_view kBossLevel = "100";

// The level number of a battle level text, when it is a whole decimal
// number the scaling can work with (0 to kHighestScaledLevel); none otherwise.
inline constexpr int kHighestScaledLevel = 1000;
std::optional<int> ParseEnemyLevel(std::string_view level);

// Level scaling in single precision: v·L + trunc((v·(L/100))·L).
int ScaleEnemyStat(int authored, int level);
// Hit points at a level: 50·L + trunc(((L/100)·50)·L).
int ScaleEnemyHp(int level);

class EnemyController : public engine::Component {
public:
    // Seconds an enemy waits at a patrol point, and searches for a lost hero.
    static constexpr float kLookAtTime = 5.0f;
    // Within this of the post or the patrol point counts as there (see the two logics).
    static constexpr float kArriveDistance = 0.1f;
    // How far from a drawn patrol point the mesh may be.
    static constexpr float kPatrolSampleDistance = 8.0f;
    // The drop roll, and the removal of the body, after death.
    static constexpr float kDropDelay = 1.4f;
    static constexpr float kRemoveDelay = 1.5f;
    // Critical chance of every enemy from this level on.
    static constexpr int kLateLevel = 80;
    static constexpr int kLateCriticalChance = 20;

    // ---- fields, in declaration order
    EnemyStates enemyStates = EnemyStates::GURD;
    engine::Ref<engine::BoxCollider> boxCollider;  // fetched on the first frame
    engine::Ref<engine::NavMeshAgent> agent;       // fetched at creation
    engine::Ref<engine::Animator> ani;             // fetched at creation
    std::shared_ptr<engine::Prefab> damagePrefab;  // authored: floating number shown on the hero
    std::shared_ptr<engine::Prefab> chestPrefab;   // authored: chest drop
    std::shared_ptr<engine::Prefab> bolldPrefab;   // authored: potion-bottle drop
    float sightRadius = 10.0f;                     // authored: detection sphere, world units
    float patrolRadius = 5.0f;                     // authored: half-width of the patrol square
    bool isGurd = false;                           // authored: guards its start point instead of patrolling

protected:
    engine::Ref<engine::GameObject> targetGo;  // the hero while inside the sight sphere

public:
    glm::quat gurdRotation{1.0f, 0.0f, 0.0f, 0.0f};  // facing at start-up
    glm::vec3 startPoint{0.0f};
    glm::vec3 patrolPoint{0.0f};
    float patrolSpeed = 0.0f;  // the agent's speed at start-up; a chase runs at twice this
    float baseLookAtTime = kLookAtTime;
    float baseAttackTime = 0.0f;  // cool-down, seconds; an attack may start only below 0
    bool is回血 = false;          // a chase was given up: heal to full next frame
    bool isPatrol_Walk = false;
    bool isChase_Run = false;
    bool isChase = false;
    bool isDeath = false;
    bool is结束一切行动 = false;  // the death steps have run once
    EnemyList listDataEnemy;
    // Authored statistics; Init rewrites hit points, attack, defence and
    // experience (and late critical chance) for the level.
    int maxHp = 100;
    int currentHp = 100;
    int attack = 5;
    int defence = 2;
    float attackSpeed = 1.0f;     // seconds between two attacks
    float attackDistance = 1.5f;  // world units
    int criticalChance = 0;       // per cent
    bool isCritical = false;
    int exp = 1;
    int star = 1;                                     // 1..5; 0 is the boss
    int randomNum = 0;                                // the last drop roll
    std::shared_ptr<engine::Prefab> current掉落物品;  // the drop the roll chose

    // ---- lifecycle
    // Fetches the agent and the animation state machine; answers the clip events and "CreatItem".
    void Awake() override;
    // Level scaling, collider, post and facing, walking speed, first state.
    void Start() override;
    // State machine, animation parameters, cool-down, the heal after a given-up chase.
    void Update() override;

    // ---- operations
    // Scales the statistics to GameManager.currentEnemyLevel and makes the live record.
    void Init();
    // Death, sight, then the current state's logic.
    void EnemyStateChange();
    // The five animation booleans from the flags and the record.
    void AnimatorChange();
    // Walks back to the post, then turns back to the start-up facing.
    void GURD逻辑();
    // Walks to the patrol point, waits there, draws the next one.
    void Patrol逻辑();
    // Draws a patrol point on the mesh near the start point (or stays put).
    void PatrolPoint();
    // Runs to a seen hero, or stands searching for a lost one; then the attack decision.
    // `seen` is this frame's FindPlayer answer: nothing moves between the two, so it is not asked twice.
    void Chase逻辑(bool seen);
    // The hero inside the sight sphere: targetGo and true; else none and false.
    bool FindPlayer();
    // In range: stand, and start a swing when the cool-down is below 0.
    void Attack();
    // targetGo set and within the record's attack distance.
    bool MinAttackDistance判断() const;
    bool MaxAttackDistance判断() const;
    // The attack clip's event: the blow lands on the hero.
    void 动画事件_Attack();
    // The enemy's blow on the hero: hit points, "Hit" on a critical, number, the hero's bar.
    void Damage计算(EnemyList& listDataEnemy, PlayerList& listDataPlayer);
    // The floating number under the hero's "Canvas_Damage".
    void Damage飘字(float damage);
    // The drop roll, 1.4 s after death: nothing, a chest or a bottle at the body.
    void CreatItem();
    // The navigation avoidance priority (the spawner passes its attempt index).
    void SetAgent(int priority);

    // The hero while it is in sight, else none.
    engine::GameObject* TargetGo() const { return targetGo.get(); }
    // The live record, or nullptr before the first frame.
    DataEnemy* Record() const { return listDataEnemy.empty() ? nullptr : listDataEnemy.front().get(); }

protected:
    // The death steps: once, switch off and schedule drop and removal; the boss shows the cleared panel.
    void DeathSteps();
    // Turns to face the hero (forward towards its position, world up kept).
    void FaceTarget();
    engine::NavMeshAgent* Agent() const { return agent.get(); }
};

// A grunt: an enemy whose kick clip knocks the hero back and makes it dizzy.
class GruntController : public EnemyController {
public:
    float kickForce = 15.0f;  // units per second given to the hero

    void Awake() override;
    // The kick clip's event: face the hero, push its agent away, fire its "Dizzy".
    void 动画事件_KickForce();
};

}  // namespace game
