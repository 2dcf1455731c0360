/*
 * Builds a fixed battle scene and measures how long the renderer takes to draw it.
 * buildBenchmarkBattle fills a world with scenery, enemies, canvases and a HUD, and leaves a
 * motion component behind that poses them from a frame counter, so each run sees the same sequence
 * of images. The run functions drive a Frontend through FrameTimes, which steps the world outside
 * the timed section, renders, waits for the drawing to end and keeps the sample once warm-up is
 * over. Its result() turns the samples into statistics, and the format functions turn those into
 * text. The comparison feeds two worlds through one Frontend in turn.
 */
#include "render/Benchmark.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "render/Frontend.h"

namespace render {
namespace {

namespace meshes = engine::meshes;
using engine::GameObject;
using engine::MeshPtr;
using glm::vec3;
using glm::vec4;

// ---- the models: a few hundred triangles at most each
// `far`: the simpler model drawn in the distance (fewer sides, the same outline).
MeshPtr treeMesh(bool far = false) {
    // Both versions share radii, heights and offsets and differ only in side count, so the swap at
    // farDistance changes the outline little. Crown cones go from 7 sides to 5, the trunk from 6
    // to 4.
    const int trunk = far ? 4 : 6, crown = far ? 5 : 7;
    // The two cones overlap in height, so the crown shows no gap between its tiers. Merging the
    // parts makes a tree one mesh, and so one instance to the renderer.
    return meshes::share(meshes::merge(
        {meshes::part(meshes::cylinder(0.18f, 1.2f, trunk, {0.45f, 0.3f, 0.18f, 1}), meshes::place({0, 0.6f, 0})),
         meshes::part(meshes::cone(1.1f, 1.8f, crown, {0.16f, 0.45f, 0.2f, 1}), meshes::place({0, 1.9f, 0})),
         meshes::part(meshes::cone(0.8f, 1.4f, crown, {0.2f, 0.55f, 0.24f, 1}), meshes::place({0, 2.7f, 0}))},
        far ? "treeFar" : "tree"));
}

// One coarse sphere, stretched to 1.3 along x and flattened to 0.7 along y. Its centre sits at
// 0.25, less than its scaled half height of 0.42, so the bottom is sunk into the ground.
MeshPtr rockMesh() {
    return meshes::share(meshes::merge({meshes::part(meshes::sphere(0.6f, 3, 5, {0.5f, 0.5f, 0.52f, 1}),
                                                     meshes::place({0, 0.25f, 0}, {0, 0, 0}, {1.3f, 0.7f, 1.0f}))},
                                       "rock"));
}

// `size` multiplies the body's measures and every part's offset, so the parts stay joined when the
// creature grows: the head centre is at 1.3 for size 1 and at 3.25 for the boss's 2.5.
MeshPtr creatureMesh(vec4 body, vec4 head, float size) {
    return meshes::share(meshes::merge(
        {meshes::part(meshes::capsule(0.35f * size, 1.1f * size, 6, 2, body), meshes::place({0, 0.55f * size, 0})),
         meshes::part(meshes::sphere(0.3f * size, 3, 6, head), meshes::place({0, 1.3f * size, 0.05f * size})),
         meshes::part(meshes::cone(0.1f * size, 0.3f * size, 4, head), meshes::place({-0.18f * size, 1.6f * size, 0})),
         meshes::part(meshes::cone(0.1f * size, 0.3f * size, 4, head), meshes::place({0.18f * size, 1.6f * size, 0})),
         meshes::part(meshes::box({0.1f, 0.1f, 0.05f}, {0.05f, 0.05f, 0.05f, 1}),
                      meshes::place(vec3(-0.1f, 1.35f, 0.3f) * size)),
         meshes::part(meshes::box({0.1f, 0.1f, 0.05f}, {0.05f, 0.05f, 0.05f, 1}),
                      meshes::place(vec3(0.1f, 1.35f, 0.3f) * size))},
        "creature"));
}

// Built once for a single hero, with its feet at y = 0 like the other characters, so the object's
// position is the point where it stands on the ground.
MeshPtr heroMesh() {
    return meshes::share(meshes::merge(
        {meshes::part(meshes::capsule(0.32f, 1.2f, 8, 2, {0.2f, 0.35f, 0.75f, 1}), meshes::place({0, 0.6f, 0})),
         meshes::part(meshes::sphere(0.26f, 3, 7, {0.95f, 0.8f, 0.65f, 1}), meshes::place({0, 1.42f, 0})),
         meshes::part(meshes::box({0.08f, 0.9f, 0.04f}, {0.85f, 0.85f, 0.9f, 1}),
                      meshes::place({0.42f, 0.9f, 0.25f}, {60, 0, 0})),
         meshes::part(meshes::cylinder(0.28f, 0.06f, 8, {0.6f, 0.4f, 0.15f, 1}),
                      meshes::place({-0.4f, 0.8f, 0.1f}, {0, 0, 90}))},
        "hero"));
}

// Creates a child in the parent's own world and returns the component, so callers can chain the
// layout onto it. The sprite starts as null, which leaves a plain coloured rectangle unless the
// caller sets one afterwards, as the joystick handle and the potion icons do.
engine::ui::Image& image(GameObject& parent, const char* name, vec4 color) {
    GameObject& o = parent.world().create(name, &parent.transform());
    engine::ui::rectOf(o);
    return o.addComponent<engine::ui::Image>(nullptr, color);
}

// The text counterpart of image(). The string is taken by value and moved on, so temporaries such
// as std::to_string results cost no extra copy.
engine::ui::Text& text(GameObject& parent, const char* name, std::string s, int size, vec4 color) {
    GameObject& o = parent.world().create(name, &parent.transform());
    engine::ui::rectOf(o);
    return o.addComponent<engine::ui::Text>(std::move(s), size, color);
}

// A white disc with a soft edge, for the joystick.
std::shared_ptr<engine::Sprite> discSprite(int size) {
    // Four bytes per pixel. The cast comes first so that the product is computed in size_t rather
    // than int.
    auto s = std::make_shared<engine::Sprite>("disc", size, size,
                                              std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4));
    const float r = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance from the pixel's centre, hence the 0.5, to the disc's centre. Measuring
            // from the pixel's corner would shift the disc by half a pixel.
            const float d = std::hypot(static_cast<float>(x) + 0.5f - r, static_cast<float>(y) + 0.5f - r);
            // Alpha falls from 1 to 0 over the last pixel of the radius. With size 128, r is 64;
            // pixel (127, 64) lies 63.502 away, which gives 0.498 and a stored alpha of 126.
            const float a = std::clamp(r - d, 0.0f, 1.0f);
            std::uint8_t* p = &s->pixels()[(static_cast<std::size_t>(y) * size + x) * 4];
            // Colour stays white even where alpha is 0, so filtering at the rim blends in no dark
            // fringe and an Image's colour can tint the disc freely.
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(a * 255.0f);
        }
    return s;
}

