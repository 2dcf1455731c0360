// The Physics service in a world: rays from the camera, sphere overlaps,
// switched-off and moving colliders, result order, destruction and big worlds.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/World.h"
#include "engine/physics/Physics.h"

namespace {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::Collider;
using engine::GameObject;
using engine::Physics;
using engine::QueryFilter;
using engine::QueryTriggers;
using engine::Ray;
using engine::RaycastHit;
using engine::Ref;
using engine::SphereCollider;
using engine::World;

class PhysicsWorld : public ::testing::Test {
protected:
    GameObject& object(const std::string& name, glm::vec3 at, const std::string& tag = "Untagged") {
        GameObject& o = world.create(name);
        o.transform().setPosition(at);
        o.setTag(tag);
        return o;
    }
    BoxCollider& box(const std::string& name, glm::vec3 at, glm::vec3 size, const std::string& tag = "Untagged") {
        auto& c = object(name, at, tag).addComponent<BoxCollider>();
        c.size = size;
        return c;
    }
    SphereCollider& sphere(const std::string& name, glm::vec3 at, float radius, const std::string& tag = "Untagged",
                           bool trigger = false) {
        auto& c = object(name, at, tag).addComponent<SphereCollider>();
        c.radius = radius;
        c.isTrigger = trigger;
        return c;
    }
    std::vector<std::string> namesIn(glm::vec3 center, float radius, QueryFilter filter = {}) {
        std::vector<std::string> names;
        for (Collider* c : physics.overlapSphere(center, radius, filter)) names.push_back(c->gameObject().name());
        return names;
    }
    std::string nearest(const Ray& ray, float maxDistance = Physics::kInfinity, QueryFilter filter = {}) {
        RaycastHit hit;
        return physics.raycast(ray, hit, maxDistance, filter) ? hit.gameObject()->name() : "";
    }
    void step() { world.step(1.0f / 60.0f); }

    World world;
    Physics& physics = world.service<Physics>();
};

using Names = std::vector<std::string>;

// ---------------------------------------------------------------- rays

TEST_F(PhysicsWorld, TapThroughTheCameraHitsTheNearestColliderWithItsTagAndObject) {
    box("Ground", {0, -0.5f, 0}, {200, 1, 200}, "Ground");
    box("Enemy", {0, 1, 10}, {1, 2, 1}, "Enemy");
    sphere("Chest", {6, 0.5f, 4}, 0.5f, "Item", true);
    GameObject& cam = object("Main Camera", {0, 12, -8});
    cam.transform().lookAt({0, 0, 6});
    engine::Camera& camera = cam.addComponent<engine::Camera>();
    const glm::vec2 screen{1280, 720};

    struct Tap {
        glm::vec3 worldPoint;
        std::string object, tag;
    };
    // The enemy stands in front of the ground: the nearest hit decides.
    for (const Tap& tap :
         {Tap{{0, 1, 10}, "Enemy", "Enemy"}, Tap{{6, 0.5f, 4}, "Chest", "Item"}, Tap{{-5, 0, 3}, "Ground", "Ground"}}) {
        const glm::vec3 p = camera.worldToScreenPoint(tap.worldPoint, screen);
        const Ray ray = camera.screenPointToRay({p.x, p.y}, screen);
        RaycastHit hit;
        ASSERT_TRUE(physics.raycast(ray, hit)) << tap.object;
        EXPECT_EQ(hit.gameObject()->name(), tap.object);
        EXPECT_EQ(hit.collider->tag(), tap.tag);
        EXPECT_NEAR(hit.distance, glm::length(hit.point - ray.origin), 1e-3f);
    }
    // A ground tap reports the point on the ground's top face.
    const glm::vec3 p = camera.worldToScreenPoint({4, 0, 7}, screen);
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast(camera.screenPointToRay({p.x, p.y}, screen), hit));
    EXPECT_NEAR(hit.point.x, 4.0f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 7.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
    // Looking up into the sky hits nothing.
    EXPECT_FALSE(physics.raycast(Ray{{0, 12, -8}, {0, 1, 0}}, hit));
}

TEST_F(PhysicsWorld, RaysCanSkipTriggersAndStopAtMaxDistance) {
    sphere("Chest", {0, 0, 5}, 1.0f, "Item", true);
    box("Wall", {0, 0, 10}, {4, 4, 1});
    const Ray ray{{0, 0, 0}, {0, 0, 2}};  // not unit length on purpose
    EXPECT_EQ(nearest(ray), "Chest");
    EXPECT_EQ(nearest(ray, Physics::kInfinity, {engine::kAllLayers, QueryTriggers::Ignore}), "Wall");
    EXPECT_EQ(nearest(ray, 3.9f, {engine::kAllLayers, QueryTriggers::Ignore}), "");
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast(ray, hit));
    EXPECT_FLOAT_EQ(hit.distance, 4.0f);
    EXPECT_FALSE(physics.raycast(Ray{{0, 0, 0}, {0, 0, 0}}, hit));

