#pragma once
// Animation state machines, authored in code. An AnimatorController is a
// shared, read-only asset once authored: parameters with defaults, states
// that play a clip, transitions between them and a default state. Every
// Animator that plays it keeps its own parameter values, playback times and
// behaviour instances, so one controller serves any number of characters.
//
// Ownership: the content creates a controller (std::make_shared), authors it
// completely, then hands it to Animators, which share it; it lives as long as
// the last Animator or content table holding it. Authoring after an Animator
// has started playing it is not supported.
//
// Authoring mistakes (an unknown state or parameter, a condition on a
// parameter of the wrong kind, a clip without length) never stop the game:
// the faulty part is made inert and the fault is kept in problems(), which the
// first Animator that plays the controller writes to the log.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/StateMachineBehaviour.h"

namespace engine {

class AnimatorController;

enum class AnimatorParameterType : std::uint8_t { Float, Bool, Trigger };
// The kind's name in log lines ("float", "bool", "trigger").
const char* parameterTypeName(AnimatorParameterType type);

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0.0f;  // bools and triggers: 0 or 1
};

// A moment of a clip that calls an operation by name on every component of
// the animated object (GameObject::sendMessage).
struct AnimationEvent {
    float time = 0.0f;  // seconds from the start of the clip, 0..length
    std::string operation;
};

// What a state plays. The engine has no skeletal data: the renderer poses a
// model procedurally from the clip name and the position within the clip.
struct AnimationClip {
    std::string name;
    float length = 1.0f;  // seconds at speed 1
    bool loop = false;
    std::vector<AnimationEvent> events;  // any order; the controller sorts them by time
};

enum class AnimatorConditionMode : std::uint8_t {
    Greater,  // float parameter > threshold
    Less,     // float parameter < threshold
    True,     // bool parameter is true (on a trigger: the trigger is set)
    False,    // bool parameter is false
    Trigger,  // trigger parameter is set; taking the transition consumes it
};

struct AnimatorCondition {
    int parameter = -1;  // index into the controller's parameters; -1 never holds
    AnimatorConditionMode mode = AnimatorConditionMode::True;
    float threshold = 0.0f;
};

// A transition from one state (or from any state) to another. All its
// conditions must hold, and with an exit time the source state must have
// played that far. Built with chained calls:
//   c.addTransition("Attack", "Idle").afterExitTime(0.9f).crossfade(0.1f);
class AnimatorTransition {
public:
    static constexpr int kAnyState = -1;
    static constexpr int kInvalid = -2;  // a transition whose states are unknown; never taken

    int from = kInvalid;  // source state index, or kAnyState
    int to = kInvalid;    // destination state index
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    // In clip lengths of the source state. Below 1 on a looping state the exit
    // point comes round on every loop and the transition may only start in the
    // frame after playback passed it; otherwise it may start at any frame
    // from the moment the normalized time reached it.
    float exitTime = 1.0f;
    float duration = 0.0f;  // crossfade time in seconds; 0 switches at once
    // Only for any-state transitions: may fire while the destination already plays (restarting it).
    bool canTransitionToSelf = false;

    // Adds a condition on the named parameter (declared beforehand).
    AnimatorTransition& when(std::string_view parameter, AnimatorConditionMode mode, float threshold = 0.0f);
    AnimatorTransition& ifGreater(std::string_view parameter, float threshold) {
        return when(parameter, AnimatorConditionMode::Greater, threshold);
    }
    AnimatorTransition& ifLess(std::string_view parameter, float threshold) {
        return when(parameter, AnimatorConditionMode::Less, threshold);
    }
    AnimatorTransition& ifTrue(std::string_view parameter) { return when(parameter, AnimatorConditionMode::True); }
    AnimatorTransition& ifFalse(std::string_view parameter) { return when(parameter, AnimatorConditionMode::False); }
    AnimatorTransition& ifTrigger(std::string_view parameter) {
        return when(parameter, AnimatorConditionMode::Trigger);
    }
    // Waits until the source state has played `normalized` clip lengths.
    AnimatorTransition& afterExitTime(float normalized);
    // Blends from the source pose over `seconds`.
    AnimatorTransition& crossfade(float seconds);
    AnimatorTransition& allowTransitionToSelf(bool allow = true);

private:
    friend class AnimatorController;
    AnimatorController* owner_ = nullptr;
};

