// 500 animators stepping one frame, with a hero-like controller: walk and
// idle driven by "Speed", attacks by a trigger, footstep and hit events.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/World.h"
#include "engine/anim/Animator.h"

namespace {

using engine::AnimationClip;
using engine::Animator;
using engine::AnimatorController;

// Measures the per-frame cost of many animators that share one state machine, first through the
// animation system alone and then through a whole world step. A crowd object builds the controller
// once, gives every object a listener and an animator on it, and steps the world once before
// timing begins. Each timed frame then writes parameters to every animator and advances, so the
// cost of those writes is part of both figures. The listeners register the same operation names
// that the walk and attack clips carry as events, and the two sets of strings must stay identical.
struct Ears : engine::Component {
    long heard = 0;
    void Awake() override {
        for (const char* op : {"动画事件_Attack", "动画事件_AttackAudio", "动画事件_脚步声"})
            registerOperation(op, [this] { ++heard; });
    }
};

struct Hold : engine::StateMachineBehaviour {
    int frames = 0;
    void OnStateUpdate(Animator&, const engine::AnimatorStateInfo&) override { ++frames; }
};

std::shared_ptr<AnimatorController> fighter() {
    auto c = std::make_shared<AnimatorController>("Fighter");
    c->addFloat("Speed");
    c->addBool("Death");
    c->addBool("Critical");
    c->addTrigger("Attack");
    c->addTrigger("Hit");
    c->addState("Idle", AnimationClip{"Idle", 1.2f, true, {}});
    c->addState("Walk", AnimationClip{"Walk", 0.8f, true, {{0.2f, "动画事件_脚步声"}, {0.6f, "动画事件_脚步声"}}});
    c->addState("Attack",
                AnimationClip{"Attack", 0.7f, false, {{0.1f, "动画事件_AttackAudio"}, {0.35f, "动画事件_Attack"}}})
        .addBehaviour<Hold>();
    c->addState("Hit", AnimationClip{"Hit", 0.4f, false, {}}).addBehaviour<Hold>();
    c->addState("Death", AnimationClip{"Death", 2.0f, false, {}});
    // Neither benchmark sets Hit, and Death is only ever written as false, so these two add
    // conditions to check rather than states to visit.
    c->addAnyStateTransition("Death").ifTrue("Death");
    c->addAnyStateTransition("Hit").ifTrigger("Hit");
    // The driver writes Speed as 0 or 4, well clear of the 0.1 threshold on both sides.
    c->addTransition("Idle", "Walk").ifGreater("Speed", 0.1f).crossfade(0.1f);
    c->addTransition("Walk", "Idle").ifLess("Speed", 0.1f).crossfade(0.1f);
    c->addTransition("Idle", "Attack").ifTrigger("Attack");
    c->addTransition("Walk", "Attack").ifTrigger("Attack");
    c->addTransition("Attack", "Idle").afterExitTime(0.95f).crossfade(0.1f);
    c->addTransition("Hit", "Idle").afterExitTime(1.0f).crossfade(0.1f);
    return c;
}

constexpr float kDt = 1.0f / 60.0f;

struct Crowd {
    engine::World world;
    // Borrowed pointers to components created in the world above, usable only while those
    // components live.
    std::vector<Animator*> animators;
    explicit Crowd(int n) {
        auto c = fighter();
        for (int i = 0; i < n; ++i) {
            engine::GameObject& o = world.create("Enemy" + std::to_string(i));
            o.addComponent<Ears>();
            animators.push_back(&o.addComponent<Animator>(c));
        }
        world.step(kDt);
    }
    // Staggered commands, as a battlefield gives them: walking in phases, a swing every 45 frames.
    template <class Set>
    void drive(long frame, Set&& set) {
        // The callable runs once per animator in index order, so it is not forwarded, which could
        // let it be moved from.
        for (std::size_t i = 0; i < animators.size(); ++i) set(*animators[i], i, frame);
    }
};

// The animation phase alone: the system evaluating n animators, parameters set by index.
void BM_AnimatorSystem(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    auto& system = crowd.world.service<engine::AnimatorSystem>();
    // Ids looked up on the first animator serve all of them because they share one controller;
    // this needs a crowd of at least one.
    const int speed = crowd.animators.front()->parameterId("Speed");
    const int attack = crowd.animators.front()->parameterId("Attack");
    long frame = 0;
    for (auto _ : state) {
        crowd.drive(frame, [&](Animator& a, std::size_t i, long f) {
            // Integer division changes the phase every 40 frames: animator 0 stands for frames 0
            // to 39, then walks for 80.
            a.setFloat(speed, ((i + static_cast<std::size_t>(f / 40)) % 3 == 0) ? 0.0f : 4.0f);
            // With 500 animators, 11 or 12 get the trigger each frame; at frame 0 they are 0, 45
            // and so on up to 495.
            if (static_cast<long>(i % 45) == f % 45) a.setTrigger(attack);
        });
        system.evaluate(kDt);
        ++frame;
    }
    state.counters["animators"] = static_cast<double>(crowd.animators.size());
}
BENCHMARK(BM_AnimatorSystem)->Arg(500)->Unit(benchmark::kMicrosecond);

// A whole world frame of n animated objects, parameters set by name as the game code does.
void BM_WorldFrameAnimated(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    long frame = 0;
    for (auto _ : state) {
        crowd.drive(frame, [](Animator& a, std::size_t i, long f) {
            a.setFloat("Speed", ((i + static_cast<std::size_t>(f / 40)) % 3 == 0) ? 0.0f : 4.0f);
            a.setBool("Death", false);
            // No transition tests Critical, so this adds only the cost of a write by name.
            a.setBool("Critical", (i & 1) != 0);
            if (static_cast<long>(i % 45) == f % 45) a.setTrigger("Attack");
        });
        crowd.world.step(kDt);
        ++frame;
    }
    state.counters["animators"] = static_cast<double>(crowd.animators.size());
}
BENCHMARK(BM_WorldFrameAnimated)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