    std::vector<RaycastHit> all;
    ASSERT_EQ(physics.raycastAll(ray, all), 2u);
    EXPECT_EQ(all[0].gameObject()->name(), "Chest");
    EXPECT_EQ(all[1].gameObject()->name(), "Wall");
    EXPECT_FLOAT_EQ(all[1].distance, 9.5f);
    EXPECT_EQ(physics.raycastAll(ray, 9.0f).size(), 1u);
}

TEST_F(PhysicsWorld, LayerMaskSelectsColliders) {
    box("Low", {0, 0, 5}, {1, 1, 1}).setLayer(2);
    box("High", {0, 0, 8}, {1, 1, 1}).setLayer(5);
    const Ray ray{{0, 0, 0}, {0, 0, 1}};
    EXPECT_EQ(nearest(ray), "Low");
    EXPECT_EQ(nearest(ray, Physics::kInfinity, {1u << 5, QueryTriggers::Collide}), "High");
    EXPECT_EQ(namesIn({0, 0, 6.5f}, 2.0f, {1u << 2, QueryTriggers::Collide}), Names{"Low"});
}

TEST_F(PhysicsWorld, ThinLayerQueriesFollowLayerChangesDestructionAndPacking) {
    // A crowd on layer 0 around a few bodies of layer 3: a layer-3 query is
    // answered from that layer's members, and must say what the grid says.
    std::vector<BoxCollider*> crowd;
    for (int i = 0; i < 200; ++i)
        crowd.push_back(&box("C" + std::to_string(i), {float(i % 20), 0, float(i / 20)}, {1, 1, 1}));
    BoxCollider& hero = box("Hero", {5, 0, 5}, {1, 2, 1});
    hero.setLayer(3);
    BoxCollider& far = box("Far", {60, 0, 60}, {1, 1, 1});
    far.setLayer(3);
    const QueryFilter three{1u << 3, QueryTriggers::Collide};
    // The same answer as every layer's, kept to layer 3.
    auto byGrid = [&](glm::vec3 at, float r) {
        Names names;
        for (Collider* c : physics.overlapSphere(at, r))
            if (c->layer() == 3) names.push_back(c->gameObject().name());
        return names;
    };
    struct Case {
        glm::vec3 at;
        float r;
        Names expected;
    };
    const Case cases[] = {
        {{5, 0, 5}, 0.1f, {"Hero"}},           {{8, 0, 5}, 2.4f, {}},  // 2.5 from the hero's side
        {{8, 0, 5}, 2.6f, {"Hero"}},           {{9, 0, 9}, 3.0f, {}},
        {{30, 0, 30}, 50.0f, {"Hero", "Far"}}, {{60, 0, 61}, 0.6f, {"Far"}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(namesIn(k.at, k.r, three), k.expected) << k.at.x << "," << k.at.z << " r " << k.r;
        EXPECT_EQ(byGrid(k.at, k.r), k.expected) << k.at.x << "," << k.at.z << " r " << k.r;
    }
    // A crowd member joins layer 3 and the hero leaves it: at once, without a frame.
    crowd[55]->setLayer(3);
    hero.setLayer(0);
    EXPECT_EQ(namesIn({15, 0, 2}, 1.0f, three), Names{"C55"});
    EXPECT_EQ(namesIn({5, 0, 5}, 0.1f, three), Names{});
    // Switched off, then destroyed: gone from the layer's answer.
    crowd[55]->setEnabled(false);
    EXPECT_EQ(namesIn({15, 0, 2}, 1.0f, three), Names{});
    crowd[55]->setEnabled(true);
    // Most of the crowd destroyed: the service packs its tables and renumbers them.
    for (int i = 0; i < 200; ++i)
        if (i != 55 && i % 4) world.destroy(crowd[std::size_t(i)]->gameObject());
    step();
    step();
    hero.setLayer(3);
    EXPECT_EQ(namesIn({30, 0, 30}, 50.0f, three), (Names{"C55", "Hero", "Far"}));
    EXPECT_EQ(namesIn({30, 0, 30}, 50.0f, three), byGrid({30, 0, 30}, 50.0f));
    world.destroy(crowd[55]->gameObject());
    step();
    EXPECT_EQ(namesIn({30, 0, 30}, 50.0f, three), (Names{"Hero", "Far"}));
}

TEST_F(PhysicsWorld, EqualDistancesGoByCreationOrder) {
    // Two boxes sharing a front face: the older one is the nearest hit.
    box("First", {0, 0, 5}, {2, 2, 2});
    box("Second", {0, 0, 5.5f}, {2, 2, 1});
    EXPECT_EQ(nearest(Ray{{0, 0, 0}, {0, 0, 1}}), "First");
    std::vector<RaycastHit> all;
    physics.raycastAll(Ray{{0, 0, 0}, {0, 0, 1}}, all);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].gameObject()->name(), "First");
}