// Moves the fixed battle a little each frame, as a fight would.
class BattleMotion : public engine::Component {
public:
    // These lists are filled while the scene is built, and the index in a list sets that object's
    // phase. They hold Refs, and Update() tests each one before use, so an entry that no longer
    // resolves is skipped.
    std::vector<engine::Ref<GameObject>> enemies;
    std::vector<engine::Ref<engine::ui::Image>> fills;
    std::vector<engine::Ref<GameObject>> numbers;
    std::vector<engine::Ref<GameObject>> limbs;
    void Update() override {
        // Time advances by a fixed sixtieth of a second per update, not by the clock. A slow
        // machine therefore draws the same poses as a fast one, and results stay comparable.
        t_ += 1.0f / 60.0f;
        // Limbs swing as a walk cycle would pose them.
        for (std::size_t i = 0; i < limbs.size(); ++i)
            if (GameObject* l = limbs[i].get())
                l->transform().setLocalEulerAngles({35.0f * std::sin(t_ * 8.0f + static_cast<float>(i)), 0, 0});
        // Enemies turn at 40 degrees per second, each starting 37 degrees further round than the
        // one before. fmod keeps the angle below 360 however long the run lasts.
        for (std::size_t i = 0; i < enemies.size(); ++i)
            if (GameObject* e = enemies[i].get())
                e->transform().setEulerAngles({0, std::fmod(static_cast<float>(i) * 37.0f + t_ * 40.0f, 360.0f), 0});
        // The sine is shifted and halved to stay within 0 to 1, the range of a fill amount.
        // Neighbouring bars are one radian apart, so they do not all change alike.
        for (std::size_t i = 0; i < fills.size(); ++i)
            if (auto* f = fills[i].get()) f->setFillAmount(0.5f + 0.5f * std::sin(t_ + static_cast<float>(i)));
        for (std::size_t i = 0; i < numbers.size(); ++i)
            if (GameObject* n = numbers[i].get()) {
                vec3 p = n->transform().position();
                // Only the height changes: a number climbs from 2.2 towards 3.7 and then drops
                // back to the start. The 0.3 offset staggers them, so in any frame they are spread
                // over the climb.
                p.y = 2.2f + std::fmod(t_ + static_cast<float>(i) * 0.3f, 1.5f);
                n->transform().setPosition(p);
            }
    }

private:
    // Seconds of animation so far, counted in updates. Warm-up frames advance it too, so the first
    // measured frame is already some way into the motion.
    float t_ = 0.0f;
};

}  // namespace

