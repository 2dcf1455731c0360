// The forest battlefield: a grass floor over the whole spawn rectangle with a
// margin, trees and rocks that cut the navigation mesh and stop taps, a ring
// of standing stones round the boss's clearing, the mesh built by Recast as
// the scene loads, the battlefield spawner with its three nodes, the camera
// and the router of the hero side, and the run's forest look with its sun.
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "content/Content.h"
#include "content/EnemyContent.h"
#include "content/ForestModels.h"
#include "content/HeroContent.h"
#include "content/Look.h"
#include "enemies/Environment_森林.h"
#include "engine/Camera.h"
#include "engine/Math.h"
#include "engine/Pool.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "flow/LevelAdvice.h"

namespace game {

using engine::GameObject;
using glm::vec2;
using glm::vec3;

namespace {

// The walkable floor covers the spawn rectangle (x -40..40, z -30..40) with
// 8 units to spare east, west and north, and the hero's clearing to the
// south; the belt of trees round it marks its edge. The grass you see (and
// tap) reaches further, so the follow camera never looks past the world.
constexpr vec3 kFloorCenter{(kForestFloorMin.x + kForestFloorMax.x) * 0.5f, 0.0f,
                            (kForestFloorMin.y + kForestFloorMax.y) * 0.5f};
constexpr vec2 kFloorSize{kForestFloorMax.x - kForestFloorMin.x,
                          kForestFloorMax.y - kForestFloorMin.y};  // x -48..48, z -50..48
constexpr vec3 kGroundCenter{0.0f, 0.0f, 0.0f};
constexpr vec2 kGroundSize{150.0f, 140.0f};
constexpr vec3 kHeroSpawn{0.0f, 0.0f, -35.0f};  // south of the rectangle, in a clearing
constexpr vec3 kBossSpawn{0.0f, 0.0f, 22.0f};
constexpr float kHeroClearing = 7.0f;   // no obstacle this close to the hero's spawn
constexpr float kStoneRing = 11.0f;     // radius of the standing stones round the boss
constexpr float kBossClearing = 13.0f;  // no tree or rock inside the ring or right outside it
constexpr float kObstacleSpacing = 3.5f;

// The layout is the same in every run: its own small generator, apart from
// the world's random source, so building the scene draws nothing from it.
class LayoutRandom {
public:
    explicit LayoutRandom(std::uint32_t seed) : state_(seed) {}
    float next(float lo, float hi) {
        state_ = state_ * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state_ >> 8) / 16777216.0f;
    }
    unsigned pick(unsigned n) { return static_cast<unsigned>(next(0.0f, static_cast<float>(n))) % n; }

private:
    std::uint32_t state_;
};

float flatDistance(vec3 a, vec3 b) { return engine::math::hypot(a.x - b.x, a.z - b.z); }

// Scenery: it turns see-through while it stands between the camera and the hero.
engine::MeshRenderer& meshObject(engine::World& w, const char* name, engine::Transform* parent,
                                 const engine::MeshPtr& mesh, vec3 at, float yaw = 0.0f) {
    GameObject& o = w.create(name, parent);
    o.transform().setPosition(at);
    o.transform().setLocalEulerAngles({0.0f, yaw, 0.0f});
    auto& renderer = o.addComponent<engine::MeshRenderer>(mesh);
    renderer.fadesWhenInFront = true;
    return renderer;
}

// The trees' models, one per kind, variant and size class at a reference
// height, made when first asked for: trees that share one are scaled to their
// own height, and the renderer draws them all in one instanced call. Two
// size classes (the field's trees, the taller belt) keep the trunks' width
// within a fifth of what a model of the tree's own height would give.
class TreeModels {
public:
    static float referenceHeight(float height) { return height < 5.0f ? 4.0f : 5.75f; }
    const engine::MeshPtr& get(bool isPine, unsigned variant, float height, bool far) {
        const float h = referenceHeight(height);
        engine::MeshPtr& m = models_[isPine ? 1 : 0][variant % 4][h < 5.0f ? 0 : 1][far ? 1 : 0];
        if (!m) m = isPine ? forestmodels::pine(h, variant, far) : forestmodels::broadleaf(h, variant, far);
        return m;
    }

private:
    engine::MeshPtr models_[2][4][2][2];
};

// A tree: its trunk keeps agents out and stops a tap's ray; the crown lets
// taps through. The model sits on a child scaled to the tree's height, so
// the colliders keep their own sizes.
void tree(engine::World& w, engine::Transform* parent, TreeModels& models, vec3 at, float height, bool isPine,
          unsigned variant, float yaw) {
    GameObject& o = w.create(isPine ? "Pine" : "Tree", parent);
    o.transform().setPosition(at);
    o.transform().setLocalEulerAngles({0.0f, yaw, 0.0f});
    GameObject& model = w.create("Model", &o.transform());
    model.transform().setLocalScale(vec3(height / TreeModels::referenceHeight(height)));
    auto& look = model.addComponent<engine::MeshRenderer>(models.get(isPine, variant, height, false));
    look.fadesWhenInFront = true;
    look.farMesh = models.get(isPine, variant, height, true);
    look.farDistance = forestmodels::kTreeFarDistance;
    auto& trunk = o.addComponent<engine::CapsuleCollider>();
    trunk.radius = 0.3f;
    trunk.height = height * 0.6f;
    trunk.center = {0.0f, height * 0.3f, 0.0f};
    auto& cut = o.addComponent<engine::NavMeshSource>(engine::NavMeshSource::Shape::Cylinder, true);
    cut.radius = 0.35f;
    cut.height = height * 0.6f;
    cut.center = {0.0f, height * 0.3f, 0.0f};
}

void rock(engine::World& w, engine::Transform* parent, vec3 at, vec3 size, unsigned variant, float yaw) {
    GameObject& o = meshObject(w, "Rock", parent, forestmodels::rock(size, variant), at, yaw).gameObject();
    auto& box = o.addComponent<engine::BoxCollider>();
    box.size = size * 0.9f;
    box.center = {0.0f, size.y * 0.45f, 0.0f};
    auto& cut = o.addComponent<engine::NavMeshSource>(engine::NavMeshSource::Shape::Box, true);
    cut.size = size * 0.9f;
    cut.center = box.center;
}

void buildGround(engine::World& w) {
    GameObject& ground = w.create("Ground");
    ground.setTag("Ground");
    ground.transform().setPosition(kGroundCenter);
    ground.addComponent<engine::MeshRenderer>(forestmodels::ground(kGroundSize)).groundDetail = true;
    auto& floor = ground.addComponent<engine::BoxCollider>();
    floor.size = {kGroundSize.x, 0.2f, kGroundSize.y};
    floor.center = {0.0f, -0.1f, 0.0f};
    auto& walkable = ground.addComponent<engine::NavMeshSource>(engine::NavMeshSource::Shape::Plane, false);
    walkable.center = kFloorCenter - kGroundCenter;
    walkable.size = {kFloorSize.x, 0.0f, kFloorSize.y};
}

void buildWoods(engine::World& w) {
    engine::Transform& woods = w.create("Woods").transform();
    LayoutRandom rng(20240611u);
    TreeModels trees;
    std::vector<vec3> placed;
    auto freeAt = [&](vec3 p) {
        if (flatDistance(p, kHeroSpawn) < kHeroClearing) return false;
        if (flatDistance(p, kBossSpawn) < kBossClearing) return false;
        for (const vec3& q : placed)
            if (flatDistance(p, q) < kObstacleSpacing) return false;
        return true;
    };

    // Inside the field: scattered trees and rocks, kept apart so paths stay open.
    for (int placedTrees = 0, tries = 0; placedTrees < 44 && tries < 2000; ++tries) {
        const vec3 p{rng.next(-38.0f, 38.0f), 0.0f, rng.next(-28.0f, 38.0f)};
        if (!freeAt(p)) continue;
        placed.push_back(p);
        ++placedTrees;
        // One draw a statement: the order of a call's arguments is the compiler's choice.
        const float yaw = rng.next(0.0f, 360.0f);
        const unsigned variant = rng.pick(4);
        const bool isPine = rng.pick(3) != 0;
        tree(w, &woods, trees, p, rng.next(3.2f, 4.8f), isPine, variant, yaw);
    }
    for (int placedRocks = 0, tries = 0; placedRocks < 16 && tries < 2000; ++tries) {
        const vec3 p{rng.next(-38.0f, 38.0f), 0.0f, rng.next(-28.0f, 38.0f)};
        if (!freeAt(p)) continue;
        placed.push_back(p);
        ++placedRocks;
        const float s = rng.next(1.0f, 2.4f);
        const float yaw = rng.next(0.0f, 360.0f);
        const unsigned variant = rng.pick(6);
        const float width = s * rng.next(0.9f, 1.4f);
        rock(w, &woods, p, {width, s * rng.next(0.5f, 0.8f), s}, variant, yaw);
    }

    // The edge of the wood: a belt of trees round the floor's margin, outside the spawn rectangle.
    for (float x = -44.0f; x <= 44.0f; x += 4.0f)
        for (float z : {-48.0f, 46.0f}) {
            const float yaw = rng.next(0.0f, 360.0f);
            const unsigned variant = rng.pick(4);
            const float height = rng.next(4.5f, 7.0f);
            const float dx = rng.next(-1.0f, 1.0f);
            tree(w, &woods, trees, {x + dx, 0.0f, z + rng.next(-1.2f, 1.2f)}, height, true, variant, yaw);
        }
    for (float z = -44.0f; z <= 42.0f; z += 4.0f)
        for (float x : {-45.0f, 45.0f}) {
            const float yaw = rng.next(0.0f, 360.0f);
            const unsigned variant = rng.pick(4);
            const bool isPine = rng.pick(2) == 0;
            const float height = rng.next(4.5f, 7.0f);
            const float dx = rng.next(-1.2f, 1.2f);
            tree(w, &woods, trees, {x + dx, 0.0f, z + rng.next(-1.0f, 1.0f)}, height, isPine, variant, yaw);
        }

    // Bushes: only for the eye. One model per variant, scaled to each bush's size.
    engine::MeshPtr bushes[4];
    for (int i = 0; i < 30; ++i) {
        const vec3 p{rng.next(-40.0f, 40.0f), 0.0f, rng.next(-32.0f, 42.0f)};
        const float yaw = rng.next(0.0f, 360.0f);
        const unsigned variant = rng.pick(4);
        const float size = rng.next(0.6f, 1.1f);
        if (!bushes[variant % 4]) bushes[variant % 4] = forestmodels::bush(1.0f, variant);
        meshObject(w, "Bush", &woods, bushes[variant % 4], p, yaw).transform().setLocalScale(vec3(size));
    }

    // Standing stones round the boss's clearing, open to the south where the hero comes from.
    for (int i = 0; i < 7; ++i) {
        const float a = glm::radians(-135.0f + 45.0f * float(i));  // north half and the sides; the south gap is open
        const vec3 p = kBossSpawn + vec3(engine::math::sin(a) * kStoneRing, 0.0f, engine::math::cos(a) * kStoneRing);
        GameObject& stone =
            meshObject(w, "StandingStone", &woods, forestmodels::standingStone(2.6f), p, glm::degrees(a)).gameObject();
        auto& box = stone.addComponent<engine::BoxCollider>();
        box.size = {0.7f, 2.6f, 0.45f};
        box.center = {0.0f, 1.3f, 0.0f};
        auto& cut = stone.addComponent<engine::NavMeshSource>(engine::NavMeshSource::Shape::Box, true);
        cut.size = box.size;
        cut.center = box.center;
    }
}

void buildSpawner(engine::World& w) {
    GameObject& root = w.create("Environment_森林");
    GameObject& player = w.create("PlayerTf", &root.transform());
    player.transform().setPosition(kHeroSpawn);
    GameObject& boss = w.create("BossTf", &root.transform());
    boss.transform().setPosition(kBossSpawn);
    GameObject& enemies = w.create("EnemyTf", &root.transform());
    auto& spawner = root.addComponent<Environment_森林>();
    spawner.playerTf = &player;
    spawner.playerPrefab = heroTemplate(w);
    spawner.bossTf = &boss;
    spawner.bossPrefab = bossTemplate(w);
    spawner.enemyTf = &enemies;
    // Marks the level won once its last enemy falls (the preferences, not the saves).
    root.addComponent<BattleWinWatch>();
}

}  // namespace

