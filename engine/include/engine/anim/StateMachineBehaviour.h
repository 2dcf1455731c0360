#pragma once
// What an Animator reports about a playing state, and the base of behaviours
// attached to states (told when a state is entered, on every frame it plays,
// and when it is left).

#include <string_view>

namespace engine {

class Animator;

struct AnimatorStateInfo {
    int index = -1;         // the state's index in its controller; -1 when nothing plays
    std::string_view name;  // the state's name (valid while the controller lives)
    std::string_view clip;  // its clip's name
    // Clip lengths played since the state was entered (plus the start offset
    // of a jump). Grows without bound, also for clips that do not loop; the
    // integer part of a looping state counts its loops.
    float normalizedTime = 0.0f;
    float length = 0.0f;  // clip length in seconds at speed 1
    int loopCount = 0;    // completed loops; a clip that does not loop: 1 once it has reached its end
    bool loop = false;
    float speed = 1.0f;  // the state's speed

    bool isName(std::string_view n) const { return name == n; }
};

// A behaviour attached to a state. Each Animator has its own instance per
// state, so fields are per character. Calls, all in the animation phase:
// OnStateEnter when the state starts (the default state on the Animator's
// first evaluation), OnStateUpdate on every evaluation the state is current
// (the one that entered it included), OnStateExit when a transition or a jump
// leaves it, just before the next state's OnStateEnter.
class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
};

}  // namespace engine