// ---------------------------------------------------------------- spheres

TEST_F(PhysicsWorld, OverlapFindsTurnedBoxesCapsulesAndSpheresInCreationOrder) {
    // Created far from query order and in an order unlike any pointer order.
    GameObject& turned = object("Turned", {3, 0, 0});
    turned.transform().setEulerAngles({0, 45, 0});
    turned.addComponent<BoxCollider>().size = {2, 2, 2};  // reaches x = 3 - sqrt 2
    GameObject& lying = object("Lying", {0, 0, -3});
    lying.transform().setEulerAngles({0, 0, 90});  // capsule axis along world x
    auto& cap = lying.addComponent<CapsuleCollider>();
    cap.radius = 0.5f;
    cap.height = 5.0f;                    // segment from x = -2 to 2
    sphere("Ball", {-2.2f, 0, 0}, 0.5f);  // 1.7 from the centre
    box("Far", {20, 0, 0}, {1, 1, 1});

    EXPECT_EQ(namesIn({0, 0, 0}, 1.6f), (Names{"Turned"}));  // 3 - 1.414 = 1.586
    EXPECT_EQ(namesIn({0, 0, 0}, 1.5f), (Names{}));
    EXPECT_EQ(namesIn({2.4f, 0, -3}, 0.1f), (Names{"Lying"}));  // beyond the segment's end, inside the cap
    EXPECT_EQ(namesIn({0, 0, 0}, 2.6f), (Names{"Turned", "Lying", "Ball"}));
    EXPECT_TRUE(physics.checkSphere({20, 0, 0.9f}, 0.5f));
    EXPECT_FALSE(physics.checkSphere({20, 0, 1.1f}, 0.5f));
}

TEST_F(PhysicsWorld, ScaleAndParentsPlaceTheShape) {
    GameObject& parent = object("Parent", {10, 0, 0});
    parent.transform().setLocalScale({2, 2, 2});
    GameObject& child = world.create("Child", &parent.transform());
    child.transform().setLocalPosition({1, 0, 0});  // world x = 12
    auto& s = child.addComponent<SphereCollider>();
    s.radius = 0.5f;  // world radius 1
    EXPECT_EQ(namesIn({13.9f, 0, 0}, 1.0f), Names{"Child"});
    EXPECT_EQ(namesIn({14.1f, 0, 0}, 1.0f), Names{});
    parent.transform().setPosition({0, 0, 0});
    step();
    EXPECT_EQ(namesIn({2, 0, 0}, 0.1f), Names{"Child"});
}

TEST_F(PhysicsWorld, SwitchedOffCollidersAreIgnoredAtOnceAndFoundAgainWhenBack) {
    auto& a = box("A", {0, 0, 0}, {1, 1, 1});
    auto& b = box("B", {0.5f, 0, 0}, {1, 1, 1});
    auto& c = box("C", {1.0f, 0, 0}, {1, 1, 1});
    const Ray ray{{-5, 0, 0}, {1, 0, 0}};
    step();
    a.setEnabled(false);                                   // the collider's own switch
    static_cast<engine::Component&>(b).setEnabled(false);  // through the base class
    EXPECT_EQ(namesIn({0.5f, 0, 0}, 1.0f), Names{"C"});
    EXPECT_EQ(nearest(ray), "C");
    c.gameObject().setActive(false);  // an inactive object hides its colliders
    EXPECT_EQ(namesIn({0.5f, 0, 0}, 1.0f), Names{});
    EXPECT_FALSE(physics.checkSphere({0.5f, 0, 0}, 1.0f));
    step();
    EXPECT_EQ(namesIn({0.5f, 0, 0}, 1.0f), Names{});
    a.setEnabled(true);
    c.gameObject().setActive(true);
    EXPECT_EQ(namesIn({0.5f, 0, 0}, 1.0f), (Names{"A", "C"}));
    b.setEnabled(true);
    step();
    EXPECT_EQ(namesIn({0.5f, 0, 0}, 1.0f), (Names{"A", "B", "C"}));
    EXPECT_EQ(nearest(ray), "A");
}