// Expects a world without these objects: it creates everything anew, so a second call on the same
// world would double the scene and its load.
void buildBenchmarkBattle(engine::World& world) {
    auto& settings = world.service<engine::RenderSettings>();
    settings.fogStart = 25.0f;
    settings.fogEnd = 70.0f;
    // The game's look: sky, hemisphere ambient, shadows under every character and drop.
    settings.sky = true;
    settings.groundAmbient = {0.30f, 0.30f, 0.20f};
    // These strings must match the setTag() calls below, since a character or drop whose tag is
    // not listed gets no shadow.
    settings.shadowTags = {"Player", "Enemy", "Item"};

    GameObject& sun = world.create("Directional Light");
    sun.transform().setEulerAngles({50, -30, 0});
    sun.addComponent<engine::Light>();

    const vec3 hero(0, 0, 0);
    GameObject& cam = world.create("Main Camera");
    cam.transform().setPosition(hero + vec3(0, 11, -9));
    // The camera looks at a point 3 units beyond the hero, which places the hero low in the view
    // and leaves room for the enemy rows in front.
    cam.transform().lookAt(hero + vec3(0, 0, 3));
    cam.addComponent<engine::Camera>().clearColor = {0.55f, 0.7f, 0.85f, 1};

    GameObject& ground = world.create("Ground");
    ground.setTag("Ground");
    // The forest floor: a few cells, the detail laid by the renderer.
    ground.addComponent<engine::MeshRenderer>(meshes::share(meshes::plane({200, 200}, 6, {0.32f, 0.55f, 0.25f, 1})))
        .groundDetail = true;
    // Names the hero's tag as the focus. Trees and rocks opt in through fadesWhenInFront, so this
    // setting and that flag work only together.
    settings.fadeFocusTag = "Player";

    engine::Random rng;
    // A fixed seed gives the same rocks in every run. The draws happen in a set order, x, z and
    // then yaw for each rock, because a braced list is evaluated left to right; an added or
    // reordered draw moves the rocks after it.
    rng.reseed(7);
    // Each mesh is made once, outside the loops, and shared by pointer. The renderer instances by
    // mesh, so building one per object would turn a single instanced draw into many.
    const MeshPtr tree = treeMesh(), farTree = treeMesh(true), rock = rockMesh();
    for (int i = 0; i < 60; ++i) {
        GameObject& t = world.create("Tree");
        // Successive trees turn by about 137.5 degrees, which scatters them without random
        // numbers, and the radius cycles through 12 to 36 in steps of 4. Tree 8 stands at radius
        // 16 with scale 0.9.
        const float a = static_cast<float>(i) * 2.39996f, r = 12.0f + static_cast<float>(i % 7) * 4.0f;
        t.transform().setPosition({std::cos(a) * r, 0, std::sin(a) * r + 6.0f});
        t.transform().setLocalScale(vec3(0.9f + 0.1f * static_cast<float>(i % 4)));
        auto& look = t.addComponent<engine::MeshRenderer>(tree);
        look.fadesWhenInFront = true;
        look.farMesh = farTree;
        look.farDistance = 30.0f;
    }
    for (int i = 0; i < 25; ++i) {
        GameObject& r = world.create("Rock");
        r.transform().setPosition({rng.floatInclusive(-20, 20), 0, rng.floatInclusive(-5, 30)});
        r.transform().setEulerAngles({0, rng.floatInclusive(0, 360), 0});
        r.addComponent<engine::MeshRenderer>(rock).fadesWhenInFront = true;
    }

    GameObject& h = world.create("Hero");
    h.setTag("Player");
    h.transform().setPosition(hero);
    h.addComponent<engine::MeshRenderer>(heroMesh());

    GameObject& motionObject = world.create("BattleMotion");
    BattleMotion& motion = motionObject.addComponent<BattleMotion>();

    // 50 enemies in front of the hero, each with four swinging limbs and its health bar.
    const MeshPtr enemy = creatureMesh({0.55f, 0.25f, 0.6f, 1}, {0.7f, 0.4f, 0.75f, 1}, 1.0f);
    // The limb mesh is shared by all 200 limbs, four for each of the 50 enemies. Each has its own
    // transform, so they load the instancing and the transform hierarchy rather than mesh storage.
    const MeshPtr limb = meshes::share(meshes::capsule(0.1f, 0.6f, 5, 1, {0.45f, 0.2f, 0.5f, 1}));
    for (int i = 0; i < 50; ++i) {
        // Ten columns centred on x = 0 and five rows going away from the hero. Enemy 23 is in
        // column 3, row 2: x = 3 * 1.6 - 7.2 = -2.4 and z = 2 + 2 * 1.8 = 5.6.
        const vec3 at(static_cast<float>(i % 10) * 1.6f - 7.2f, 0, 2.0f + static_cast<float>(i / 10) * 1.8f);
        // The builder captures locals by reference, so this prefab must not outlive the function.
        // It is instantiated in the same pass of the loop.
        engine::Prefab prefab{
            "Enemy", [&](GameObject& e) {
                e.setTag("Enemy");
                e.addComponent<engine::MeshRenderer>(enemy);
                e.addComponent<engine::BoxCollider>().size = {0.8f, 1.6f, 0.8f};
                const vec3 joints[] = {{-0.4f, 1.0f, 0}, {0.4f, 1.0f, 0}, {-0.15f, 0.5f, 0}, {0.15f, 0.5f, 0}};
                for (const vec3& j : joints) {
                    // A limb is two objects: this one sits at the joint and is the one that turns,
                    // while its child carries the mesh.
                    GameObject& l = world.create("Limb", &e.transform());
                    l.transform().setLocalPosition(j);
                    GameObject& m = world.create("Mesh", &l.transform());
                    // Half the capsule's length of 0.6 down, so the limb hangs from the joint and
                    // swings about its upper end. With no offset it would spin about its middle.
                    m.transform().setLocalPosition({0, -0.3f, 0});
                    m.addComponent<engine::MeshRenderer>(limb);
                    motion.limbs.push_back(l);
                }
                GameObject& bar = world.create("Canvas_HealthBar", &e.transform());
                bar.transform().setLocalPosition({0, 2.0f, 0});
                // Turns canvas units into world units: 120 by 14 becomes a bar 1.2 wide and 0.14
                // high.
                bar.transform().setLocalScale(vec3(0.01f));
                auto& canvas = bar.addComponent<engine::ui::Canvas>();
                canvas.renderMode = engine::ui::RenderMode::WorldSpace;
                engine::ui::rectOf(bar).setSizeDelta({120, 14});
                image(bar, "Background", {0.1f, 0.1f, 0.1f, 0.8f}).rectTransform().stretch();
                auto& fill = image(bar, "Fill", {0.85f, 0.15f, 0.1f, 1});
                // Inset by 2 units on each side, so the background shows as a frame around the
                // fill.
                fill.rectTransform().stretch({2, 2}, {-2, -2});
                // The fill amount that BattleMotion sets each frame needs the Filled type to
                // shorten the bar.
                fill.type = engine::ui::ImageType::Filled;
                motion.fills.push_back(fill);
            }};
        GameObject& e = world.instantiate(prefab, at, glm::quat(1, 0, 0, 0));
        motion.enemies.push_back(e);
    }
    // The boss, at the back.
    GameObject& boss = world.create("Boss");
    // Behind the last enemy row, which stands at z = 9.2, and large enough to be seen over it.
    boss.transform().setPosition({0, 0, 14});
    boss.addComponent<engine::MeshRenderer>(creatureMesh({0.7f, 0.15f, 0.1f, 1}, {0.8f, 0.3f, 0.2f, 1}, 2.5f));

    // Floating damage numbers.
    for (int i = 0; i < 12; ++i) {
        // This builder also captures the loop variable `i`, so the prefab is valid only within its
        // own pass. The text depends on `i`: number 3 reads 76, from 37 + 3 * 13, and is yellow as
        // every third one is.
        engine::Prefab prefab{"Canvas_Damage", [&](GameObject& d) {
                                  d.transform().setLocalScale(vec3(0.012f));
                                  auto& canvas = d.addComponent<engine::ui::Canvas>();
                                  canvas.renderMode = engine::ui::RenderMode::WorldSpace;
                                  engine::ui::rectOf(d).setSizeDelta({200, 60});
                                  auto& t = text(d, "Text", std::to_string(37 + i * 13), 44,
                                                 i % 3 == 0 ? vec4(1, 0.85f, 0.1f, 1) : vec4(1, 1, 1, 1));
                                  t.rectTransform().stretch();
                              }};
        // Two rows of six. The starting height equals the base that BattleMotion uses, which from
        // the first update on replaces y and leaves x and z as set here.
        const vec3 at(static_cast<float>(i % 6) * 2.4f - 6.0f, 2.2f, 2.0f + static_cast<float>(i / 6) * 3.6f);
        motion.numbers.push_back(world.instantiate(prefab, at, glm::quat(1, 0, 0, 0)));
    }

    // Drops, effects and the click marker.
    const MeshPtr chest = meshes::share(meshes::merge(
        {meshes::part(meshes::box({0.6f, 0.4f, 0.4f}, {0.6f, 0.4f, 0.15f, 1})),
         meshes::part(meshes::box({0.64f, 0.08f, 0.44f}, {0.9f, 0.75f, 0.2f, 1}), meshes::place({0, 0.2f, 0}))},
        "chest"));
    const MeshPtr bottle = meshes::share(meshes::merge(
        {meshes::part(meshes::sphere(0.18f, 3, 6, {0.9f, 0.1f, 0.15f, 1})),
         meshes::part(meshes::cylinder(0.06f, 0.15f, 6, {0.8f, 0.8f, 0.8f, 1}), meshes::place({0, 0.2f, 0}))},
        "bottle"));
    for (int i = 0; i < 6; ++i) {
        GameObject& d = world.create("Item");
        d.setTag("Item");
        d.transform().setPosition({static_cast<float>(i) * 1.5f - 4.0f, 0.2f, 1.0f});
        // Odd drops are chests and even ones bottles, so both meshes get three instances.
        d.addComponent<engine::MeshRenderer>(i % 2 ? chest : bottle);
    }
    const MeshPtr spark = meshes::share(meshes::sphere(0.5f, 3, 6, {1.0f, 0.8f, 0.3f, 1}));
    for (int i = 0; i < 8; ++i) {
        GameObject& fx = world.create("Effect");
        fx.transform().setPosition({static_cast<float>(i) * 1.8f - 6.0f, 1.0f, 4.0f});
        // The alpha of 0.45 makes these translucent, which adds blended meshes to the measured
        // frame beside the opaque ones.
        fx.addComponent<engine::MeshRenderer>(spark, vec4(1, 1, 1, 0.45f));
    }
    GameObject& marker = world.create("ClickMarker");
    // The disc is 0.04 thick, so raising its centre by 0.02 rests it on the ground, with its top
    // clear of the ground plane.
    marker.transform().setPosition({2, 0.02f, 3});
    marker.addComponent<engine::MeshRenderer>(meshes::share(meshes::cylinder(0.5f, 0.04f, 12, {0.2f, 1, 0.4f, 1})),
                                              vec4(1, 1, 1, 0.7f));

    // The HUD.
    GameObject& hud = world.create("Canvas");
    auto& canvas = hud.addComponent<engine::ui::Canvas>();
    // Layout below is in units of this reference size. The canvas is scaled to the real
    // framebuffer, so the HUD keeps its proportions at other resolutions.
    canvas.referenceResolution = {1920, 1080};
    engine::ui::rectOf(hud);
    auto& hpBack = image(hud, "HpBack", {0, 0, 0, 0.6f});
    hpBack.rectTransform().set({0, 1}, {0, 1}, {0, 1}, {30, -30}, {460, 40});
    auto& hp = image(hpBack.gameObject(), "Hp", {0.8f, 0.1f, 0.1f, 1});
    hp.rectTransform().stretch({4, 4}, {-4, -4});
    hp.type = engine::ui::ImageType::Filled;
    // Agrees with the 720/1000 label. This bar is not in BattleMotion's list, so it stays still.
    hp.setFillAmount(0.72f);
    text(hpBack.gameObject(), "HpText", "720/1000", 26, {1, 1, 1, 1}).rectTransform().stretch();
    // The Chinese captions here and below bring in glyphs beyond the Latin set, so the benchmark
    // covers text as mixed as the HUD's.
    auto& level = text(hud, "Level", "Lv.12 经验 3400/5000", 30, {1, 1, 0.8f, 1});
    level.rectTransform().set({0, 1}, {0, 1}, {0, 1}, {30, -80}, {460, 40});
    level.alignment = engine::ui::TextAnchor::MiddleLeft;
    auto& gold = text(hud, "Gold", "金币 12345", 32, {1, 0.85f, 0.2f, 1});
    gold.rectTransform().set({1, 1}, {1, 1}, {1, 1}, {-30, -30}, {360, 44});
    gold.alignment = engine::ui::TextAnchor::MiddleRight;
    auto& note = text(hud, "Notice", "格子满了 请清理背包", 34, {1, 1, 1, 1});
    note.rectTransform().set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -120}, {800, 50});

    // One disc sprite serves the joystick, its handle and the five potion icons; each Image only
    // tints and sizes it.
    auto disc = discSprite(128);
    GameObject& stick = world.create("Fixed Joystick", &hud.transform());
    auto& stickImage = stick.addComponent<engine::ui::Image>(disc, vec4(1, 1, 1, 0.35f));
    stickImage.rectTransform().set({0, 0}, {0, 0}, {0.5f, 0.5f}, {230, 230}, {300, 300});
    auto& knob = image(stick, "Handle", {1, 1, 1, 0.8f});
    knob.sprite = disc;
    knob.rectTransform().place({0.5f, 0.5f}, {30, 20}, {120, 120});

    const char* captions[] = {"背包", "回城", "强化", "设置"};
    for (int i = 0; i < 4; ++i) {
        auto& b = image(hud, "Button", {0.15f, 0.2f, 0.3f, 0.85f});
        // Buttons line up leftwards from the right edge. A step of 170 for a width of 150 leaves
        // gaps of 20; the fourth sits at -540.
        b.rectTransform().set({1, 0}, {1, 0}, {1, 0}, {-30.0f - static_cast<float>(i) * 170.0f, 30}, {150, 80});
        text(b.gameObject(), "Text", captions[i], 34, {1, 1, 1, 1}).rectTransform().stretch();
    }
    for (int i = 0; i < 5; ++i) {
        auto& slot = image(hud, "ActionSlot", {0, 0, 0, 0.5f});
        // Subtracting 2 centres the five slots: their offsets run from -220 to 220, with the
        // middle one at 0. Slots 96 wide at a step of 110 leave gaps of 14.
        slot.rectTransform().set({0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {static_cast<float>(i - 2) * 110.0f, 30}, {96, 96});
        auto& potion = image(slot.gameObject(), "Icon", {0.9f, 0.15f, 0.2f, 1});
        potion.sprite = disc;
        potion.rectTransform().stretch({16, 16}, {-16, -16});
        auto& count = text(slot.gameObject(), "Count", std::to_string(i + 3), 26, {1, 1, 1, 1});
        count.rectTransform().stretch({4, 2}, {-6, -2});
        count.alignment = engine::ui::TextAnchor::LowerRight;
    }
}

