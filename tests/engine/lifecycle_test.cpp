// Lifecycle order, handles and destruction, checked with a recording probe.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/World.h"

namespace {

using engine::GameObject;
using engine::World;

// Lifecycle callbacks are checked by letting probe components write "event:id" strings into one
// shared trace and comparing it with the exact sequence expected. The fixture points gTrace at its
// own vector for the length of a test, steps a World by fixed frames, and drains the trace with
// take() so that a check sees only what happened since the last drain. Later tests need no trace:
// they build a local World and look directly at name lookup, the active flag, component lookup by
// base class, and transform parenting and angles.
std::vector<std::string>* gTrace = nullptr;

struct Probe : engine::Component {
    std::string id;
    explicit Probe(std::string i) : id(std::move(i)) {}
    void note(const std::string& what) {
        // Outside the fixture the pointer is null and a probe stays silent, so probes can outlive
        // the recording.
        if (gTrace) gTrace->push_back(what + ":" + id);
    }
    void Awake() override { note("Awake"); }
    void Start() override { note("Start"); }
    void Update() override { note("Update"); }
    void LateUpdate() override { note("LateUpdate"); }
    void OnApplicationPause(bool p) override { note(p ? "Pause1" : "Pause0"); }
    void OnApplicationQuit() override { note("Quit"); }
    void OnDestroy() override { note("Destroy"); }
};

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { gTrace = &trace; }
    // Runs before the fixture's members are destroyed, so the OnDestroy calls made while the world
    // member goes away are not recorded.
    void TearDown() override { gTrace = nullptr; }
    // Returns a copy and empties the trace. Calling it without using the result is how the tests
    // throw away setup events before the part they measure.
    std::vector<std::string> take() {
        auto t = trace;
        trace.clear();
        return t;
    }
    std::vector<std::string> trace;
    World world;
    const float dt = 1.0f / 60.0f;
};

TEST_F(Lifecycle, AwakeAtOnceStartNextFrameThenUpdates) {
    world.create("A").addComponent<Probe>("A");
    // Awake has already run inside addComponent, before any step; Start waits for the first frame.
    EXPECT_EQ(take(), (std::vector<std::string>{"Awake:A"}));
    world.step(dt);
    EXPECT_EQ(take(), (std::vector<std::string>{"Start:A", "Update:A", "LateUpdate:A"}));
    world.step(dt);
    EXPECT_EQ(take(), (std::vector<std::string>{"Update:A", "LateUpdate:A"}));
}

TEST_F(Lifecycle, InactiveObjectWakesWhenShownAndSkipsUpdates) {
    GameObject& parent = world.create("P");
    parent.setActive(false);
    GameObject& child = world.create("C", &parent.transform());
    // The probe is added under a hidden parent, so not even Awake runs, although the child's own
    // flag was never switched off.
    child.addComponent<Probe>("C");
    world.step(dt);
    EXPECT_TRUE(take().empty());
    parent.setActive(true);
    // Showing the parent runs the overdue Awake inside setActive itself, while Start still waits
    // for the next step.
    EXPECT_EQ(take(), (std::vector<std::string>{"Awake:C"}));
    world.step(dt);
    EXPECT_EQ(take(), (std::vector<std::string>{"Start:C", "Update:C", "LateUpdate:C"}));
}

