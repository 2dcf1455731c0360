// State behaviours: the order of enter, update and exit across transitions,
// with events in between; instances per Animator; a hold-still behaviour
// over a state of three frames; pairing of entries and exits.
#include "AnimFixture.h"

namespace animtest {
namespace {

using Behaviours = AnimTest;

std::shared_ptr<AnimatorController> idleAttack(Trace* trace) {
    auto c = std::make_shared<AnimatorController>("Hero");
    c->addTrigger("Attack");
    c->addState("Idle", clip("Idle", 1.0f, true)).addBehaviour<Recorder>(trace);
    c->addState("Attack", clip("Attack", 0.25f, false, {{0.0f, "Swing"}})).addBehaviour<Recorder>(trace);
    c->addTransition("Idle", "Attack").ifTrigger("Attack");
    c->addTransition("Attack", "Idle").afterExitTime(1.0f);
    return c;
}

TEST_F(Behaviours, EnterUpdateExitAcrossTransitionsWithEventsBetween) {
    GameObject& o = world.create("Hero");
    o.addComponent<Receiver>(&trace, std::vector<std::string>{"Swing"});
    Animator& a = o.addComponent<Animator>(idleAttack(&trace));
    step();
    EXPECT_EQ(take(), (Trace{"Enter:Idle", "Update:Idle"}));
    a.setTrigger("Attack");
    step();
    // Transition first, then time and events, then the update.
    EXPECT_EQ(take(), (Trace{"Exit:Idle", "Enter:Attack", "Swing", "Update:Attack"}));
    step();
    EXPECT_EQ(take(), (Trace{"Update:Attack"}));
    step();
    EXPECT_EQ(take(), (Trace{"Exit:Attack", "Enter:Idle", "Update:Idle"}));
}

struct Counting : engine::StateMachineBehaviour {
    Trace* trace;
    int updates = 0;
    explicit Counting(Trace* t) : trace(t) {}
    void OnStateUpdate(Animator& a, const AnimatorStateInfo&) override {
        trace->push_back(a.gameObject().name() + std::to_string(++updates));
    }
};

TEST_F(Behaviours, EachAnimatorHasItsOwnInstances) {
    auto c = std::make_shared<AnimatorController>("C");
    c->addState("Idle", clip("Idle", 1.0f, true)).addBehaviour<Counting>(&trace);
    animated(c, "A");
    animated(c, "B");
    step(2);
    EXPECT_EQ(take(), (Trace{"A1", "B1", "A2", "B2"}));
}

// Stands in for the navigation agent and the controller fields a hold-still behaviour changes.
struct Mover : engine::Component {
    bool stopped = false;
    bool autoAttack = true;
    int target = 0;
};

struct HoldStill : engine::StateMachineBehaviour {
    static void hold(Animator& a) {
        Mover* m = a.gameObject().getComponent<Mover>();
        m->stopped = true;
        m->autoAttack = false;
        m->target = 0;
    }
    void OnStateEnter(Animator& a, const AnimatorStateInfo&) override { hold(a); }
    void OnStateUpdate(Animator& a, const AnimatorStateInfo&) override { hold(a); }
    void OnStateExit(Animator& a, const AnimatorStateInfo&) override {
        Mover* m = a.gameObject().getComponent<Mover>();
        m->stopped = false;
        m->autoAttack = true;
    }
};

TEST_F(Behaviours, HoldStillForEveryFrameOfAThreeFrameState) {
    auto c = std::make_shared<AnimatorController>("Hero");
    c->addTrigger("Hit");
    c->addState("Idle", clip("Idle", 1.0f, true));
    c->addState("Hit", clip("Hit", 3 * kDt, false)).addBehaviour<HoldStill>();
    c->addAnyStateTransition("Hit").ifTrigger("Hit");
    c->addTransition("Hit", "Idle").afterExitTime(1.0f);
    GameObject& o = world.create("Hero");
    Mover& m = o.addComponent<Mover>();
    Animator& a = o.addComponent<Animator>(c);
    step();
    a.setTrigger("Hit");
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        step();
        EXPECT_EQ(a.currentStateName(), "Hit");
        EXPECT_TRUE(m.stopped);
        EXPECT_FALSE(m.autoAttack);
        EXPECT_EQ(m.target, 0);
        // A command between frames: walk and engage.
        m.stopped = false;
        m.target = 7;
    }
    step();
    EXPECT_EQ(a.currentStateName(), "Idle");
    EXPECT_FALSE(m.stopped);
    EXPECT_TRUE(m.autoAttack);
    EXPECT_EQ(m.target, 7);  // the exit resumes but does not clear again
}

struct DisableOnExit : engine::StateMachineBehaviour {
    void OnStateExit(Animator& a, const AnimatorStateInfo&) override { a.setEnabled(false); }
};

TEST_F(Behaviours, AnEntryCutShortIsCompletedNextTime) {
    // Disable the Animator halfway through a transition: after Idle's exit, before Attack's entry.
    auto d = std::make_shared<AnimatorController>("Hero2");
    d->addTrigger("Attack");
    d->addState("Idle", clip("Idle", 1.0f, true)).addBehaviour<Recorder>(&trace).addBehaviour<DisableOnExit>();
    d->addState("Attack", clip("Attack", 0.25f, false)).addBehaviour<Recorder>(&trace);
    d->addTransition("Idle", "Attack").ifTrigger("Attack");
    Animator& a = animated(d);
    step();
    a.setTrigger("Attack");
    step();
    EXPECT_EQ(take(), (Trace{"Enter:Idle", "Update:Idle", "Exit:Idle"}));
    EXPECT_EQ(a.currentStateName(), "Attack");
    step(2);
    EXPECT_TRUE(take().empty());
    a.setEnabled(true);
    step();
    EXPECT_EQ(take(), (Trace{"Enter:Attack", "Update:Attack"}));
}

TEST_F(Behaviours, ChangingTheControllerLeavesTheCurrentState) {
    Animator& a = animated(idleAttack(&trace));
    step();
    take();
    auto other = std::make_shared<AnimatorController>("Other");
    other->addFloat("Speed", 2.0f);
    other->addState("Stand", clip("Stand", 1.0f, true)).addBehaviour<Recorder>(&trace);
    a.setController(other);
    EXPECT_EQ(take(), (Trace{"Exit:Idle"}));
    EXPECT_EQ(a.currentStateName(), "Stand");
    EXPECT_FLOAT_EQ(a.getFloat("Speed"), 2.0f);
    step();
    EXPECT_EQ(take(), (Trace{"Enter:Stand", "Update:Stand"}));
}

// A behaviour that swaps the controller while being told of an exit.
struct SwapOnExit : engine::StateMachineBehaviour {
    std::shared_ptr<const AnimatorController> next;
    explicit SwapOnExit(std::shared_ptr<const AnimatorController> n) : next(std::move(n)) {}
    void OnStateExit(Animator& a, const AnimatorStateInfo&) override { a.setController(next); }
};

TEST_F(Behaviours, ControllerSetByACallbackAppliesOnceTheCallbacksAreDone) {
    auto last = std::make_shared<AnimatorController>("Last");
    last->addState("Stand", clip("Stand", 1.0f, true)).addBehaviour<Recorder>(&trace);
    auto first = std::make_shared<AnimatorController>("First");
    first->addTrigger("Go");
    first->addState("Idle", clip("Idle", 1.0f, true)).addBehaviour<SwapOnExit>(last).addBehaviour<Recorder>(&trace);
    first->addState("Run", clip("Run", 1.0f, true)).addBehaviour<Recorder>(&trace);
    first->addTransition("Idle", "Run").ifTrigger("Go");

    // From a transition inside the evaluation: the frame completes, then the
    // swap leaves the state just entered.
    Animator& a = animated(first, "A");
    step();
    a.setTrigger("Go");
    step();
    EXPECT_EQ(take(), (Trace{"Enter:Idle", "Update:Idle", "Exit:Idle", "Enter:Run", "Update:Run", "Exit:Run"}));
    EXPECT_EQ(a.controller(), last);

    // From setController's own exit callbacks: the one set by the callback wins.
    Animator& b = animated(first, "B");
    step();
    take();
    b.setController(first);
    EXPECT_EQ(take(), (Trace{"Exit:Idle"}));
    EXPECT_EQ(b.controller(), last);
    step();
    EXPECT_EQ(take(), (Trace{"Update:Stand", "Enter:Stand", "Update:Stand"}));
}

}  // namespace
}  // namespace animtest