namespace {

// One world's frame times as they are measured, and what they sum up to.
class FrameTimes {
public:
    // Room for the samples is reserved up front. The clamp matters because a negative count cast
    // to size_t would ask for an enormous block.
    explicit FrameTimes(int frames) { ms_.reserve(static_cast<std::size_t>(std::max(frames, 0))); }

    // Steps the world one fixed frame, then renders it; the time runs from the
    // start of the render until the last pixel is drawn. Warm-up frames are not kept.
    void frame(Frontend& fe, engine::World& world, bool keep) {
        // Events and the simulation step come before both clocks start, so their cost stays out of
        // the figures.
        fe.pump(world);
        world.step(1.0f / 60.0f);
        const std::clock_t c0 = std::clock();
        const auto t0 = std::chrono::steady_clock::now();
        fe.render(world);
        // Drawing commands may still be queued when render() returns. Without this wait the time
        // would cover mostly their submission, and leftover work would spill into the next sample.
        fe.renderer().finish();
        const auto t1 = std::chrono::steady_clock::now();
        // A warm-up frame does the same work as a measured one and is dropped only here, after the
        // drawing has finished.
        if (!keep) return;
        cpu_ += std::clock() - c0;
        ms_.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        // Copied straight after the frame, because the renderer's counters are replaced by the
        // next render, which in a comparison belongs to the other world. The result thus reports
        // the last kept frame, not an average.
        stats_ = fe.renderer().stats();
    }

