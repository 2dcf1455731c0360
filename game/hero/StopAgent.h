#pragma once
// A behaviour for states of the hero's animation state machine that hold
// the hero still and pause its fighting while they play (hit, dizzy, death).
// Attach it only to states of an object with a navigation agent and a hero
// controller.

#include "engine/anim/StateMachineBehaviour.h"

namespace game {

class StopAgent : public engine::StateMachineBehaviour {
public:
    // On entering and on every frame: stop the agent, switch fighting off, forget both enemy targets.
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;
    // On leaving: resume the agent and switch auto attack on.
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;

private:
    static void hold(engine::Animator& animator);
};

}  // namespace game