TEST_F(PhysicsWorld, MovingObjectsAreFoundAtTheirNewPlace) {
    auto& enemy = box("Enemy", {0, 0, 0}, {1, 1, 1}, "Enemy");
    step();
    // Across many cells, then by a small step inside one cell.
    for (glm::vec3 to : {glm::vec3(37, 0, -21), glm::vec3(37.2f, 0, -21.1f), glm::vec3(-3, 5, 2)}) {
        const glm::vec3 from = enemy.transform().position();
        enemy.transform().setPosition(to);
        step();
        EXPECT_EQ(namesIn(to, 0.1f), Names{"Enemy"});
        if (glm::length(to - from) > 1.2f) {
            EXPECT_EQ(namesIn(from, 0.1f), Names{});
        }
        EXPECT_EQ(nearest(Ray{to + glm::vec3(0, 10, 0), {0, -1, 0}}), "Enemy");
    }
    // Moved during a frame: found after an explicit sync.
    enemy.transform().setPosition({100, 0, 100});
    physics.syncTransforms();
    EXPECT_EQ(namesIn({100, 0, 100}, 0.1f), Names{"Enemy"});
    // A changed size is picked up too.
    enemy.size = {10, 1, 1};
    step();
    EXPECT_EQ(namesIn({104.8f, 0, 100}, 0.1f), Names{"Enemy"});
}

TEST_F(PhysicsWorld, OnlyCellsThatChangeAreEdited) {
    physics.setCellSize(8.0f);
    auto& a = box("A", {1, 0, 1}, {1, 1, 1});
    step();
    const auto before = physics.stats().cellEdits;
    a.transform().setPosition({2, 0, 2});  // still inside cell (0, 0)
    step();
    EXPECT_EQ(physics.stats().cellEdits, before);
    a.transform().setPosition({8, 0, 2});  // now over cells x 0 and 1 (bounds 7.5..8.5)
    step();
    EXPECT_EQ(physics.stats().cellEdits, before + 1);
    step();  // standing still costs nothing
    EXPECT_EQ(physics.stats().cellEdits, before + 1);
}

TEST_F(PhysicsWorld, OrderIsTheSameForTheSameSceneWhateverTheSlotsAndCells) {
    // Two worlds built alike give the same order, also after objects were
    // destroyed and their slots reused by newer ones.
    auto build = [](World& w) {
        std::vector<std::string> names;
        Physics& p = w.service<Physics>();
        std::vector<GameObject*> made;
        for (int i = 0; i < 40; ++i) {
            const float x = float((i * 37) % 23) - 11.0f, z = float((i * 17) % 19) - 9.0f;
            GameObject& o = w.create("E" + std::to_string(i));
            o.transform().setPosition({x, 0, z});
            o.addComponent<BoxCollider>();
            made.push_back(&o);
        }
        for (int i = 0; i < 40; i += 3) w.destroy(*made[std::size_t(i)]);
        w.step(1.0f / 60.0f);
        for (int i = 40; i < 50; ++i) {
            GameObject& o = w.create("E" + std::to_string(i));
            o.transform().setPosition({float(i % 7) - 3.0f, 0, float(i % 5) - 2.0f});
            o.addComponent<SphereCollider>();
        }
        w.step(1.0f / 60.0f);
        for (Collider* c : p.overlapSphere({0, 0, 0}, 10.0f)) names.push_back(c->gameObject().name());
        return names;
    };
    const Names first = build(world);
    World other;
    other.service<Physics>().setCellSize(3.0f);  // a different grid must not change the order
    EXPECT_EQ(build(other), first);
    // Creation order: the survivors of the first batch, then the second batch.
    std::vector<int> numbers;
    for (const std::string& n : first) numbers.push_back(std::stoi(n.substr(1)));
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
    EXPECT_GT(numbers.size(), 20u);
}

// ---------------------------------------------------------------- lifetime