    BenchmarkResult result(const Frontend& fe) const {
        BenchmarkResult r;
        // With no samples, the divisions by n and the sorted indices below would be invalid.
        if (ms_.empty()) return r;
        const glm::ivec2 size = fe.drawableSize();
        r.frames = static_cast<int>(ms_.size());
        r.width = size.x;
        r.height = size.y;
        r.stats = stats_;
        std::vector<double> sorted = ms_;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        // An odd count takes the middle value, an even one the mean of the two middle values: 5
        // samples use index 2, 4 samples use indices 1 and 2.
        r.medianMs = n % 2 ? sorted[n / 2] : 0.5 * (sorted[n / 2 - 1] + sorted[n / 2]);
        double sum = 0;
        for (double v : sorted) sum += v;
        r.meanMs = sum / static_cast<double>(n);
        // The smallest sample that at least 95 percent do not exceed. For 30 samples, ceil(28.5) -
        // 1 gives index 28; for 10 it gives index 9, the maximum. As n is at least 1, the
        // subtraction cannot wrap.
        r.p95Ms = sorted[std::min(n - 1, static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(n))) - 1)];
        r.maxMs = sorted.back();
        r.minMs = sorted.front();
        // Ticks were summed over the kept frames, so this converts them to milliseconds and then
        // averages per frame. It is a mean, unlike the median it is printed beside.
        r.cpuMs = 1000.0 * static_cast<double>(cpu_) / CLOCKS_PER_SEC / static_cast<double>(n);
        return r;
    }

