// Transitions: conditions of each kind, triggers consumed only by the
// transition that takes them, exit times, order of addition, any-state,
// crossfades and jumps.
#include "AnimFixture.h"

namespace animtest {
namespace {

using engine::AnimatorConditionMode;

using Transitions = AnimTest;

// A step tests the transitions first and advances the clip afterwards, so an exit time reached in
// one step is acted on in the next. With kDt at 0.125 s, the 0.5 s swing takes four steps to play
// and is left on the fifth.
TEST_F(Transitions, TriggerIsConsumedByTheTransitionThatTakesIt) {
    auto c = std::make_shared<AnimatorController>("Hero");
    c->addTrigger("Attack");
    c->addState("Idle", clip("Idle", 1.0f, true));
    c->addState("Attack", clip("Attack", 0.5f, false));
    c->addTransition("Idle", "Attack").ifTrigger("Attack");
    // This transition has no trigger condition, so taking it leaves a waiting "Attack" set.
    c->addTransition("Attack", "Idle").afterExitTime(1.0f);
    Animator& a = animated(c);

    step();
    EXPECT_EQ(a.currentStateName(), "Idle");
    a.setTrigger("Attack");
    step();
    EXPECT_EQ(a.currentStateName(), "Attack");
    EXPECT_FALSE(a.getBool("Attack"));

    // Set again during the swing: nothing leaving "Attack" uses it, so it
    // waits and starts the next swing as soon as the first is over.
    a.setTrigger("Attack");
    // The step that entered "Attack" already played 0.125 s, so three more bring the clip to its
    // end. The state has not changed yet because the exit test ran before the last advance.
    step(3);  // the whole 0.5 s clip played
    EXPECT_EQ(a.currentStateName(), "Attack");
    EXPECT_TRUE(a.getBool("Attack"));
    step();
    EXPECT_EQ(a.currentStateName(), "Idle");
    // Returning to "Idle" took up the whole previous step although the trigger was already set, so
    // the second swing starts one step later.
    step();
    EXPECT_EQ(a.currentStateName(), "Attack");
    EXPECT_FALSE(a.getBool("Attack"));
}

// A transition needs all its conditions at once. For three steps the trigger is set while "Armed"
// is false; if a failed attempt used the trigger up, the fourth step would have nothing left to
// fire on.
TEST_F(Transitions, TriggerStaysSetWhileTheOtherConditionsFail) {
    auto c = std::make_shared<AnimatorController>("Hero");
    c->addTrigger("Attack");
    c->addBool("Armed");
    c->addState("Idle", clip("Idle", 1.0f, true));
    c->addState("Attack", clip("Attack", 0.5f, false));
    c->addTransition("Idle", "Attack").ifTrigger("Attack").ifTrue("Armed");
    Animator& a = animated(c);
    a.setTrigger("Attack");
    step(3);
    EXPECT_EQ(a.currentStateName(), "Idle");
    EXPECT_TRUE(a.getBool("Attack"));
    a.setBool("Armed", true);
    step();
    EXPECT_EQ(a.currentStateName(), "Attack");
    EXPECT_FALSE(a.getBool("Attack"));
    EXPECT_TRUE(a.getBool("Armed"));  // bools are never consumed
}

// One condition per case; comparisons of floats are strict.
TEST_F(Transitions, ConditionKinds) {
    // Each row sets both parameters but tests one of them: speed against threshold for Greater and
    // Less, flag for True and False, where the threshold plays no part.
    struct Case {
        AnimatorConditionMode mode;
        float threshold;
        float speed;
        bool flag;
        bool taken;
    };
    const std::vector<Case> cases = {
        {AnimatorConditionMode::Greater, 0.1f, 0.2f, false, true},
        {AnimatorConditionMode::Greater, 0.1f, 0.1f, false, false},
        {AnimatorConditionMode::Greater, 0.1f, 0.0f, false, false},
        {AnimatorConditionMode::Less, 0.1f, 0.05f, false, true},
        {AnimatorConditionMode::Less, 0.1f, 0.1f, false, false},
        {AnimatorConditionMode::True, 0.0f, 0.0f, true, true},
        {AnimatorConditionMode::True, 0.0f, 0.0f, false, false},
        {AnimatorConditionMode::False, 0.0f, 0.0f, false, true},
        {AnimatorConditionMode::False, 0.0f, 0.0f, true, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& k = cases[i];
        SCOPED_TRACE("case " + std::to_string(i));
        auto c = std::make_shared<AnimatorController>("C");
        c->addFloat("Speed");
        c->addBool("Flag");
        c->addState("A", clip("A", 1.0f, true));
        c->addState("B", clip("B", 1.0f, true));
        // The condition must name a parameter of the kind its mode reads, so Greater and Less go
        // to the float and the other two to the bool.
        const bool onFloat = k.mode == AnimatorConditionMode::Greater || k.mode == AnimatorConditionMode::Less;
        c->addTransition("A", "B").when(onFloat ? "Speed" : "Flag", k.mode, k.threshold);
        // A world of its own keeps a row apart from the others. One step from the default state
        // "A" is enough to show whether the transition was taken.
        World w;
        Animator& a = w.create("X").addComponent<Animator>(c);
        a.setFloat("Speed", k.speed);
        a.setBool("Flag", k.flag);
        w.step(kDt);
        EXPECT_EQ(a.currentStateName(), k.taken ? "B" : "A");
    }
}

TEST_F(Transitions, FirstAddedWinsAnyStateIncluded) {
    // anyFirst puts the any-state transition before or after the one from "Idle" to "Walk". Both
    // conditions hold on the first step, so the order of the two calls alone decides which state
    // is entered.
    struct Case {
        bool anyFirst;
        const char* expected;
    };
    for (const Case& k : {Case{false, "Walk"}, Case{true, "Death"}}) {
        SCOPED_TRACE(k.expected);
        auto c = std::make_shared<AnimatorController>("C");
        c->addFloat("Speed");
        c->addBool("Death");
        c->addState("Idle", clip("Idle", 1.0f, true));
        c->addState("Walk", clip("Walk", 1.0f, true));
        c->addState("Death", clip("Death", 1.0f, false));
        if (k.anyFirst) c->addAnyStateTransition("Death").ifTrue("Death");
        c->addTransition("Idle", "Walk").ifGreater("Speed", 0.1f);
        if (!k.anyFirst) c->addAnyStateTransition("Death").ifTrue("Death");
        World w;
        Animator& a = w.create("X").addComponent<Animator>(c);
        a.setFloat("Speed", 1.0f);
        a.setBool("Death", true);
        w.step(kDt);
        EXPECT_EQ(a.currentStateName(), k.expected);
        w.step(kDt);  // at most one change per frame; then the any-state transition applies from Walk too
        // From "Walk" this is a second change. When the first step already led to "Death" the
        // state simply stays, since an any-state transition does not re-enter its own target by
        // default.
        EXPECT_EQ(a.currentStateName(), "Death");
    }
}

TEST_F(Transitions, ExitTimeOnAClipThatDoesNotLoop) {
    auto c = std::make_shared<AnimatorController>("C");
    c->addState("Hit", clip("Hit", 1.0f, false));
    c->addState("Idle", clip("Idle", 1.0f, true));
    c->addTransition("Hit", "Idle").afterExitTime(0.5f);
    Animator& a = animated(c);
    step(4);  // 0.5 s played: the next evaluation may leave
    EXPECT_EQ(a.currentStateName(), "Hit");
    EXPECT_FLOAT_EQ(a.currentStateInfo().normalizedTime, 0.5f);
    step();
    EXPECT_EQ(a.currentStateName(), "Idle");
    // The step that leaves "Hit" also advances "Idle", so the new state stands at 0.125 and not at
    // 0.
    EXPECT_FLOAT_EQ(a.currentStateInfo().normalizedTime, 0.125f);

    // Sixty frames of 1/60 s reach an exit time of 1 despite rounding.
    auto d = std::make_shared<AnimatorController>("D");
    d->addState("Hit", clip("Hit", 1.0f, false));
    d->addState("Idle", clip("Idle", 1.0f, true));
    d->addTransition("Hit", "Idle").afterExitTime(1.0f);
    Animator& b = animated(d, "B");
    // A float sum of sixty times 1/60 may fall slightly short of 1, and an exact comparison could
    // then hold "Hit" for one frame too many. The change has to come on frame 61.
    step(60, 1.0f / 60.0f);
    EXPECT_EQ(b.currentStateName(), "Hit");
    step(1, 1.0f / 60.0f);
    EXPECT_EQ(b.currentStateName(), "Idle");
}

TEST_F(Transitions, ExitPointWithinALoopComesRoundEveryLoop) {
    auto c = std::make_shared<AnimatorController>("C");
    c->addBool("Stop");
    c->addState("Walk", clip("Walk", 1.0f, true));
    c->addState("Idle", clip("Idle", 1.0f, true));
    c->addTransition("Walk", "Idle").afterExitTime(0.5f).ifTrue("Stop");
    // Both animators run from one controller, but parameter values belong to the animator: setting
    // "Stop" on early leaves late walking.
    Animator& early = animated(c, "early");
    Animator& late = animated(c, "late");
    early.setBool("Stop", true);
    step(4);  // the advance of frame 4 reaches 0.5
    EXPECT_EQ(early.currentStateName(), "Walk");
    step();
    EXPECT_EQ(early.currentStateName(), "Idle");

    // Asked at 0.75, past this loop's exit point: waits for 1.5.
    step(1);
    // After 4 + 1 + 1 steps late stands at 0.75. A plain test for "at least 0.5" would let it go
    // at once; what counts is reaching the exit point, which recurs at 1.5.
    late.setBool("Stop", true);
    step(6);  // frames 7..12: the advance of frame 12 reaches 1.5
    EXPECT_EQ(late.currentStateName(), "Walk");
    // On a looping clip normalizedTime keeps counting past 1: twelve steps of 0.125 give 1.5, and
    // its whole part is the loopCount of 1.
    EXPECT_FLOAT_EQ(late.currentStateInfo().normalizedTime, 1.5f);
    EXPECT_EQ(late.currentStateInfo().loopCount, 1);
    step();
    EXPECT_EQ(late.currentStateName(), "Idle");
}

TEST_F(Transitions, AnyStateDoesNotRetriggerTheCurrentStateUnlessAllowed) {
    for (bool allowSelf : {false, true}) {
        SCOPED_TRACE(allowSelf ? "allowed" : "not allowed");
        auto c = std::make_shared<AnimatorController>("C");
        c->addBool("Death");
        c->addState("Idle", clip("Idle", 1.0f, true));
        c->addState("Run", clip("Run", 1.0f, true));
        c->addState("Death", clip("Death", 2.0f, false)).addBehaviour<Recorder>(&trace);
        c->addTransition("Idle", "Run").afterExitTime(0.25f);
        c->addAnyStateTransition("Death").ifTrue("Death").allowTransitionToSelf(allowSelf);
        World w;
        Animator& a = w.create("X").addComponent<Animator>(c);
        // Two steps bring "Idle" to its exit time of 0.25, the third changes to "Run" and the
        // fourth plays on.
        for (int i = 0; i < 4; ++i) w.step(kDt);
        ASSERT_EQ(a.currentStateName(), "Run");  // reached from a state other than the default
        a.setBool("Death", true);
        for (int i = 0; i < 4; ++i) w.step(kDt);
        EXPECT_EQ(a.currentStateName(), "Death");
        // take() also empties the trace. Both passes record into the same one, so entries left
        // behind would be counted again in the second pass.
        const Trace t = take();
        const auto enters = std::count(t.begin(), t.end(), "Enter:Death");
        EXPECT_EQ(enters, allowSelf ? 4 : 1);
        // "Death" lasts 2 s. Entered once, it has played 4 x 0.125 = 0.5 s, which is 0.25 of it;
        // re-entered every step, it has played just the last 0.125 s, which is 0.0625.
        EXPECT_FLOAT_EQ(a.currentStateInfo().normalizedTime, allowSelf ? 0.0625f : 0.25f);
    }
}

TEST_F(Transitions, CrossfadeBlendsFromThePreviousStateAndHoldsOtherTransitions) {
    auto c = std::make_shared<AnimatorController>("C");
    c->addTrigger("Go");
    c->addState("A", clip("A", 1.0f, true));
    c->addState("B", clip("B", 1.0f, true));
    c->addTransition("A", "B").ifTrigger("Go").crossfade(0.25f);
    c->addTransition("B", "A").ifTrigger("Go");
    Animator& a = animated(c);
    step(2);
    a.setTrigger("Go");
    step();
    EXPECT_EQ(a.currentStateName(), "B");
    EXPECT_TRUE(a.isInTransition());
    // The blend advances in the step that starts it: 0.125 of 0.25 is half way.
    EXPECT_FLOAT_EQ(a.transitionWeight(), 0.5f);
    engine::AnimatorPose pose = a.pose();
    EXPECT_TRUE(pose.blending);
    EXPECT_EQ(pose.state, "B");
    EXPECT_EQ(pose.previousState, "A");
    EXPECT_FLOAT_EQ(pose.previousTime01, 0.375f);  // A kept playing
    EXPECT_FLOAT_EQ(pose.time01, 0.125f);
    EXPECT_EQ(a.previousStateInfo().index, c->stateIndex("A"));

    // The second transition could fire on this trigger, but the blend is still half way when the
    // step tests it. The same step then completes the blend, and the trigger stays set for the
    // next one.
    a.setTrigger("Go");  // no interruption: waits for the blend to end
    step();
    EXPECT_FALSE(a.isInTransition());
    EXPECT_EQ(a.currentStateName(), "B");
    EXPECT_TRUE(a.getBool("Go"));
    EXPECT_FALSE(a.pose().blending);
    EXPECT_FLOAT_EQ(a.pose().weight, 1.0f);
    // Index -1 means there is no previous state, which holds again as soon as the blend is over.
    EXPECT_EQ(a.previousStateInfo().index, -1);
    step();
    EXPECT_EQ(a.currentStateName(), "A");  // duration 0: no blend
    EXPECT_FALSE(a.isInTransition());
}

TEST_F(Transitions, PlayJumpsAtTheNextEvaluation) {
    auto c = std::make_shared<AnimatorController>("C");
    c->addState("Idle", clip("Idle", 1.0f, true)).addBehaviour<Recorder>(&trace);
    c->addState("Dizzy", clip("Dizzy", 2.0f, false)).addBehaviour<Recorder>(&trace);
    Animator& a = animated(c);
    step();
    // play() stores a request and the state changes in the next step. The second argument is the
    // normalized time to start from.
    a.play("Dizzy", 0.5f);
    EXPECT_EQ(a.currentStateName(), "Idle");
    // Drops what "Idle" recorded so far, so that the list compared below holds the jump alone.
    take();
    step();
    EXPECT_EQ(a.currentStateName(), "Dizzy");
    // The start at 0.5 plus one step of 0.125 s in a 2 s clip, which adds 0.0625.
    EXPECT_FLOAT_EQ(a.currentStateInfo().normalizedTime, 0.5625f);
    EXPECT_EQ(take(), (Trace{"Exit:Idle", "Enter:Dizzy", "Update:Dizzy"}));
    // An unknown name is logged by the call itself, before any step, and leaves the current state
    // as it is.
    a.play("Nowhere");
    EXPECT_TRUE(world.log().contains("play(\"Nowhere\"): no such state"));
    step();
    EXPECT_EQ(a.currentStateName(), "Dizzy");
}

TEST_F(Transitions, AuthoringFaultsAreInertAndLoggedOncePerController) {
    auto c = std::make_shared<AnimatorController>("Enemy");
    c->addFloat("Speed");
    c->addState("Idle", clip("Idle", 1.0f, true));
    c->addState("Run", clip("Run", 0.0f, true));         // no length
    c->addTransition("Idle", "Run").ifTrue("Chase");     // parameter never declared
    c->addTransition("Idle", "Run").ifTrigger("Speed");  // wrong kind
    c->addTransition("Idle", "Nowhere");                 // unknown state
    // The clip without length and the three transitions make one problem each.
    ASSERT_EQ(c->problems().size(), 4u);
    Animator& a = animated(c, "A");
    animated(c, "B");
    step(3);
    EXPECT_EQ(a.currentStateName(), "Idle");
    // Two animators share the controller, so reporting per animator would give 8 lines instead of
    // 4.
    EXPECT_EQ(world.log().count("animator controller \"Enemy\""), 4u);
    EXPECT_EQ(world.log().count("\"Chase\", which is not declared"), 1u);
    // The zero length is replaced by a small positive one, which keeps normalized time, a division
    // by the length, finite.
    EXPECT_FLOAT_EQ(c->state(c->stateIndex("Run")).clip.length, 0.001f);
}

}  // namespace
}  // namespace animtest
