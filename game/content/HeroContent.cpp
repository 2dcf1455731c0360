/*
 * Builds the hero's templates in code and stores them in the world's resources, where they are
 * found by folder and name. Registration makes the meshes and the animation graph once, puts them
 * in one shared HeroAssets, and hands that to the closure which assembles a hero on the object it
 * is given. The lookups by name register first, so callers need no set-up call of their own before
 * using them. The hero's bar comes from a builder that can serve other owners too, and the battle
 * scene's input builder fetches its click marker through the same lookup.
 */
#include "content/HeroContent.h"

#include <string>

#include "content/HeroModels.h"
#include "content/Rig.h"
#include "engine/Camera.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UI.h"
#include "hero/HealthBar.h"
#include "hero/HeroLayer.h"
#include "hero/PlayerController.h"
#include "hero/StopAgent.h"
#include "hero/飘字.h"
#include "input/CameraController.h"
#include "input/MouseManager.h"

namespace game {

using engine::GameObject;
using engine::MeshPtr;
using engine::Prefab;
using PrefabPtr = std::shared_ptr<Prefab>;

namespace {

// A world-space canvas reads the right way round when its rotation is the
// camera's; the bars and numbers instead turn their forward axis against the
// camera's, so their visible children are turned half round about y.
const glm::quat kHalfTurn = engine::eulerToQuat({0.0f, 180.0f, 0.0f});

// The position is local to the parent and becomes the point the part turns about, so limbs are
// given their shoulder (y 1.36) or hip (y 0.68) rather than their middle.
GameObject& meshChild(engine::World& w, engine::Transform& parent, const std::string& name, const MeshPtr& mesh,
                      glm::vec3 at, glm::vec4 tint = glm::vec4(1.0f)) {
    GameObject& o = w.create(name, &parent);
    o.transform().setLocalPosition(at);
    o.addComponent<engine::MeshRenderer>(mesh, tint);
    return o;
}

// The hero's animation graph. Clip lengths and event times are in seconds;
// the swing's blow lands before the clip ends and well inside the 0.8 s
// attack interval, so every swing lands once.
std::shared_ptr<const engine::AnimatorController> heroController() {
    using engine::AnimationClip;
    auto c = std::make_shared<engine::AnimatorController>("Hero");
    // Transitions find these parameters by name, so a renamed one must change in the conditions
    // below as well. "Critical" only picks between the two swings and starts nothing by itself, so
    // it must hold its value when "Attack" is evaluated.
    c->addFloat("Speed");
    c->addBool("Death");
    c->addTrigger("Attack");
    c->addBool("Critical");
    c->addTrigger("Hit");
    c->addTrigger("Dizzy");

    c->addState("Idle", AnimationClip{"Idle", 2.0f, true, {}});
    // The footsteps are 0.3 s apart, also across the loop: after 0.45 the next falls at 0.6 + 0.15
    // = 0.75. Changing the clip length alone would make the gait limp.
    c->addState("Run", AnimationClip{"Run", 0.6f, true, {{0.15f, "动画事件_脚步声"}, {0.45f, "动画事件_脚步声"}}});
    // The sound event leads the blow, by 0.20 s here and by 0.26 s in the critical swing.
    c->addState("Attack",
                AnimationClip{"Attack", 0.6f, false, {{0.10f, "动画事件_AttackAudio"}, {0.30f, "动画事件_Attack"}}});
    c->addState(
        "CriticalAttack",
        AnimationClip{"CriticalAttack", 0.7f, false, {{0.12f, "动画事件_AttackAudio"}, {0.38f, "动画事件_Attack"}}});
    // The reactions to enemies and death hold the hero still while they play.
    c->addState("Hit", AnimationClip{"Hit", 0.45f, false, {}}).addBehaviour<StopAgent>();
    c->addState("Dizzy", AnimationClip{"Dizzy", 1.2f, false, {}}).addBehaviour<StopAgent>();
    c->addState("Death", AnimationClip{"Death", 1.5f, false, {}}).addBehaviour<StopAgent>();
    c->setDefaultState("Idle");

    // Death first: it wins over everything and is never left.
    c->addAnyStateTransition("Death").ifTrue("Death").crossfade(0.1f);
    // Declared ahead of "Hit", so a stun is considered first when both triggers are set. The
    // "Death" guard on both keeps a late blow from pulling a dead hero out of its last state.
    c->addAnyStateTransition("Dizzy").ifTrigger("Dizzy").ifFalse("Death").crossfade(0.05f);
    c->addAnyStateTransition("Hit").ifTrigger("Hit").ifFalse("Death").crossfade(0.05f);
    // Swings start only from standing or running, so an attack cannot cut short another swing, a
    // hit reaction or a stun.
    for (const char* from : {"Idle", "Run"}) {
        c->addTransition(from, "CriticalAttack").ifTrigger("Attack").ifTrue("Critical").crossfade(0.05f);
        c->addTransition(from, "Attack").ifTrigger("Attack").ifFalse("Critical").crossfade(0.05f);
    }
    // "Speed" is the squared speed: 0.01 is a walk of 0.1 units per second.
    c->addTransition("Idle", "Run").ifGreater("Speed", 0.01f).crossfade(0.1f);
    // Both comparisons are strict: at exactly 0.01 neither holds, and the hero stays in the state
    // it is in.
    c->addTransition("Run", "Idle").ifLess("Speed", 0.01f).crossfade(0.15f);
    // These states have no condition to leave by, only the exit time. They lead to "Idle" even for
    // a hero on the move, which then passes on to "Run" through the speed test. "Death" is left
    // out on purpose, as it has no way back.
    for (const char* from : {"Attack", "CriticalAttack", "Hit", "Dizzy"})
        c->addTransition(from, "Idle").afterExitTime(1.0f).crossfade(0.1f);
    return c;
}

// At these figures full speed takes about 0.21 s (5 / 24) and half a turn 0.25 s (180 / 720), so
// the hero answers a tap almost at once. The height equals that of the box collider in the hero
// template; keep the two in step.
engine::NavMeshAgentDef heroAgent() {
    engine::NavMeshAgentDef def;
    def.speed = 5.0f;
    def.acceleration = 24.0f;
    def.angularSpeed = 720.0f;
    // Zero: the hero must come to rest within 0.1 of its destination to start fighting by itself.
    def.stoppingDistance = 0.0f;
    def.radius = 0.4f;
    def.height = 1.8f;
    def.avoidancePriority = 10;
    return def;
}

// What hero instances share. The hero template's closure holds this by shared pointer, so the
// meshes, the controller and the effect templates live at least as long as that template.
struct HeroAssets {
    MeshPtr body, head, arm, leg;
    std::shared_ptr<const engine::AnimatorController> controller;
    PrefabPtr damageText, hitEffect, healEffect, levelUpEffect;
};

PrefabPtr damageTextPrefab() {
    return std::make_shared<Prefab>(
        Prefab{kDamageTextTemplate, [](GameObject& o) {
                   engine::World& w = o.world();
                   // Canvas units become world units here: 220 x 70 at 0.012 is about 2.64 x 0.84.
                   o.transform().setLocalScale(glm::vec3(0.012f));
                   auto& canvas = o.addComponent<engine::ui::Canvas>(engine::ui::RenderMode::WorldSpace);
                   canvas.faceCamera = false;
                   canvas.receivesEvents = false;
                   engine::ui::rectOf(o).setSizeDelta({220, 70});
                   GameObject& t = w.create("Text", &o.transform());
                   engine::ui::rectOf(t).stretch();
                   // The half turn sits on the child because the root's own rotation is set anew
                   // to follow the camera; a turn put on the root would be lost.
                   t.transform().setLocalRotation(kHalfTurn);
                   auto& text = t.addComponent<engine::ui::Text>("", 56, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
                   text.raycastTarget = false;
                   o.addComponent<飘字>();
               }});
}

// An effect or marker: one mesh at the template's origin (placed where it is created).
PrefabPtr effectPrefab(const char* name, MeshPtr mesh, glm::vec4 tint) {
    // The closure keeps its own reference to the mesh, so instances share one mesh and it outlives
    // the caller's pointer.
    return std::make_shared<Prefab>(
        Prefab{name, [mesh, tint](GameObject& o) { o.addComponent<engine::MeshRenderer>(mesh, tint); }});
}

// The closure runs on a bare object for each hero. It makes the child objects first, since the
// controller's fields at the end point at some of them.
PrefabPtr heroPrefab(std::shared_ptr<HeroAssets> a) {
    return std::make_shared<Prefab>(
        Prefab{kHeroTemplate, [a](GameObject& o) {
                   engine::World& w = o.world();
                   o.setTag("Player");

                   // ---- the model: named parts, limbs pivoting at their joints
                   GameObject& model = w.create("Model", &o.transform());
                   meshChild(w, model.transform(), "Body", a->body, {0, 0, 0});
                   meshChild(w, model.transform(), "Head", a->head, {0, 1.62f, 0});
                   GameObject& armL = meshChild(w, model.transform(), "ArmL", a->arm, {-0.37f, 1.36f, 0});
                   GameObject& armR = meshChild(w, model.transform(), "ArmR", a->arm, {0.37f, 1.36f, 0});
                   meshChild(w, model.transform(), "LegL", a->leg, {-0.14f, 0.68f, 0});
                   meshChild(w, model.transform(), "LegR", a->leg, {0.14f, 0.68f, 0});
                   // The holders are children of the arms, so what they carry swings along. At
                   // rest the fist is at height 1.36 - 0.52 = 0.84.
                   GameObject& weapon = w.create("weaponTf", &armR.transform());
                   weapon.transform().setLocalPosition({0, -0.52f, 0.04f});
                   GameObject& shieldHolder = w.create("shieldTf", &armL.transform());
                   shieldHolder.transform().setLocalPosition({-0.1f, -0.34f, 0.04f});

                   // ---- bar, number anchor and heal anchor
                   buildHealthBar(w, o.transform(), 2.2f, {0.25f, 0.85f, 0.3f, 1.0f});
                   // Numbers start 0.3 above the health bar, which sits at 2.2, so they do not
                   // cover it.
                   GameObject& damage = w.create("Canvas_Damage", &o.transform());
                   damage.transform().setLocalPosition({0, 2.5f, 0});
                   damage.transform().reserveChildren(16);  // the enemies' blows show here, several at once
                   GameObject& heal = w.create("回血Tf", &o.transform());
                   heal.transform().setLocalPosition({0, 0.05f, 0});
                   heal.transform().reserveChildren(4);

                   // ---- physics, navigation, animation
                   auto& box = o.addComponent<engine::BoxCollider>();
                   // With the centre at half the height, the box spans y 0 to 1.8 and the object's
                   // origin lies at the feet.
                   box.size = {0.7f, 1.8f, 0.6f};
                   box.center = {0, 0.9f, 0};
                   box.setLayer(kHeroLayer);
                   o.addComponent<engine::NavMeshAgent>(heroAgent());
                   o.addComponent<engine::Animator>(a->controller);
                   attachRig(o);

                   auto& hero = o.addComponent<PlayerController>();
                   // These are the same template objects that registration puts in the resources,
                   // not copies. The transforms assigned after them belong to this instance alone.
                   hero.levelUpPrefab = a->levelUpEffect;
                   hero.damagePrefab = a->damageText;
                   hero.hitPrefab = a->hitEffect;
                   hero.回血Prefab = a->healEffect;
                   hero.回血Tf = &heal;
                   hero.weaponTf = &weapon;
                   hero.shieldTf = &shieldHolder;
               }});
}

// An equipment model: the holder's copy takes this local placement.
PrefabPtr swordPrefab(int star) {
    // The name doubles as the resource key, for example "SwordStar3" for three stars, so it must
    // match the name the item is looked up by. The mesh is made once, when the closure is created,
    // and shared by its copies.
    const std::string name = "SwordStar" + std::to_string(star);
    return std::make_shared<Prefab>(Prefab{name, [mesh = heromodels::sword(star)](GameObject& o) {
                                               // Held in the fist, the blade tilted forward and up.
                                               o.transform().setLocalEulerAngles({70.0f, 0.0f, 0.0f});
                                               o.addComponent<engine::MeshRenderer>(mesh);
                                           }});
}

PrefabPtr shieldPrefab(int star) {
    const std::string name = "ShieldStar" + std::to_string(star);
    return std::make_shared<Prefab>(Prefab{name, [mesh = heromodels::shield(star)](GameObject& o) {
                                               o.transform().setLocalPosition({-0.04f, 0.0f, 0.06f});
                                               o.transform().setLocalEulerAngles({0.0f, -15.0f, 0.0f});
                                               o.addComponent<engine::MeshRenderer>(mesh);
                                           }});
}

}  // namespace

// The height is in the owner's local units, and only the fill takes the given colour.
GameObject& buildHealthBar(engine::World& w, engine::Transform& owner, float height, glm::vec4 fillColor) {
    GameObject& bar = w.create("Canvas_HealthBar", &owner);
    bar.transform().setLocalPosition({0, height, 0});
    // The 120 x 14 canvas comes out 1.2 x 0.14 units at this scale, before any scaling of the
    // owner.
    bar.transform().setLocalScale(glm::vec3(0.01f));
    auto& canvas = bar.addComponent<engine::ui::Canvas>(engine::ui::RenderMode::WorldSpace);
    canvas.faceCamera = false;  // the HealthBar turns it
    canvas.receivesEvents = false;
    engine::ui::rectOf(bar).setSizeDelta({120, 14});

    // Made before the fill, to be child 0 and lie behind it. Swapping the two would break the
    // child order the header promises.
    GameObject& back = w.create("Background", &bar.transform());
    engine::ui::rectOf(back).stretch();
    back.transform().setLocalRotation(kHalfTurn);
    auto& backImage = back.addComponent<engine::ui::Image>();
    backImage.color = {0.08f, 0.08f, 0.08f, 0.85f};
    backImage.raycastTarget = false;

    GameObject& fill = w.create("Fill", &bar.transform());
    // An inset of 2 on each side leaves a dark frame and a fill of 116 x 10.
    engine::ui::rectOf(fill).stretch({2, 2}, {-2, -2});
    fill.transform().setLocalRotation(kHalfTurn);
    auto& fillImage = fill.addComponent<engine::ui::Image>();
    fillImage.color = fillColor;
    // A filled image is cut by its fill amount, so the bar shortens while its rectangle and frame
    // stay put.
    fillImage.type = engine::ui::ImageType::Filled;
    fillImage.fillMethod = engine::ui::FillMethod::Horizontal;
    fillImage.raycastTarget = false;

    // Added last, when both children are in place.
    bar.addComponent<HealthBar>();
    return bar;
}

void registerHeroContent(engine::World& world) {
    engine::Resources& res = world.resources();
    // The hero template stands for the whole set: once it is found nothing else is checked, so
    // repeated calls are cheap and keep the existing templates. A template added elsewhere under
    // this name would suppress all the rest.
    if (res.load<Prefab>(kHeroFolder, kHeroTemplate)) return;

    auto assets = std::make_shared<HeroAssets>();
    assets->body = heromodels::body();
    assets->head = heromodels::head();
    assets->arm = heromodels::arm();
    assets->leg = heromodels::leg();
    assets->controller = heroController();
    assets->damageText = damageTextPrefab();
    assets->hitEffect = effectPrefab(kHitEffectTemplate, heromodels::hitSpark(), {1, 1, 1, 0.85f});
    assets->healEffect = effectPrefab(kHealEffectTemplate, heromodels::healRing(), {1, 1, 1, 0.6f});
    assets->levelUpEffect = effectPrefab(kLevelUpEffectTemplate, heromodels::levelUpColumn(), {1, 1, 1, 0.4f});
    // Kept out of the shared assets because the hero has no use for it; the input router fetches
    // it by name.
    PrefabPtr marker = effectPrefab(kClickMarkerTemplate, heromodels::clickMarker(), {1, 1, 1, 0.75f});

    res.add<Prefab>(kHeroFolder, kHeroTemplate, heroPrefab(assets));
    res.add<Prefab>(kHeroFolder, kDamageTextTemplate, assets->damageText);
    res.add<Prefab>(kHeroFolder, kHitEffectTemplate, assets->hitEffect);
    res.add<Prefab>(kHeroFolder, kHealEffectTemplate, assets->healEffect);
    res.add<Prefab>(kHeroFolder, kLevelUpEffectTemplate, assets->levelUpEffect);
    res.add<Prefab>(kHeroFolder, kClickMarkerTemplate, marker);

    // Gives ten models, a sword and a shield for each star from 1 to 5. An item with a higher star
    // needs this range extended.
    for (int star = 1; star <= 5; ++star) {
        PrefabPtr sword = swordPrefab(star);
        res.add<Prefab>(kEquipFolder, sword->name, sword);
        PrefabPtr shield = shieldPrefab(star);
        res.add<Prefab>(kEquipFolder, shield->name, shield);
    }
}

// Searches the hero folder only, so equipment names such as "SwordStar1" are not found through it.
std::shared_ptr<Prefab> heroContentTemplate(engine::World& world, const char* name) {
    registerHeroContent(world);
    return world.resources().load<Prefab>(kHeroFolder, name);
}

std::shared_ptr<Prefab> heroTemplate(engine::World& world) { return heroContentTemplate(world, kHeroTemplate); }

// Call once per battle scene: each call makes another router object and adds another follow
// controller to the camera.
void buildForestInput(engine::World& world) {
    GameObject& routerObject = world.create("MouseManager");
    MouseManager& router = routerObject.addComponent<MouseManager>();
    router.arrayGo = heroContentTemplate(world, kClickMarkerTemplate);

    // Height and distance back are equal, which is what makes the 45 degree pitch below point at
    // the origin. If one changes, the angle must too: 10 up and 5 back would need about 63
    // degrees.
    const glm::vec3 offset(0.0f, 10.0f, -10.0f);
    // A camera already in the scene keeps its position and its Camera component, but its rotation
    // is overwritten below.
    GameObject* camera = world.find("Main Camera");
    if (!camera) {
        camera = &world.create("Main Camera");
        camera->transform().setPosition(offset);
    }
    if (!camera->getComponent<engine::Camera>()) camera->addComponent<engine::Camera>();
    // Looking along -offset: 45 degrees down, towards +z.
    camera->transform().setRotation(engine::eulerToQuat({45.0f, 0.0f, 0.0f}));
    camera->addComponent<CameraController>();
}

}  // namespace game