private:
    std::vector<double> ms_;
    std::clock_t cpu_ = 0;
    RenderStats stats_;
};

constexpr int kWarmUp = 10;  // shaders, atlases and buffers settle

}  // namespace

BenchmarkResult runRenderBenchmark(Frontend& fe, engine::World& world, int frames) {
    if (!fe.ok() || frames <= 0) return {};
    FrameTimes times(frames);
    // Runs 10 extra frames first and keeps exactly `frames` samples: a request for 100 draws 110
    // and keeps indices 10 to 109.
    for (int i = 0; i < kWarmUp + frames; ++i) times.frame(fe, world, i >= kWarmUp);
    return times.result(fe);
}

RenderComparison runRenderComparison(Frontend& fe, engine::World& world, int frames) {
    if (!fe.ok() || frames <= 0) return {};
    // Battle and empty frames take turns, so both meet the same load on the
    // machine: measured one after the other, a change of load between the two
    // runs moved their ratio more than any change to the renderer did.
    engine::World empty;
    // The empty world gets the drawable size once, before its first frame, so both worlds work
    // with the same screen.
    empty.input().screenSize = glm::vec2(fe.drawableSize());
    // Separate collectors keep the two sets of samples apart, though both read the same Frontend.
    FrameTimes battleTimes(frames), emptyTimes(frames);
    for (int i = 0; i < kWarmUp + frames; ++i) {
        battleTimes.frame(fe, world, i >= kWarmUp);
        emptyTimes.frame(fe, empty, i >= kWarmUp);
    }
    return {battleTimes.result(fe), emptyTimes.result(fe)};
}

