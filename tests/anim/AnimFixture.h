#pragma once
// Shared pieces of the animation tests: a world stepped in exact binary
// frames, a trace that probes write to, an event receiver and a recording
// state behaviour.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/World.h"
#include "engine/anim/Animator.h"

namespace animtest {

using engine::AnimationClip;
using engine::Animator;
using engine::AnimatorController;
using engine::AnimatorStateInfo;
using engine::GameObject;
using engine::World;

using Trace = std::vector<std::string>;

// Answers the named operations by writing "name" to the trace.
struct Receiver : engine::Component {
    Trace* trace;
    std::vector<std::string> names;
    Receiver(Trace* t, std::vector<std::string> n) : trace(t), names(std::move(n)) {}
    void Awake() override {
        for (const std::string& n : names) registerOperation(n, [this, n] { trace->push_back(n); });
    }
};

// Writes "Enter:State", "Update:State" and "Exit:State" to the trace.
struct Recorder : engine::StateMachineBehaviour {
    Trace* trace;
    explicit Recorder(Trace* t) : trace(t) {}
    void OnStateEnter(Animator&, const AnimatorStateInfo& s) override {
        trace->push_back("Enter:" + std::string(s.name));
    }
    void OnStateUpdate(Animator&, const AnimatorStateInfo& s) override {
        trace->push_back("Update:" + std::string(s.name));
    }
    void OnStateExit(Animator&, const AnimatorStateInfo& s) override {
        trace->push_back("Exit:" + std::string(s.name));
    }
};

inline AnimationClip clip(std::string name, float length, bool loop, std::vector<engine::AnimationEvent> events = {}) {
    return AnimationClip{std::move(name), length, loop, std::move(events)};
}

class AnimTest : public ::testing::Test {
protected:
    // 1/8 s is exact in binary, so frame counts at exit times and event times are not at the mercy of rounding.
    static constexpr float kDt = 0.125f;

    Animator& animated(std::shared_ptr<const AnimatorController> c, const std::string& name = "Hero") {
        GameObject& o = world.create(name);
        return o.addComponent<Animator>(std::move(c));
    }
    void step(int frames = 1, float dt = kDt) {
        for (int i = 0; i < frames; ++i) world.step(dt);
    }
    Trace take() { return std::exchange(trace, {}); }

    World world;
    Trace trace;
};

}  // namespace animtest
