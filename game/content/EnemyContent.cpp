/*
 * Turns each row of the enemy table into a prefab whose builder puts together the model, health
 * bar, collider, agent, animator and controller. registerEnemyContent makes the shared pieces
 * once, two animation graphs and three templates, then files each prefab under its grade's folder
 * or the boss's. The builder keeps its own copy of the row and a shared pointer to those pieces,
 * so an enemy can be built long after registration has returned. bossTemplate runs the
 * registration itself, so it may be called first.
 */
#include "content/EnemyContent.h"

#include <string>

#include "content/EnemyModels.h"
#include "content/HeroContent.h"
#include "content/LootContent.h"
#include "content/Rig.h"
#include "enemies/EnemyController.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"

namespace game {

using engine::GameObject;
using engine::Prefab;
using PrefabPtr = std::shared_ptr<Prefab>;
using ControllerPtr = std::shared_ptr<const engine::AnimatorController>;

namespace {

const glm::vec4 kEnemyBar{0.90f, 0.20f, 0.15f, 1.0f};
const glm::vec4 kBossBar{0.95f, 0.55f, 0.10f, 1.0f};

// The enemies' animation graph. The blows land just past the middle of the
// attack clips; every clip is shorter than the shortest attack interval in
// the table (1.4 s), so each swing lands once. A grunt's critical attack is
// the kick, whose clip also raises the knock-back right after the blow.
ControllerPtr enemyGraph(bool grunt) {
    using engine::AnimationClip;
    auto c = std::make_shared<engine::AnimatorController>(grunt ? "Grunt" : "Enemy");
    for (const char* flag : {"Death", "Patrol_Walk", "Chase_Run", "Chase", "Critical"}) c->addBool(flag);
    c->addTrigger("Attack");
    c->addTrigger("Hit");

    // Only the name differs between the two graphs. The transitions below use this variable, so
    // both kinds share the same wiring.
    const char* critical = grunt ? "Kick" : "CriticalAttack";
    c->addState("Idle", AnimationClip{"Idle", 2.0f, true, {}});
    c->addState("Walk", AnimationClip{"Walk", 1.0f, true, {}});
    c->addState("Run", AnimationClip{"Run", 0.6f, true, {}});
    c->addState("Combat", AnimationClip{"Combat", 1.2f, true, {}});
    // Event times are seconds from the clip's start: 0.44 of 0.8 s is 55 percent of the swing.
    // Shortening a clip means moving its event too, or the blow may fall outside it.
    c->addState("Attack", AnimationClip{"Attack", 0.8f, false, {{0.44f, "动画事件_Attack"}}});
    if (grunt)
        c->addState(critical,
                    AnimationClip{critical, 0.9f, false, {{0.45f, "动画事件_Attack"}, {0.46f, "动画事件_KickForce"}}});
    else c->addState(critical, AnimationClip{critical, 0.9f, false, {{0.52f, "动画事件_Attack"}}});
    c->addState("Hit", AnimationClip{"Hit", 0.4f, false, {}});
    c->addState("Death", AnimationClip{"Death", 1.5f, false, {}});
    c->setDefaultState("Idle");

    // Death wins over everything, at once (no blend: a swing cut by death never lands), and is never left.
    c->addAnyStateTransition("Death").ifTrue("Death");
    // A critical blow of the hero staggers; a second one restarts the stagger.
    c->addAnyStateTransition("Hit").ifTrigger("Hit").ifFalse("Death").allowTransitionToSelf().crossfade(0.05f);
    // Attack, the critical state and Hit are not in this list, so one swing cannot start another
    // directly; it has to get back to Idle first. The Critical flag picks exactly one of the two
    // branches, so it must be right by the time the Attack trigger is acted on.
    for (const char* from : {"Idle", "Walk", "Run", "Combat"}) {
        c->addTransition(from, critical).ifTrigger("Attack").ifTrue("Critical").crossfade(0.05f);
        c->addTransition(from, "Attack").ifTrigger("Attack").ifFalse("Critical").crossfade(0.05f);
    }
    c->addTransition("Idle", "Run").ifTrue("Chase_Run").crossfade(0.1f);
    c->addTransition("Idle", "Walk").ifTrue("Patrol_Walk").crossfade(0.15f);
    c->addTransition("Idle", "Combat").ifTrue("Chase").crossfade(0.1f);
    // Walk has no direct way to Combat. An enemy with Chase on and Chase_Run off gets there
    // through Idle, once Patrol_Walk is off.
    c->addTransition("Walk", "Run").ifTrue("Chase_Run").crossfade(0.1f);
    c->addTransition("Walk", "Idle").ifFalse("Patrol_Walk").crossfade(0.15f);
    // With Chase_Run off, Chase alone decides between this and the next transition, so the two can
    // never both apply.
    c->addTransition("Run", "Combat").ifFalse("Chase_Run").ifTrue("Chase").crossfade(0.1f);
    c->addTransition("Run", "Idle").ifFalse("Chase_Run").ifFalse("Chase").crossfade(0.15f);
    c->addTransition("Combat", "Run").ifTrue("Chase_Run").crossfade(0.1f);
    c->addTransition("Combat", "Idle").ifFalse("Chase").crossfade(0.15f);
    // These clips do not loop; each plays to its end and returns to Idle, where the flags choose
    // the next state. Death is left out on purpose of staying down.
    for (const char* from : {"Attack", critical, "Hit"})
        c->addTransition(from, "Idle").afterExitTime(1.0f).crossfade(0.1f);
    return c;
}

engine::NavMeshAgentDef agentOf(const EnemyTuning& row) {
    engine::NavMeshAgentDef def;
    def.speed = row.walkSpeed;
    def.acceleration = 12.0f;
    def.angularSpeed = 360.0f;
    def.stoppingDistance = 0.0f;  // patrol points count as reached within 0.1
    // Radius and height grow with the model: a scale of 1.5 gives 0.6 and 2.7. The collider takes
    // its height from the model's layout instead, so the two can differ.
    def.radius = 0.4f * row.scale;
    def.height = 1.8f * row.scale;
    def.avoidancePriority = row.star == 0 ? 20 : 50;  // the spawner gives the regular ones their attempt index
    return def;
}

// One set serves all enemy prefabs and lives as long as any of their builders. Its fields are read
// when an enemy is built, not when its prefab is made.
struct Shared {
    ControllerPtr plain, grunt;
    PrefabPtr damageText, chest, bottle;
};

GameObject& meshChild(engine::World& w, engine::Transform& parent, const char* name, const engine::MeshPtr& mesh,
                      glm::vec3 at) {
    GameObject& o = w.create(name, &parent);
    o.transform().setLocalPosition(at);
    o.addComponent<engine::MeshRenderer>(mesh);
    return o;
}

PrefabPtr enemyPrefab(const EnemyTuning& row, const std::shared_ptr<Shared>& shared) {
    // Built once per row, outside the builder, so spawning an enemy does not model its parts
    // again.
    const enemymodels::Meshes meshes = enemymodels::build(row.kind, row.star);
    return std::make_shared<Prefab>(Prefab{
        row.name, [row, meshes, shared](GameObject& o) {
            engine::World& w = o.world();
            const float s = row.scale;
            // Only the Model child is scaled, so whatever hangs on the root needs the height
            // already multiplied. A layout height of 2 at scale 1.5 gives 3: the bar sits at 3.3,
            // the numbers at 3.6 and the hit point at 1.65.
            const float height = meshes.layout.height * s;
            o.setTag("Enemy");
            // The boss faces south, towards where the hero comes from.
            if (row.star == 0) o.transform().setLocalRotation(engine::eulerToQuat({0.0f, 180.0f, 0.0f}));

            // ---- the model: named parts, limbs and head pivoting at their joints
            GameObject& model = w.create("Model", &o.transform());
            model.transform().setLocalScale(glm::vec3(s));
            engine::Transform& mt = model.transform();
            const enemymodels::Layout& l = meshes.layout;
            meshChild(w, mt, "Body", meshes.body, {0, 0, 0});
            meshChild(w, mt, "Head", meshes.head, l.head);
            meshChild(w, mt, "ArmL", meshes.armLeft, l.armLeft);
            // The right side mirrors the left by negating x. The arms have a mesh each, while both
            // legs use the same one.
            meshChild(w, mt, "ArmR", meshes.armRight, {-l.armLeft.x, l.armLeft.y, l.armLeft.z});
            meshChild(w, mt, "LegL", meshes.leg, l.legLeft);
            meshChild(w, mt, "LegR", meshes.leg, {-l.legLeft.x, l.legLeft.y, l.legLeft.z});

            // ---- bar (fill as its second child), number anchor, hit-effect anchor
            GameObject& bar = buildHealthBar(w, o.transform(), height + 0.3f, row.star == 0 ? kBossBar : kEnemyBar);
            // Multiplies the scale buildHealthBar left on the bar instead of replacing it, so the
            // boss's bar stays 1.8 times the usual size if that changes.
            if (row.star == 0) bar.transform().setLocalScale(bar.transform().localScale() * 1.8f);
            // Floating numbers and hit sparks are parented to these two while they show.
            engine::Transform& damage = w.create("Canvas_Damage", &o.transform()).transform();
            damage.setLocalPosition({0, height + 0.6f, 0});
            damage.reserveChildren(8);
            engine::Transform& hitPoint = w.create("HitPoint", &o.transform()).transform();
            hitPoint.setLocalPosition({0, height * 0.55f, 0});
            hitPoint.reserveChildren(8);

            // ---- physics, navigation, animation, behaviour
            auto& box = o.addComponent<engine::BoxCollider>();
            box.size = {0.9f * s, height, 0.8f * s};
            // Half the height up, so the box reaches from the enemy's feet at 0 to its full
            // height.
            box.center = {0.0f, height * 0.5f, 0.0f};
            o.addComponent<engine::NavMeshAgent>(agentOf(row));
            o.addComponent<engine::Animator>(row.grunt ? shared->grunt : shared->plain);

            // The same flag picked the graph above, so the kick with its extra event goes with
            // GruntController. It also makes the cast on the next line valid.
            EnemyController& enemy = row.grunt ? o.addComponent<GruntController>() : o.addComponent<EnemyController>();
            if (row.grunt) static_cast<GruntController&>(enemy).kickForce = row.kickForce;
            enemy.damagePrefab = shared->damageText;
            enemy.chestPrefab = shared->chest;
            enemy.bolldPrefab = shared->bottle;
            enemy.sightRadius = row.sightRadius;
            enemy.patrolRadius = row.patrolRadius;
            enemy.isGurd = row.isGurd;
            enemy.maxHp = row.maxHp;
            // Each enemy starts at full health with its own copy of the numbers, so damage to one
            // leaves the table and the others untouched.
            enemy.currentHp = row.maxHp;
            enemy.attack = row.attack;
            enemy.defence = row.defence;
            enemy.attackSpeed = row.attackSpeed;
            enemy.attackDistance = row.attackDistance;
            enemy.criticalChance = row.criticalChance;
            enemy.isCritical = false;
            enemy.exp = row.exp;
            enemy.star = row.star;
            // Posed by the shared rig: patrols walk, chases (twice as fast) run.
            RigOptions rig;
            rig.walkSpeed = row.walkSpeed;
            rig.runSpeed = row.walkSpeed * 2.0f;
            attachRig(o, rig);
        }});
}

}  // namespace

// Matches the whole name exactly and gives null for one the table lacks, so callers must check
// before reading the row.
const EnemyTuning* enemyTuning(std::string_view name) {
    for (const EnemyTuning& row : EnemyTable())
        if (name == row.name) return &row;
    return nullptr;
}

void registerEnemyContent(engine::World& world) {
    engine::Resources& res = world.resources();
    // The boss's prefab stands for the whole set: once it is found, everything here has been
    // registered and a repeated call does nothing. This relies on the table having a row named
    // kBossTemplate that goes into the boss folder.
    if (res.load<Prefab>(kBossFolder, kBossTemplate)) return;
    registerLootContent(world);

    auto shared = std::make_shared<Shared>();
    shared->plain = enemyGraph(false);
    shared->grunt = enemyGraph(true);
    shared->damageText = heroContentTemplate(world, kDamageTextTemplate);
    shared->chest = chestTemplate(world);
    shared->bottle = bottleTemplate(world);

    for (const EnemyTuning& row : EnemyTable()) {
        // Grades count from 1 and the folder array from 0, so star 3 reads entry 2. The range test
        // keeps the index within 0 to 4; any other star, such as the boss's 0, falls to the boss
        // folder.
        const char* folder = row.star >= 1 && row.star <= 5 ? kMonsterFolders[row.star - 1] : kBossFolder;
        res.add<Prefab>(folder, row.name, enemyPrefab(row, shared));
    }
}

std::shared_ptr<Prefab> bossTemplate(engine::World& world) {
    registerEnemyContent(world);
    return world.resources().load<Prefab>(kBossFolder, kBossTemplate);
}

}  // namespace game
