#pragma once
// The hero controller: turns the input router's four commands into movement
// of the hero's navigation agent, walks into range of a tapped enemy, fights
// by itself whenever the hero comes to rest, walks to tapped items, drives
// the animation parameters and answers the animation events that land hits
// and play sounds. It also dresses the hero's hands with the sword and shield
// models, applies healing potions, and holds the hero's side of combat:
// damage, floating numbers, experience and levelling.
//
// The hero's numbers live in the hero record, the first element of
// DataManager::listDataPlayer; everything here changes that record in place.
//
// Lifetime: on the hero object of the battle scene, made by the battlefield
// when the scene starts; destroyed with the scene. It drops its router
// subscriptions when destroyed, since the router may outlive it.

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "data/DataManager.h"
#include "data/Records.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Routine.h"
#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Event.h"

namespace game {

class HealthBar;
class MouseManager;

using EnemyList = std::vector<std::shared_ptr<DataEnemy>>;

class PlayerController : public engine::Component {
public:
    // The range-check routine's name, and distances in world units.
    static constexpr const char* kRangeRoutine = "判断是否达到攻击距离";
    static constexpr float kSearchRadius = 3.0f;    // auto-attack search around the hero
    static constexpr float kArriveDistance = 0.1f;  // remaining path distance that counts as at rest
    static constexpr float kHitEffectLife = 0.5f;   // seconds
    static constexpr float kHealEffectLife = 2.0f;  // seconds

    // ---- fields, in declaration order
    engine::Ref<HealthBar> healthBar;  // on child "Canvas_HealthBar"
    engine::Ref<engine::Animator> ani;
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::BoxCollider> boxCollider;   // switched off at death
    std::shared_ptr<engine::Prefab> levelUpPrefab;  // authored templates
    std::shared_ptr<engine::Prefab> damagePrefab;
    std::shared_ptr<engine::Prefab> hitPrefab;
    std::shared_ptr<engine::Prefab> 回血Prefab;
    engine::Ref<engine::GameObject> 回血Tf;               // authored: where the healing effect attaches
    engine::Ref<engine::GameObject> targetEnemyForMouse;  // tapped enemy being approached
    engine::Ref<engine::GameObject> targetEnemyFOrAuto;   // engaged enemy
    engine::Ref<engine::GameObject> targetItem;           // item being fetched
    float baseAttackTime = 0.0f;                          // cooldown, seconds; a swing may start only below 0
    bool isAutoAttack = false;
    engine::Ref<engine::GameObject> weaponTf;  // authored: the sword hand
    engine::Ref<engine::GameObject> shieldTf;  // authored: the shield holder

    // ---- lifecycle
    // Finds its parts, subscribes to the router, registers with the camera and the game manager.
    void Awake() override;
    // InitData.
    void Start() override;
    // Death check, animation parameters, cooldown and auto attack, item pick-up.
    void Update() override;
    void OnDestroy() override;

    // ---- commands (router events)
    // Walks to a ground point.
    void MoveForMouse(glm::vec3 point);
    // Walks one joystick step: to the hero's position + direction.
    void MoveForKeyboard(glm::vec3 direction);
    // Approaches a tapped enemy, then engages it.
    void MoveAndAttackForEnemy(engine::GameObject* target);
    // Turns to a tapped item; ItemPickUp walks there.
    void MoveForItem(engine::GameObject* target);
    // Switches fighting off and forgets both enemy targets.
    void 取消自动攻击();

    // The range-check routine: walks towards targetEnemyForMouse until within attack distance, then engages.
    engine::Routine 判断是否达到攻击距离();

    // ---- per frame
    // Shows the hero's health on its bar.
    void InitData();
    // "Death" and "Speed" (the squared agent velocity).
    void AnimationChange();
    // Search within 3 units when at rest, chase and swing at the engaged enemy.
    void AutoAttack();
    // Keeps walking to the targeted item.
    void ItemPickUp();

    // ---- animation events
    void 动画事件_Attack();       // the blow lands on the engaged enemy
    void 动画事件_AttackAudio();  // swing sound
    void 动画事件_脚步声();       // footstep sound

    // Hit effect under the engaged enemy's "HitPoint", for 0.5 s.
    void HitEffectForEnemy();

    // ---- equipment and potions
    // Hangs a copy of the model named itemName under the sword or shield holder.
    void Equip穿(const std::string& itemName, const std::string& itemType);
    // Removes every model under the sword or shield holder.
    void Equip卸载(const std::string& itemType);
    // Heals by an amount (no upper bound), updates the bar, shows the heal effect.
    void UsableBloodBottle(int temp恢复血量);

    // ---- combat resolution and levelling
    // The hero's blow on the engaged enemy: hit points, "Hit", number, effect, bar, experience.
    void Damage计算(PlayerList& listDataPlayer, EnemyList& listDataEnemy);
    // The floating number under the engaged enemy's "Canvas_Damage".
    void Damage飘字(float damage);
    // Adds experience; a level-up when due (at most one per call).
    void UpdateAttributeBase(PlayerList& listDataPlayer, int tempExp);
    // upgradeNeedExp from level.
    void UpgradeNeedExp(PlayerList& listDataPlayer);

private:
    // The command reset; the ground, joystick and enemy commands also forget the item.
    void ResetCommand(bool forgetItem);
    DataPlayer* hero() const;
    bool heroDead() const;
    void subscribe();
    void unsubscribe();

    engine::Ref<MouseManager> router_;  // the router subscribed to
    engine::ui::Event<glm::vec3>::Id onMouse_ = 0;
    engine::ui::Event<glm::vec3>::Id onKeyboard_ = 0;
    engine::ui::Event<engine::GameObject*>::Id onEnemy_ = 0;
    engine::ui::Event<engine::GameObject*>::Id onItem_ = 0;
};

}  // namespace game