// Gives three lines: battle, empty frame, then their ratios. Medians of 6 ms and 2 ms print as
// 3.00x; an empty time of 0, as after a refused run, prints 0.00x instead of dividing by zero.
std::string formatComparison(const BenchmarkResult& battle, const BenchmarkResult& empty) {
    char ratio[256];
    std::snprintf(ratio, sizeof ratio,
                  "battle / empty frame at %dx%d: %.2fx (median %.2f ms against %.2f ms); processor time %.2fx "
                  "(%.2f ms against %.2f ms)",
                  battle.width, battle.height, empty.medianMs > 0 ? battle.medianMs / empty.medianMs : 0.0,
                  battle.medianMs, empty.medianMs, empty.cpuMs > 0 ? battle.cpuMs / empty.cpuMs : 0.0, battle.cpuMs,
                  empty.cpuMs);
    return formatBenchmark(battle) + "\n" + formatBenchmark(empty, "empty frame") + "\n" + ratio;
}

// The text is built in a fixed buffer. snprintf cuts off what does not fit and still ends the
// string, so a very long label costs the figures at the end of the line.
std::string formatBenchmark(const BenchmarkResult& r, const char* label) {
    char line[320];
    std::snprintf(line, sizeof line,
                  "%s: %d frames at %dx%d: median %.2f ms, mean %.2f ms, p95 %.2f ms, max %.2f ms, min %.2f ms, "
                  "processor %.2f ms; %d draw calls, %d meshes, %ld triangles, %d UI quads",
                  label, r.frames, r.width, r.height, r.medianMs, r.meanMs, r.p95Ms, r.maxMs, r.minMs, r.cpuMs,
                  r.stats.drawCalls, r.stats.meshInstances, r.stats.triangles, r.stats.uiQuads);
    return line;
}

}  // namespace render
