// The input router: joystick versus pointer, the UI test, the nearest hit's
// tag, the click marker's life, one event per press, and a dead hero.
#include <cmath>

#include "HeroFixture.h"
#include "content/HomeCanvas.h"

namespace herotest {
namespace {

// Everything the router raises, in order.
struct Recorder {
    // Each event has its own list, so a test can check both which event fired and, through
    // total(), that no other one did. Nothing clears the lists, so the counts run on through a
    // whole test.
    std::vector<vec3> mouse, keyboard;
    std::vector<GameObject*> enemies, items;
    std::size_t total() const { return mouse.size() + keyboard.size() + enemies.size() + items.size(); }
};

// Puts a recording listener on each of the router's four events after the base fixture has set up
// the scene. The tests then drive input through the world and read the result from the lists, the
// router's state and the markers in the scene.
class Router : public HeroFixture {
protected:
    void SetUp() override {
        HeroFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the code below would go on to use a router that may not exist.
        if (HasFatalFailure()) return;
        game::MouseManager& r = router();
        r.OnMouseClick.addListener([this](vec3 p) { got.mouse.push_back(p); });
        r.OnKeyboardClick.addListener([this](vec3 d) { got.keyboard.push_back(d); });
        r.OnEnemyClick.addListener([this](GameObject* o) { got.enemies.push_back(o); });
        r.OnItemClick.addListener([this](GameObject* o) { got.items.push_back(o); });
    }
    engine::ui::Joystick& stick() { return *router().joystick; }
    glm::vec2 stickCentre() { return engine::ui::rectOf(stick().gameObject()).screenRect().center(); }
    // Half the width of the stick's own rectangle, so a touch offset by 0.3 of this value should
    // read as an axis of 0.3.
    float stickRadius() { return engine::ui::rectOf(stick().gameObject()).screenRect().width * 0.5f; }