TEST_F(PhysicsWorld, DestroyedObjectsLeaveTheGrid) {
    auto& doomed = box("Doomed", {0, 0, 0}, {1, 1, 1}, "Enemy");
    box("Kept", {0.5f, 0, 0}, {1, 1, 1});
    Ref<Collider> handle(doomed);
    step();
    world.destroy(doomed.gameObject());
    // Destruction waits for the end of the frame; until then the collider is there.
    EXPECT_EQ(namesIn({0, 0, 0}, 0.5f), (Names{"Doomed", "Kept"}));
    step();
    EXPECT_FALSE(handle);
    EXPECT_EQ(physics.stats().colliders, 1u);
    EXPECT_EQ(namesIn({0, 0, 0}, 0.5f), Names{"Kept"});
    EXPECT_EQ(nearest(Ray{{-5, 0, 0}, {1, 0, 0}}), "Kept");
    // A newer collider that may reuse the old slot is a different collider.
    auto& fresh = box("Fresh", {0, 0, 0}, {1, 1, 1});
    EXPECT_FALSE(handle);
    EXPECT_EQ(namesIn({0, 0, 0}, 0.5f), (Names{"Kept", "Fresh"}));
    // Removing just the component works the same way.
    world.destroy(fresh);
    step();
    EXPECT_EQ(namesIn({0, 0, 0}, 0.5f), Names{"Kept"});
}

TEST_F(PhysicsWorld, SceneTeardownAndWorldEndLeaveNothingBehind) {
    world.registerScene("Battle", [](World& w) {
        for (int i = 0; i < 10; ++i) {
            GameObject& o = w.create("E" + std::to_string(i));
            o.transform().setPosition({float(i) * 3.0f, 0, 0});
            o.addComponent<BoxCollider>();
        }
    });
    world.registerScene("Home", [](World&) {});
    world.loadSceneNow("Battle");
    EXPECT_EQ(physics.stats().colliders, 10u);
    EXPECT_EQ(namesIn({0, 0, 0}, 100.0f).size(), 10u);
    world.loadScene("Home");
    step();
    EXPECT_EQ(physics.stats().colliders, 0u);
    EXPECT_EQ(namesIn({0, 0, 0}, 100.0f), Names{});
    EXPECT_FALSE(physics.checkSphere({0, 0, 0}, 100.0f));
    // A world dropped with its colliders alive tears down cleanly.
    auto other = std::make_unique<World>();
    other->create("X").addComponent<SphereCollider>();
    other.reset();
}

// ---------------------------------------------------------------- big worlds

TEST_F(PhysicsWorld, BigObjectsAreFoundFromEveryCellTheyCover) {
    physics.setCellSize(4.0f);
    box("Rock", {0, 0, 0}, {20, 2, 20});                   // 5 x 5 cells or more
    box("Ground", {0, -1, 0}, {4000, 1, 4000}, "Ground");  // far too many cells: the list for big ones
    step();
    EXPECT_EQ(physics.stats().large, 1u);
    EXPECT_EQ(namesIn({9.9f, 0, -9.9f}, 0.05f), Names{"Rock"});
    EXPECT_EQ(namesIn({-9.9f, 0, 9.9f}, 0.05f), Names{"Rock"});
    EXPECT_EQ(namesIn({1900, -1, -1900}, 0.1f), Names{"Ground"});
    EXPECT_EQ(nearest(Ray{{1500, 10, 1500}, {0, -1, 0}}), "Ground");
    EXPECT_EQ(nearest(Ray{{-50, 0.5f, 0}, {1, 0, 0}}), "Rock");
    // A ray from far outside the occupied cells still finds the rock.
    EXPECT_EQ(nearest(Ray{{-3000, 0.5f, -3000}, {1, 0, 1}}), "Rock");
    // A query wider than the whole grid.
    EXPECT_EQ(namesIn({0, 0, 0}, 5000.0f), (Names{"Rock", "Ground"}));
}

// Many shapes over many cells, compared with a test of every collider: a
// battlefield-sized world (dense cell index) and a very wide one (hash).
struct WideWorld {
    float cellSize;
    float spread;
};

class GridAgreement : public PhysicsWorld, public ::testing::WithParamInterface<WideWorld> {};