// A state: a clip, a playback speed and the behaviours told about entering,
// staying in and leaving it.
class AnimatorState {
public:
    using BehaviourFactory = std::function<std::unique_ptr<StateMachineBehaviour>()>;

    std::string name;
    AnimationClip clip;
    float speed = 1.0f;  // multiplies the clip's playback rate; 0 holds the pose
    // Each Animator makes its own instances from these, so a behaviour may keep per-character fields.
    std::vector<BehaviourFactory> behaviours;

    // Adds a behaviour of type T, built from copies of `args` for every Animator.
    template <class T, class... Args>
    AnimatorState& addBehaviour(Args&&... args) {
        behaviours.push_back([... a = std::forward<Args>(args)]() -> std::unique_ptr<StateMachineBehaviour> {
            return std::make_unique<T>(a...);
        });
        return *this;
    }
    AnimatorState& addBehaviour(BehaviourFactory factory);
};

class AnimatorController {
public:
    explicit AnimatorController(std::string name = {});
    AnimatorController(const AnimatorController&) = delete;
    AnimatorController& operator=(const AnimatorController&) = delete;

    const std::string& name() const { return name_; }

    // ---- parameters; each returns the parameter's index (an existing one for a repeated name)
    int addFloat(std::string name, float defaultValue = 0.0f);
    int addBool(std::string name, bool defaultValue = false);
    int addTrigger(std::string name);
    int parameterIndex(std::string_view name) const;  // -1 if unknown
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }

    // ---- states; the first state added is the default until setDefaultState
    AnimatorState& addState(std::string name, AnimationClip clip, float speed = 1.0f);
    int stateIndex(std::string_view name) const;  // -1 if unknown
    int stateCount() const { return static_cast<int>(states_.size()); }
    const AnimatorState& state(int index) const { return states_[static_cast<std::size_t>(index)]; }
    void setDefaultState(std::string_view name);
    int defaultState() const { return defaultState_; }

    // ---- transitions, checked in the order they were added (any-state ones included)
    AnimatorTransition& addTransition(std::string_view from, std::string_view to);
    AnimatorTransition& addAnyStateTransition(std::string_view to);
    int transitionCount() const { return static_cast<int>(transitions_.size()); }
    const AnimatorTransition& transition(int index) const { return transitions_[static_cast<std::size_t>(index)]; }
    // The transitions that may leave a state (its own and the any-state ones), in order of addition.
    const std::vector<int>& candidates(int state) const { return candidates_[static_cast<std::size_t>(state)]; }

    // Authoring faults found so far, one sentence each.
    const std::vector<std::string>& problems() const { return problems_; }
    // True the first time it is called; Animators use it to log the problems once per controller.
    bool claimProblemReport() const { return !std::exchange(problemsReported_, true); }

private:
    friend class AnimatorTransition;
    int addParameter(std::string name, AnimatorParameterType type, float defaultValue);
    AnimatorTransition& appendTransition(int from, int to);
    void rebuildCandidates();
    void problem(std::string text);

    std::string name_;
    std::vector<AnimatorParameter> parameters_;
    std::deque<AnimatorState> states_;  // deque: references stay valid while authoring
    std::deque<AnimatorTransition> transitions_;
    std::vector<std::vector<int>> candidates_;  // per state
    int defaultState_ = -1;
    std::vector<std::string> problems_;
    mutable bool problemsReported_ = false;
};

}  // namespace engine