// The frame loop passes by components it found hidden or disabled; each way
// of showing one again brings its updates back from the next frame on.
TEST_F(Lifecycle, AComponentPassedByWhileHiddenComesBackHoweverItIsShown) {
    struct Case {
        const char* what;
        // Both actions take the object, a hidden parent and the probe, so that one loop can drive
        // every case; a case ignores the arguments it does not need.
        std::function<void(GameObject&o, GameObject&hiddenParent, Probe&p)> hide, show;
    };
    const Case cases[] = {
        {"its object shown", [](GameObject& o, GameObject&, Probe&) { o.setActive(false); },
         [](GameObject& o, GameObject&, Probe&) { o.setActive(true); }},
        {"its parent shown", [](GameObject& o, GameObject& h, Probe&) { o.transform().setParent(&h.transform()); },
         [](GameObject&, GameObject& h, Probe&) { h.setActive(true); }},
        {"moved from a hidden parent to the top",
         [](GameObject& o, GameObject& h, Probe&) { o.transform().setParent(&h.transform()); },
         [](GameObject& o, GameObject&, Probe&) { o.transform().setParent(nullptr); }},
        {"enabled again", [](GameObject&, GameObject&, Probe& p) { p.setEnabled(false); },
         [](GameObject&, GameObject&, Probe& p) { p.setEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& hidden = world.create("Hidden");
        hidden.setActive(false);
        GameObject& o = world.create("X");
        Probe& p = o.addComponent<Probe>("X");
        // Gets Awake and Start out of the way while the object is visible. After the show, the
        // trace must then hold only Update and LateUpdate, which also proves that nothing starts
        // twice.
        world.step(dt);
        c.hide(o, hidden, p);
        take();
        // Several frames, so that the loop has really passed the component by before it is shown
        // again.
        for (int i = 0; i < 3; ++i) world.step(dt);
        EXPECT_TRUE(take().empty());
        c.show(o, hidden, p);
        world.step(dt);
        EXPECT_EQ(take(), (std::vector<std::string>{"Update:X", "LateUpdate:X"}));
        world.destroy(o);
        world.destroy(hidden);
        // Destruction is deferred to the end of a frame, so one more step is needed before the
        // next case; the take() after it drops the Destroy:X entry.
        world.step(dt);
        take();
    }
}

// Shown by an Update earlier in the same frame, a component updates in that frame.
TEST_F(Lifecycle, AComponentShownByAnEarlierUpdateUpdatesInThatFrame) {
    struct Shower : engine::Component {
        GameObject* target = nullptr;
        bool armed = false;
        void Update() override {
            // Shows the target once per arming; the flag is cleared afterwards so later frames
            // leave the target alone.
            if (armed) target->setActive(true);
            armed = false;
        }
    };
    // Must be created before B: updates run in creation order, and only an earlier Update can
    // bring B back within the same frame.
    Shower& shower = world.create("S").addComponent<Shower>();
    GameObject& b = world.create("B");
    b.addComponent<Probe>("B");
    shower.target = &b;
    world.step(dt);
    b.setActive(false);
    // A full frame with B hidden, so the loop has already skipped it when the armed frame begins.
    world.step(dt);
    take();
    shower.armed = true;
    world.step(dt);
    EXPECT_EQ(take(), (std::vector<std::string>{"Update:B", "LateUpdate:B"}));
}

TEST_F(Lifecycle, TemplateWakesOnceWhole) {
    // Awake is held back until the build function has returned. With the immediate Awake of a
    // plain addComponent, the root would wake before its child existed.
    engine::Prefab prefab{"T", [](GameObject& root) {
                              root.addComponent<Probe>("root");
                              // A child made after the root's component: Awake of the root
                              // must still see it.
                              root.world().create("child", &root.transform()).addComponent<Probe>("child");
                          }};
    GameObject& o = world.instantiate(prefab);
    // Parent before child, and one Awake each.
    EXPECT_EQ(take(), (std::vector<std::string>{"Awake:root", "Awake:child"}));
    EXPECT_EQ(o.name(), "T");
    EXPECT_NE(o.transform().find("child"), nullptr);
}

TEST_F(Lifecycle, DestroyIsDeferredAndHandlesGoAbsent) {
    GameObject& a = world.create("A");
    a.addComponent<Probe>("A");
    GameObject& b = world.create("B");
    Probe& pb = b.addComponent<Probe>("B");
    // Handles to the object and to its component are taken separately, because both must go absent
    // when the object is destroyed.
    engine::Ref<GameObject> ra(a), rb(b);
    engine::Ref<Probe> rpb(pb);
    take();
    world.step(dt);
    take();

    world.destroy(b);
    EXPECT_TRUE(rb);  // still there until the end of the frame
    world.step(dt);
    EXPECT_FALSE(rb);
    EXPECT_FALSE(rpb);
    EXPECT_TRUE(ra);
    auto t = take();
    // Only the presence of the entry matters here; its place after the frame's updates is checked
    // in the update order test.
    EXPECT_NE(std::find(t.begin(), t.end(), "Destroy:B"), t.end());
    // A new object may reuse the slot; the old handle still misses.
    world.create("C");
    EXPECT_FALSE(rb);
    EXPECT_EQ(world.find("B"), nullptr);
}

// Starts, and has no Update of its own: the frame stops looking at it once started.
struct StartOnly : engine::Component {
    std::string id;
    explicit StartOnly(std::string i) : id(std::move(i)) {}
    // Not derived from Probe, so its Awake leaves no entry: the traces below show Start:S but no
    // Awake:S.
    void Start() override {
        if (gTrace) gTrace->push_back("Start:" + id);
    }
};

// Makes a probe on its first Update: the new one starts next frame, not in this one's loop.
struct Maker : Probe {
    using Probe::Probe;
    bool made = false;
    void Update() override {
        // Notes its own update first, which puts Update:C ahead of Awake:M in the trace.
        Probe::Update();
        // Adds a component while the update loop is running. Awake:M therefore appears between the
        // updates and the late updates, and M gets neither of those in this frame.
        if (!made) world().create("Made").addComponent<Probe>("M");
        made = true;
    }
};

TEST_F(Lifecycle, UpdateOrderSurvivesPackingRestartsAndComponentsMadeMidFrame) {
    world.create("A").addComponent<Probe>("A");
    GameObject& b = world.create("B");
    b.addComponent<Probe>("B");
    GameObject& s = world.create("S");
    s.addComponent<StartOnly>("S");
    world.create("C").addComponent<Maker>("C");
    world.step(dt);
    using Trace = std::vector<std::string>;
    // All Starts come before the first Update, each group in creation order. S sits between B and
    // C among the Starts and is absent from the updates.
    EXPECT_EQ(take(), (Trace{"Awake:A", "Awake:B", "Awake:C", "Start:A", "Start:B", "Start:S", "Start:C", "Update:A",
                             "Update:B", "Update:C", "Awake:M", "LateUpdate:A", "LateUpdate:B", "LateUpdate:C"}));
    world.destroy(b);  // its entry is packed away at the end of the frame
    world.step(dt);
    // B was marked for destruction before this frame and still gets its Update and LateUpdate;
    // Destroy:B comes last.
    EXPECT_EQ(take(), (Trace{"Start:M", "Update:A", "Update:B", "Update:C", "Update:M", "LateUpdate:A", "LateUpdate:B",
                             "LateUpdate:C", "LateUpdate:M", "Destroy:B"}));
    // Shown again under a new parent: nothing starts twice; a new one joins the end.
    s.setActive(false);
    s.setActive(true);
    world.create("D").addComponent<Probe>("D");
    world.step(dt);
    EXPECT_EQ(take(), (Trace{"Awake:D", "Start:D", "Update:A", "Update:C", "Update:M", "Update:D", "LateUpdate:A",
                             "LateUpdate:C", "LateUpdate:M", "LateUpdate:D"}));
    // A second frame without changes shows that the order holds after the packing: B's gap is
    // closed, M keeps its place and D stays last.
    world.step(dt);
    EXPECT_EQ(take(), (Trace{"Update:A", "Update:C", "Update:M", "Update:D", "LateUpdate:A", "LateUpdate:C",
                             "LateUpdate:M", "LateUpdate:D"}));
}

TEST_F(Lifecycle, DelayedDestroyHappensAtItsTime) {
    GameObject& a = world.create("A");
    engine::Ref<GameObject> ra(a);
    world.destroy(a, 0.5f);
    // 29 frames of 1/60 s make about 0.483 s, still short of the 0.5 s delay; the thirtieth
    // reaches it.
    for (int i = 0; i < 29; ++i) world.step(dt);
    EXPECT_TRUE(ra);
    world.step(dt);  // t = 0.5
    EXPECT_FALSE(ra);
}

TEST_F(Lifecycle, PauseAndQuitReachEveryActiveComponent) {
    world.create("A").addComponent<Probe>("A");
    world.step(dt);
    take();
    world.pause(true);
    world.pause(false);
    // Both calls reach the probe directly, with no step in between.
    EXPECT_EQ(take(), (std::vector<std::string>{"Pause1:A", "Pause0:A"}));
    world.quit();
    // Quitting does not wait for a frame either: the quit callback comes first, then destruction,
    // and no object remains.
    EXPECT_EQ(take(), (std::vector<std::string>{"Quit:A", "Destroy:A"}));
    EXPECT_TRUE(world.objects().empty());
}

TEST_F(Lifecycle, ParentDestroyTakesChildrenAndTeardownLeavesNothing) {
    // The fixture's own world exists already, so the count is compared with this baseline and not
    // with zero.
    const std::size_t before = engine::Object::liveCount();
    {
        World w;
        GameObject& p = w.create("P");
        GameObject& c = w.create("C", &p.transform());
        c.addComponent<Probe>("C");
        engine::Ref<GameObject> rc(c);
        w.destroy(p);
        w.step(dt);
        EXPECT_FALSE(rc);
        // Left alive on purpose, so that the World's destructor has something to clean up at the
        // end of the block.
        w.create("left").addComponent<Probe>("left");
    }
    EXPECT_EQ(engine::Object::liveCount(), before);
}

TEST(Find, ByNameByPathAndByTagOnlyActive) {
    World w;
    GameObject& canvas = w.create("Canvas");
    GameObject& panel = w.create("Game森林", &canvas.transform());
    GameObject& stick = w.create("Fixed Joystick", &panel.transform());
    stick.setTag("Ui");
    EXPECT_EQ(w.find("Canvas/Game森林/Fixed Joystick"), &stick);
    EXPECT_EQ(w.find("Fixed Joystick"), &stick);
    EXPECT_EQ(w.findWithTag("Ui"), &stick);
    // A path given to a transform starts below it, so the canvas's own name is left out, unlike in
    // the world lookup.
    EXPECT_EQ(canvas.transform().find("Game森林/Fixed Joystick"), &stick.transform());
    panel.setActive(false);
    // The joystick's own flag is still on; a hidden parent is enough to take it out of world
    // lookups by path and by name.
    EXPECT_EQ(w.find("Canvas/Game森林/Fixed Joystick"), nullptr);
    EXPECT_EQ(w.find("Fixed Joystick"), nullptr);
    // Walking the children still reaches a hidden object.
    EXPECT_EQ(canvas.transform().child(0), &panel.transform());
}

// The active-in-hierarchy flag is kept, not walked: every way of changing a
// parent's flag or the parent itself must reach the whole branch below.
TEST(ActiveInHierarchy, FollowsFlagsAndParentsDownTheBranch) {
    World w;
    GameObject& a = w.create("A");
    GameObject& b = w.create("B", &a.transform());
    GameObject& c = w.create("C", &b.transform());
    GameObject& other = w.create("Other");
    // One change and the flags expected right after it. The steps build on each other, so their
    // order cannot be changed freely: showing the root gives true, false, false only because the
    // middle was hidden one step earlier.
    struct Step {
        const char* what;
        std::function<void()> act;
        bool a, b, c;
    };
    const std::vector<Step> steps = {
        {"hide the root", [&] { a.setActive(false); }, false, false, false},
        {"hide the middle under a hidden root", [&] { b.setActive(false); }, false, false, false},
        {"show the root: the middle stays hidden", [&] { a.setActive(true); }, true, false, false},
        {"show the middle", [&] { b.setActive(true); }, true, true, true},
        {"move the middle under a hidden object",
         [&] {
             other.setActive(false);
             b.transform().setParent(&other.transform(), false);
         },
         true, false, false},
        {"show that object", [&] { other.setActive(true); }, true, true, true},
        {"hide the leaf, then take its branch to the root",
         [&] {
             c.setActive(false);
             b.transform().setParent(nullptr, false);
         },
         true, true, false},
        {"a hidden leaf moved under a shown parent stays hidden",
         [&] { c.transform().setParent(&a.transform(), false); }, true, true, false},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(a.activeInHierarchy(), s.a) << s.what;
        EXPECT_EQ(b.activeInHierarchy(), s.b) << s.what;
        EXPECT_EQ(c.activeInHierarchy(), s.c) << s.what;
    }
}

// Components found by a base class that is not final, across several types
// met in turn and a base that does not sit at the start of the object.
struct Base : engine::Component {
    virtual int id() const = 0;
};
struct First : Base {
    int id() const override { return 1; }
};
// Not a component. Its virtual destructor and its field take up room, so as the first base of
// Second it pushes the Base part away from the start of the object.
struct Mixin {
    virtual ~Mixin() = default;
    int padding = 7;
};
struct Second : Mixin, Base {
    int id() const override { return 2; }
};
// Never matches Base, so it tests that a lookup skips it and that a "no" is remembered correctly
// too.
struct Plain : engine::Component {};

TEST(ComponentLookup, ByABaseClassAcrossTypesAndOffsets) {
    World w;
    GameObject& o = w.create("O");
    o.addComponent<Plain>();
    First& first = o.addComponent<First>();
    Second& second = o.addComponent<Second>();
    // Asked many times, so the second and later answers come from what was remembered.
    for (int round = 0; round < 3; ++round) {
        const std::vector<Base*> all = o.getComponents<Base>();
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[0], static_cast<Base*>(&first));
        // The cast gives the address of the Base part inside Second. Reusing the offset that fits
        // First would yield a wrong pointer, and the virtual id() call below would go through it.
        EXPECT_EQ(all[1], static_cast<Base*>(&second));
        EXPECT_EQ(all[1]->id(), 2);
        EXPECT_EQ(o.getComponent<Mixin>(), static_cast<Mixin*>(&second));
        EXPECT_EQ(w.create("Empty").addComponent<Plain>().gameObject().getComponent<Base>(), nullptr);
    }
}

TEST(TransformTest, ReparentKeepsWorldPlace) {
    World w;
    GameObject& a = w.create("A");
    a.transform().setPosition({10, 0, 0});
    a.transform().setEulerAngles({0, 90, 0});
    GameObject& b = w.create("B");
    b.transform().setPosition({1, 2, 3});
    b.transform().setParent(&a.transform(), true);
    // The parent is moved by 10 and turned by 90 degrees, so the local position has to become
    // about (-3, 2, -9) for the world position to stay (1, 2, 3).
    EXPECT_NEAR(glm::distance(b.transform().position(), glm::vec3(1, 2, 3)), 0.0f, 1e-4f);
    b.transform().setParent(nullptr, true);
    EXPECT_NEAR(glm::distance(b.transform().position(), glm::vec3(1, 2, 3)), 0.0f, 1e-4f);
}

TEST(TransformTest, ReparentLoopIsRefusedAndLogged) {
    World w;
    GameObject& a = w.create("A");
    GameObject& b = w.create("B", &a.transform());
    GameObject& c = w.create("C", &b.transform());
    // Onto itself and onto a descendant: each would make a loop.
    for (GameObject* target : {&a, &c}) {
        // Cleared for each target, so the count of one below belongs to this attempt alone.
        w.log().clear();
        a.transform().setParent(&target->transform());
        EXPECT_EQ(a.transform().parent(), nullptr) << target->name();
        EXPECT_EQ(w.log().count("cannot be parented to \"" + target->name() + "\""), 1u) << target->name();
    }
    // The refused calls must leave the existing chain below A as it was.
    EXPECT_EQ(c.transform().parent(), &b.transform());
}

TEST(TransformTest, EulerRoundTripAndForward) {
    World w;
    GameObject& a = w.create("A");
    a.transform().setEulerAngles({0, 90, 0});
    EXPECT_NEAR(a.transform().forward().x, 1.0f, 1e-5f);
    a.transform().setLocalEulerAngles({10, 20, 30});
    const glm::vec3 e = a.transform().localEulerAngles();
    EXPECT_NEAR(e.x, 10, 1e-3);
    EXPECT_NEAR(e.y, 20, 1e-3);
    EXPECT_NEAR(e.z, 30, 1e-3);
    a.transform().setLocalEulerAngles({0, 0, 0});
    a.transform().rotate({0, 0, -90});
    // Turning by -90 reads back as 270, so comparisons with negative angles would fail here.
    EXPECT_NEAR(a.transform().localEulerAngles().z, 270, 1e-3);
    a.transform().lookAt({0, 0, -5});
    EXPECT_NEAR(a.transform().forward().z, -1.0f, 1e-5f);
}

}  // namespace