    Recorder got;
};

TEST_F(Router, GroundTapRaisesThePointAndShowsAMarkerForOneSecond) {
    ASSERT_TRUE(router().joystick) << "the joystick under Canvas/Game森林";
    tap(screenOf({4, 0, 7}));
    ASSERT_EQ(got.mouse.size(), 1u);
    EXPECT_NEAR(got.mouse[0].x, 4.0f, 1e-3f);
    EXPECT_NEAR(got.mouse[0].y, 0.0f, 1e-3f);
    EXPECT_NEAR(got.mouse[0].z, 7.0f, 1e-3f);
    // With one mouse event already asserted, a total of one rules out a keyboard, enemy or item
    // event from the same tap.
    EXPECT_EQ(got.total(), 1u);
    // The hero heads there.
    EXPECT_NEAR(agent().destination().x, 4.0f, 0.05f);
    EXPECT_NEAR(agent().destination().z, 7.0f, 0.05f);

    auto markers = named(game::kClickMarkerTemplate);
    ASSERT_EQ(markers.size(), 1u);
    const vec3 at = markers[0]->transform().position();
    EXPECT_NEAR(at.x, 4.0f, 1e-3f);
    // The marker floats half a unit above the hit: the ground point has y 0, the marker y 0.5.
    EXPECT_NEAR(at.y, 0.5f, 1e-3f);
    EXPECT_NEAR(at.z, 7.0f, 1e-3f);
    EXPECT_EQ(markers[0]->transform().rotation(), glm::quat(1, 0, 0, 0));
    // The two runs bracket the marker's life: 0.9 s must leave it in place, and 0.9 + 0.2 = 1.1 s
    // must see it gone.
    run(0.9f);
    EXPECT_EQ(named(game::kClickMarkerTemplate).size(), 1u) << "still shown at 0.9 s";
    run(0.2f);
    EXPECT_TRUE(named(game::kClickMarkerTemplate).empty()) << "gone after 1 s";
}

TEST_F(Router, DeflectedJoystickWinsOverATapInTheSameFrame) {
    // A finger holds the stick 0.3 of its radius to the right...
    auto& touches = world->input().touches;
    touches.push_back(
        engine::Touch{1, stickCentre() + glm::vec2(0.3f * stickRadius(), 0), engine::Touch::Phase::Began});
    // ...while the pointer taps the ground in the same frame.
    world->input().pointer = screenOf({4, 0, 7});
    world->input().pointerDown = true;
    world->step(kDt);
    ASSERT_EQ(got.keyboard.size(), 1u);
    EXPECT_NEAR(got.keyboard[0].x, 0.3f, 1e-3f);
    EXPECT_EQ(got.keyboard[0].y, 0.0f);
    EXPECT_EQ(got.keyboard[0].z, 0.0f);
    EXPECT_TRUE(got.mouse.empty());
    EXPECT_TRUE(named(game::kClickMarkerTemplate).empty());
    // Held: one joystick event every frame, the destination re-set at most a unit ahead.
    steps(3);
    // One event from the first step plus three from the held frames.
    EXPECT_EQ(got.keyboard.size(), 4u);
    EXPECT_LE(glm::distance(agent().destination(), heroPos()), 1.0f + 0.05f);
    EXPECT_FALSE(hero->isAutoAttack);
}

TEST_F(Router, TapOverTheInterfaceCastsNoRay) {
    // A copy taken before the tap. The router keeps its last ray, so an unchanged origin and
    // direction show that the tap never reached the raycast.
    const engine::Ray before = router().ray;
    const glm::vec2 onPanel = engine::ui::rectOf(canvasChild("PlayerInfo")).screenRect().center();
    tap(onPanel);
    EXPECT_EQ(got.total(), 0u);
    EXPECT_EQ(router().ray.origin, before.origin) << "no ray into the world";
    EXPECT_EQ(router().ray.direction, before.direction);
    EXPECT_TRUE(named(game::kClickMarkerTemplate).empty());
}

TEST_F(Router, TapsThatMissOrHitAnotherTagDoNothing) {
    GameObject& rock = world->create("Rock");  // untagged scenery in front of the ground
    rock.transform().setPosition({-3, 0, 4});
    auto& stone = rock.addComponent<engine::BoxCollider>();
    stone.size = {1.5f, 1.5f, 1.5f};
    // Half the height, so the box stands on the ground from y 0 to 1.5 and the tap below aims at
    // its middle.
    stone.center = {0.0f, 0.75f, 0.0f};
    steps(1);
    tap(screenOf({-3, 0.75f, 4}));
    EXPECT_EQ(got.total(), 0u) << "a rock";
    EXPECT_TRUE(named(game::kClickMarkerTemplate).empty());
    // With the ground switched off the ray meets nothing at all.
    world->find("Ground")->getComponent<engine::BoxCollider>()->setEnabled(false);
    tap(screenOf({4, 0, 7}));
    EXPECT_EQ(got.total(), 0u) << "nothing hit";
    EXPECT_TRUE(named(game::kClickMarkerTemplate).empty());
}

TEST_F(Router, TheNearestHitsTagDecides) {
    GameObject& foe = enemy({2, 0, 6});
    GameObject& chest = world->create("Chest");
    chest.setTag("Item");
    chest.transform().setPosition({-2, 0.3f, 5});
    auto& trigger = chest.addComponent<engine::BoxCollider>();
    trigger.size = {0.8f, 0.6f, 0.8f};
    // The item event expected below also shows that the click ray hits trigger colliders.
    trigger.isTrigger = true;
    steps(1);

    tap(screenOf({2, 0.8f, 6}));  // the enemy stands in front of the ground
    ASSERT_EQ(got.enemies.size(), 1u);
    EXPECT_EQ(got.enemies[0], &foe);
    EXPECT_EQ(got.total(), 1u);
    EXPECT_TRUE(named(game::kClickMarkerTemplate).empty());

    tap(screenOf({-2, 0.3f, 5}));
    ASSERT_EQ(got.items.size(), 1u);
    EXPECT_EQ(got.items[0], &chest);
    // Running total: the enemy event from the first tap plus this item event.
    EXPECT_EQ(got.total(), 2u);
}

TEST_F(Router, HoldingThePointerRaisesOneEvent) {
    world->input().press(screenOf({1, 0, 3}));
    steps(6);
    world->input().release();
    steps(1);
    EXPECT_EQ(got.mouse.size(), 1u);
    // Also relies on the seven frames since the press staying within the marker's one-second life.
    EXPECT_EQ(named(game::kClickMarkerTemplate).size(), 1u);
}

TEST_F(Router, ADeadHeroGetsNoEventOfAnyKind) {
    gm().isDeath = true;
    world->input().pressKey(engine::Key::Right);  // the stick still moves
    steps(2);
    // Proves the stick really was deflected, so the missing keyboard events come from the hero's
    // death and not from idle input.
    EXPECT_GT(stick().horizontal(), 0.0f);
    // A deflected stick wins over the pointer, so it has to be let go first or the taps below
    // would prove nothing about clicks.
    world->input().releaseKey(engine::Key::Right);
    steps(1);
    tap(screenOf({4, 0, 7}));
    GameObject& foe = enemy({2, 0, 6});
    steps(1);
    tap(screenOf(foe.transform().position() + vec3(0, 0.8f, 0)));
    EXPECT_EQ(got.total(), 0u);
    EXPECT_TRUE(named(game::kClickMarkerTemplate).empty());
}

TEST_F(Router, ASecondRouterRemovesItself) {
    game::MouseManager* first = &router();
    GameObject& copy = world->create("MouseManager");
    copy.addComponent<game::MouseManager>();
    steps(1);
    EXPECT_EQ(game::MouseManager::Instance.get(), first);
    EXPECT_TRUE(named("MouseManager").size() == 1u);
    tap(screenOf({4, 0, 7}));
    EXPECT_EQ(got.mouse.size(), 1u) << "one router, one event";
}

// Without the joystick the router handles no input at all, pointer included.
class RouterWithoutJoystick : public Router {
protected:
    // Renames the joystick object so that a lookup by its usual path finds nothing, while the rest
    // of the canvas stays as it was. The path given to find is relative to the canvas root.
    void beforeBattle() override {
        for (GameObject* root : world->roots())
            if (root->name() == game::kCanvasName)
                if (engine::Transform* t =
                        root->transform().find(std::string(game::kHudName) + "/" + game::kJoystickName))
                    t->gameObject().setName("Stick");
    }
};

TEST_F(RouterWithoutJoystick, HandlesNoInput) {
    // Confirms that the rename took effect; otherwise the silence checked below would have another
    // cause.
    EXPECT_FALSE(router().joystick);
    tap(screenOf({4, 0, 7}));
    world->input().pressKey(engine::Key::Up);
    steps(2);
    EXPECT_EQ(got.total(), 0u);
    EXPECT_TRUE(named(game::kClickMarkerTemplate).empty());
}

// The hero drops its subscriptions when it goes; the router lives on.
TEST_F(Router, TheHeroUnsubscribesWhenDestroyed) {
    // Read while the hero still exists. This one count serves as the baseline for all four events,
    // which holds only while each has the same number of listeners; the recorder adds one to each.
    const std::size_t withHero = router().OnMouseClick.listenerCount();
    world->destroy(heroObject());
    steps(1);
    for (auto count : {router().OnMouseClick.listenerCount(), router().OnKeyboardClick.listenerCount(),
                       router().OnEnemyClick.listenerCount(), router().OnItemClick.listenerCount()})
        EXPECT_EQ(count, withHero - 1);
    // The recorder's listener is still attached, so the click must be raised as before with no
    // hero to receive it.
    tap(screenOf({4, 0, 7}));
    EXPECT_EQ(got.mouse.size(), 1u);
}

}  // namespace
}  // namespace herotest