void buildForestScene(engine::World& w) {
    buildGround(w);
    buildWoods(w);
    // The mesh is built from the ground and the obstacles once the scene exists, before anything starts.
    w.create("NavMesh").addComponent<engine::NavMeshSurface>();

    GameObject& cam = w.create("Main Camera");
    cam.transform().setPosition(kHeroSpawn + vec3(0.0f, 10.0f, -10.0f));
    auto& camera = cam.addComponent<engine::Camera>();
    camera.clearColor = {0.56f, 0.72f, 0.82f, 1.0f};
    buildForestInput(w);

    // The run's forest light, sky, fog and shadows, and the sun.
    look::applyForestLook(w);
    look::addSun(w);
    buildSpawner(w);

    // The blows' short-lived effects come from pools filled now, so a fight allocates nothing for them.
    engine::Pool& pool = w.service<engine::Pool>();
    const std::pair<const char*, std::size_t> effects[] = {{kDamageTextTemplate, 32},
                                                           {kHitEffectTemplate, 8},
                                                           {kHealEffectTemplate, 2},
                                                           {kLevelUpEffectTemplate, 2},
                                                           {kClickMarkerTemplate, 4}};
    for (const auto& [name, count] : effects)
        if (auto prefab = heroContentTemplate(w, name)) pool.prewarm(*prefab, count);
}

}  // namespace game
