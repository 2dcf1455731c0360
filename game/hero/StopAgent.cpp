/*
 * Keeps the hero still and out of combat while an animation state plays, by applying hold on entry
 * and every update, then releasing it on exit.
 */
#include "hero/StopAgent.h"

#include "engine/GameObject.h"
#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "hero/PlayerController.h"

namespace game {

void StopAgent::hold(engine::Animator& animator) {
    engine::GameObject& o = animator.gameObject();
    if (auto* agent = o.getComponent<engine::NavMeshAgent>()) agent->setIsStopped(true);
    if (auto* hero = o.getComponent<PlayerController>()) hero->取消自动攻击();
}

void StopAgent::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&) { hold(animator); }

// Repeated because a command given during the state can release the agent.
void StopAgent::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&) { hold(animator); }

void StopAgent::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&) {
    engine::GameObject& o = animator.gameObject();
    if (auto* agent = o.getComponent<engine::NavMeshAgent>()) agent->setIsStopped(false);
    // The targets stay forgotten, so AutoAttack searches anew.
    if (auto* hero = o.getComponent<PlayerController>()) hero->isAutoAttack = true;
}

}  // namespace game
