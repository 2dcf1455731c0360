// Clip events: exactly once each time playback passes them (loops, large
// steps, zero steps), dispatched by name to the object's components, and
// safe when the operation destroys what the Animator is working on.
#include <algorithm>

#include "AnimFixture.h"

namespace animtest {
namespace {

using engine::AnimationEvent;

using Events = AnimTest;

// Plays short clips with timed events in a stepped world and compares what the receivers wrote to
// a trace with the passes worked out by hand. The first tests check how often and in what order
// events fire, including under a step cap and during a crossfade. The later ones let an event or a
// behaviour destroy a component, the object, the Animator or the whole scene during the step, and
// check that nothing further reaches what is gone. Tests that loop over variants build a new world
// for each, so playback starts from zero.
TEST_F(Events, FireOncePerPass) {
    struct Case {
        const char* what;
        float length;
        bool loop;
        std::vector<float> times;  // event i is named "e<i>"
        float dt;
        int frames;
        std::vector<long> expected;
    };
    // Expected counts follow from frames times dt. At 60 fps, 180 frames make 3 s, so 0.25 is
    // passed at 0.25, 1.25 and 2.25. With 16 frames of 1/8 s, an event at 0 fires at 0, 1 and 2 s,
    // but one at the loop's end fires at 1 and 2 s. Two steps of 2.5 s pass 0.5 five times, up to
    // 4.5 s. Zero steps still enter the state, so the event at 0 fires once and the one at 0.5
    // does not.
    const std::vector<Case> cases = {
        {"clip without loop", 1.0f, false, {0.5f}, kDt, 40, {1}},
        {"loop at 60 fps", 1.0f, true, {0.25f}, 1.0f / 60.0f, 180, {3}},
        {"start of a loop: at entry and every wrap", 1.0f, true, {0.0f}, kDt, 16, {3}},
        {"end of a loop", 1.0f, true, {1.0f}, kDt, 16, {2}},
        {"steps over several loops", 1.0f, true, {0.5f}, 2.5f, 2, {5}},
        {"step far past a clip without loop", 1.0f, false, {0.3f, 0.9f}, 5.0f, 3, {1, 1}},
        {"zero steps", 1.0f, true, {0.0f, 0.5f}, 0.0f, 5, {1, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<AnimationEvent> events;
        std::vector<std::string> names;
        for (std::size_t i = 0; i < k.times.size(); ++i) {
            names.push_back("e" + std::to_string(i));
            events.push_back({k.times[i], names.back()});
        }
        auto c = std::make_shared<AnimatorController>("C");
        c->addState("S", clip("S", k.length, k.loop, events));
        World w;
        Trace t;
        GameObject& o = w.create("X");
        o.addComponent<Receiver>(&t, names);
        o.addComponent<Animator>(c);
        for (int f = 0; f < k.frames; ++f) w.step(k.dt);
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(std::count(t.begin(), t.end(), names[i]), k.expected[i]) << names[i];
    }
}

TEST_F(Events, LargeStepFiresInPlaybackOrder) {
    auto c = std::make_shared<AnimatorController>("C");
    // Listed with the later event first, so the expected order must come from the event times. A 2
    // s step passes 0.2, 0.6, 1.2 and 1.6.
    c->addState("Walk", clip("Walk", 1.0f, true, {{0.6f, "Right"}, {0.2f, "Left"}}));
    GameObject& o = world.create("X");
    o.addComponent<Receiver>(&trace, std::vector<std::string>{"Left", "Right"});
    o.addComponent<Animator>(c);
    step(1, 2.0f);
    EXPECT_EQ(take(), (Trace{"Left", "Right", "Left", "Right"}));
}

TEST_F(Events, HugeStepIsCappedAndWarnsOnce) {
    auto c = std::make_shared<AnimatorController>("C");
    c->addState("Buzz", clip("Buzz", 0.01f, true, {{0.0f, "Tick"}}));
    GameObject& o = world.create("X");
    o.addComponent<Receiver>(&trace, std::vector<std::string>{"Tick"});
    o.addComponent<Animator>(c);
    step(2, 10.0f);  // 1000 loops per frame
    // Both frames reach the cap, and the entry event at time 0 counts towards the first frame's
    // share, or the total would be one higher. The warning still appears once for the two frames.
    EXPECT_EQ(take().size(), 2u * Animator::kMaxLoopsPerStep);
    EXPECT_EQ(world.log().count("spans more than"), 1u);
}

TEST_F(Events, CallEveryComponentThatAnswersAndWarnOnceWhenNoneDoes) {
    auto c = std::make_shared<AnimatorController>("C");
    c->addState("Attack", clip("Attack", 0.5f, true, {{0.25f, "动画事件_Attack"}, {0.3f, "动画事件_Missing"}}));
    GameObject& o = world.create("Hero");
    Trace other;
    o.addComponent<Receiver>(&trace, std::vector<std::string>{"动画事件_Attack"});
    o.addComponent<Animator>(c);
    // Added after the Animator and with its own trace, to show that dispatch neither stops at the
    // first component that answers nor depends on being added before the Animator.
    o.addComponent<Receiver>(&other, std::vector<std::string>{"动画事件_Attack"});
    step(8);  // 1 s: two passes
    EXPECT_EQ(take(), (Trace{"动画事件_Attack", "动画事件_Attack"}));
    EXPECT_EQ(other.size(), 2u);
    // The unanswered event is raised at 0.3 and again at 0.8 s, yet logged once.
    EXPECT_EQ(world.log().count("no component answers event \"动画事件_Missing\""), 1u);
}

TEST_F(Events, FadingOutClipKeepsRaisingItsEvents) {
    auto c = std::make_shared<AnimatorController>("C");
    c->addTrigger("Go");
    c->addState("A", clip("A", 1.0f, true, {{0.9f, "Tail"}}));
    c->addState("B", clip("B", 1.0f, true));
    c->addTransition("A", "B").ifTrigger("Go").crossfade(0.5f);
    GameObject& o = world.create("X");
    o.addComponent<Receiver>(&trace, std::vector<std::string>{"Tail"});
    Animator& a = o.addComponent<Animator>(c);
    step(4);  // A at 0.5
    a.setTrigger("Go");
    // Four frames of 1/8 s are exactly the 0.5 fade, so A passes 0.9 while fading and the
    // transition is over by the last frame. In the 16 frames after it, a clip still playing would
    // have raised Tail twice more.
    step(4);  // A fades out from 0.5 to 1.0
    EXPECT_EQ(take(), (Trace{"Tail"}));
    EXPECT_FALSE(a.isInTransition());
    step(16);
    EXPECT_TRUE(take().empty());
}

// ---- operations that destroy things while the Animator is dispatching

struct Victim : engine::Component {
    Trace* trace;
    explicit Victim(Trace* t) : trace(t) {}
    void Awake() override {
        registerOperation("Hit", [this] { trace->push_back("victim"); });
    }
};

struct Killer : engine::Component {
    // Receives the Killer itself, so a test can reach the world and the object to destroy without
    // capturing them.
    std::function<void(Killer&)> act;
    explicit Killer(std::function<void(Killer&)> a) : act(std::move(a)) {}
    void Awake() override {
        registerOperation("Hit", [this] { act(*this); });
    }
};

TEST_F(Events, ComponentDestroyedByAnEarlierReceiverIsNotCalled) {
    auto c = std::make_shared<AnimatorController>("C");
    c->addState("S", clip("S", 0.5f, true, {{0.0f, "Hit"}}));
    GameObject& o = world.create("X");
    engine::Ref<Victim> victim;
    o.addComponent<Killer>([&](Killer& k) {
        // The clip loops at 0.5 s, so Hit comes again within the six frames (0.75 s). By then the
        // reference is empty and the callback does nothing.
        if (Victim* v = victim.get()) k.world().destroy(*v);
    });
    // Added after the Killer, so its turn for the same event comes second; the other way round it
    // would be called before being destroyed.
    victim = &o.addComponent<Victim>(&trace);
    o.addComponent<Animator>(c);
    step(6);
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(victim);
    EXPECT_NE(o.getComponent<Animator>(), nullptr);
}

TEST_F(Events, ObjectDestroyedByAnEventStopsTheRest) {
    for (bool wholeObject : {true, false}) {
        SCOPED_TRACE(wholeObject ? "object" : "animator");
        auto c = std::make_shared<AnimatorController>("C");
        c->addState("Die", clip("Die", 1.0f, false, {{0.1f, "Hit"}, {0.2f, "After"}})).addBehaviour<Recorder>(&trace);
        World w;
        GameObject& o = w.create("X");
        o.addComponent<Killer>([wholeObject](Killer& k) {
            if (wholeObject) k.world().destroy(k.gameObject());
            else k.world().destroy(*k.gameObject().getComponent<Animator>());
        });
        o.addComponent<Receiver>(&trace, std::vector<std::string>{"After"});
        o.addComponent<Animator>(c);
        // Taken before the step, because the plain reference o must not be used once the object
        // may be gone.
        engine::Ref<GameObject> ref(o);
        w.step(0.5f);  // one step over both events
        // The entry is recorded before any event is raised. After the Hit at 0.1 there is no
        // After, no update and no exit, whether the object or just its Animator was destroyed.
        EXPECT_EQ(take(), (Trace{"Enter:Die"}));
        EXPECT_EQ(bool(ref), !wholeObject);
        w.step(0.5f);
        EXPECT_TRUE(take().empty());
    }
}

TEST_F(Events, SceneSwitchedAtOnceInsideAnEventOrABehaviour) {
    struct Switcher : engine::StateMachineBehaviour {
        // The behaviour belongs to the Animator whose scene it is replacing, so the Animator's
        // step goes on after its own object has been removed.
        void OnStateUpdate(Animator& a, const AnimatorStateInfo&) override { a.world().loadSceneNow("Town"); }
    };
    for (bool fromBehaviour : {false, true}) {
        SCOPED_TRACE(fromBehaviour ? "behaviour" : "event");
        auto c = std::make_shared<AnimatorController>("C");
        auto& s = c->addState("S", clip("S", 1.0f, true, {{0.0f, "Hit"}, {0.05f, "After"}}));
        if (fromBehaviour) s.addBehaviour<Switcher>();
        Trace t;
        World w;
        w.registerScene("Battle", [&](World& world) {
            GameObject& hero = world.create("Hero");
            if (!fromBehaviour) {
                hero.addComponent<Killer>([](Killer& k) { k.world().loadSceneNow("Town"); });
                hero.addComponent<Receiver>(&t, std::vector<std::string>{"After"});
            }
            hero.addComponent<Animator>(c);
            // A further Animator in the same scene, which must not be stepped either once the
            // switch has removed it during the frame.
            world.create("Second").addComponent<Animator>(c);
        });
        w.registerScene("Town", [&](World& world) {
            GameObject& o = world.create("Townsman");
            o.addComponent<Receiver>(&t, std::vector<std::string>{"Hit", "After"});
            o.addComponent<Animator>(c);
        });
        w.loadSceneNow("Battle");
        w.step(kDt);
        EXPECT_EQ(w.find("Hero"), nullptr);
        ASSERT_NE(w.find("Townsman"), nullptr);
        // The hero's later event never ran; the townsman starts playing next frame.
        EXPECT_TRUE(t.empty());
        // The townsman shares the controller, so in the behaviour variant another step would load
        // Town again from his own update. In the event variant he has no Killer, and one step of
        // 0.125 s passes both 0 and 0.05.
        if (!fromBehaviour) {
            w.step(kDt);
            EXPECT_EQ(t, (Trace{"Hit", "After"}));
        }
    }
}

}  // namespace
}  // namespace animtest