TEST_P(GridAgreement, GridAgreesWithTestingEveryCollider) {
    const float spread = GetParam().spread;
    physics.setCellSize(GetParam().cellSize);
    engine::Random& rnd = world.random();
    rnd.reseed(7);
    std::vector<Collider*> all;
    for (int i = 0; i < 300; ++i) {
        GameObject& o = object("C" + std::to_string(i), {rnd.floatInclusive(-spread, spread), rnd.floatInclusive(-2, 2),
                                                         rnd.floatInclusive(-spread, spread)});
        o.transform().setEulerAngles({rnd.floatInclusive(0, 360), rnd.floatInclusive(0, 360), 0});
        switch (i % 3) {
            case 0:
                o.addComponent<BoxCollider>().size = {rnd.floatInclusive(0.5f, 15), 1, rnd.floatInclusive(0.5f, 4)};
                break;
            case 1: o.addComponent<SphereCollider>().radius = rnd.floatInclusive(0.2f, 9); break;
            default: {
                auto& c = o.addComponent<CapsuleCollider>();
                c.radius = rnd.floatInclusive(0.2f, 2);
                c.height = rnd.floatInclusive(0.5f, 20);
            }
        }
        all.push_back(o.getComponent<Collider>());
    }
    step();
    std::vector<Collider*> got;
    for (int q = 0; q < 300; ++q) {
        // Queries near colliders (the wide world is mostly empty) and anywhere.
        const glm::vec3 near = all[std::size_t(q)]->transform().position();
        const glm::vec3 c = q % 2 ? near + glm::vec3(rnd.floatInclusive(-10, 10), 0, rnd.floatInclusive(-10, 10))
                                  : glm::vec3{rnd.floatInclusive(-spread, spread), rnd.floatInclusive(-3, 3),
                                              rnd.floatInclusive(-spread, spread)};
        const float r = rnd.floatInclusive(0, 25);
        std::vector<Collider*> expected;
        for (Collider* col : all)
            if (engine::sphereOverlapsShape(col->worldShape(), c, r)) expected.push_back(col);
        physics.overlapSphere(c, r, got);
        ASSERT_EQ(got, expected) << "query " << q;
        EXPECT_EQ(physics.checkSphere(c, r), !expected.empty());

        // A ray in any direction, nearest by testing them all.
        Ray ray{c, glm::normalize(glm::vec3(rnd.floatInclusive(-1, 1), rnd.floatInclusive(-0.2f, 0.2f),
                                            rnd.floatInclusive(-1, 1)))};
        float best = Physics::kInfinity;
        Collider* want = nullptr;
        for (Collider* col : all) {
            engine::ShapeHit h;
            if (engine::raycastShape(col->worldShape(), ray, Physics::kInfinity, h) && h.distance < best) {
                best = h.distance;
                want = col;
            }
        }
        RaycastHit hit;
        const bool any = physics.raycast(ray, hit);
        ASSERT_EQ(any, want != nullptr) << "ray " << q;
        if (any) {
            EXPECT_EQ(hit.collider, want) << "ray " << q;
            EXPECT_NEAR(hit.distance, best, 1e-5f * best);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Worlds, GridAgreement, ::testing::Values(WideWorld{6.0f, 300.0f}, WideWorld{1.0f, 5000.0f}),
                         [](const auto& info) {
                             return info.param.spread > 1000 ? std::string("Wide") : "Battlefield";
                         });

TEST_F(PhysicsWorld, ManyDestroyedLeaveOrderAndQueriesIntact) {
    // Far more destroyed than kept: the service packs its tables, in order.
    std::vector<GameObject*> made;
    for (int i = 0; i < 400; ++i)
        made.push_back(&box("B" + std::to_string(i), {float(i % 20), 0, float(i / 20)}, {1, 1, 1}).gameObject());
    step();
    for (int i = 0; i < 400; ++i)
        if (i % 10) world.destroy(*made[std::size_t(i)]);
    step();
    step();  // packed at the start of this frame
    box("Late", {5, 0, 5}, {30, 1, 30});
    Names expected;
    for (int i = 0; i < 400; i += 10) expected.push_back("B" + std::to_string(i));
    expected.push_back("Late");
    EXPECT_EQ(namesIn({10, 0, 10}, 30.0f), expected);
    EXPECT_EQ(physics.stats().colliders, 41u);
    EXPECT_EQ(nearest(Ray{{0, 10, 0}, {0, -1, 0}}), "B0");
    // The survivors still move and switch off.
    made[20]->transform().setPosition({100, 0, 100});
    made[30]->getComponent<BoxCollider>()->setEnabled(false);
    step();
    EXPECT_EQ(namesIn({100, 0, 100}, 0.5f), Names{"B20"});
    EXPECT_EQ(namesIn({10, 0, 1}, 0.1f), Names{"Late"});
    // And leave at once when destroyed (B10 is no longer where it was made).
    world.destroy(*made[10]);
    step();
    EXPECT_EQ(physics.stats().colliders, 40u);
}

}  // namespace
