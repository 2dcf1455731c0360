/*
 * Builds the data of an animation state machine: parameters, states with their clips, and the
 * transitions between them. Parameters and states are looked up by name once and referred to by
 * index afterwards, so they have to be declared before the transitions that name them. Mistakes in
 * names, clips or conditions do not stop the build: problem() records a text, and the call still
 * returns a usable index or reference so that chained calls go on. Adding a state or a transition
 * also refreshes candidates_, which holds for each state the indices of the transitions that may
 * leave it.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Shortest clip accepted; a clip without length would loop without end.
constexpr float kMinClipLength = 1e-3f;
}  // namespace

const char* parameterTypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    // Reached only by a value outside the three enumerators, such as one cast from an integer.
    return "?";
}

// ---------------------------------------------------------------- transitions

AnimatorTransition& AnimatorTransition::when(std::string_view parameter, AnimatorConditionMode mode, float threshold) {
    AnimatorCondition c;
    c.mode = mode;
    c.threshold = threshold;
    // Without an owner there is no parameter list to search and nowhere to report, so the
    // condition is stored unresolved.
    if (!owner_) {
        conditions.push_back(c);
        return *this;
    }
    const int p = owner_->parameterIndex(parameter);
    if (p < 0) {
        owner_->problem("a transition tests the parameter \"" + std::string(parameter) +
                        "\", which is not declared (declare parameters before transitions); it never fires");
    } else {
        const AnimatorParameterType type = owner_->parameters_[static_cast<std::size_t>(p)].type;
        if (type == AnimatorParameterType::Trigger && mode == AnimatorConditionMode::True)
            c.mode = AnimatorConditionMode::Trigger;  // "is true" on a trigger means "is set"
        // Tested after the trigger rewrite above, so True on a trigger has already become Trigger
        // here. Greater on a Float fits, while True on a Float or Greater on a Bool is reported.
        const bool fits = (type == AnimatorParameterType::Float &&
                           (c.mode == AnimatorConditionMode::Greater || c.mode == AnimatorConditionMode::Less)) ||
                          (type == AnimatorParameterType::Bool &&
                           (c.mode == AnimatorConditionMode::True || c.mode == AnimatorConditionMode::False)) ||
                          (type == AnimatorParameterType::Trigger && c.mode == AnimatorConditionMode::Trigger);
        if (fits) c.parameter = p;
        else
            owner_->problem("a transition tests the " + std::string(parameterTypeName(type)) + " parameter \"" +
                            std::string(parameter) + "\" in a way that kind does not allow; it never fires");
    }
    conditions.push_back(c);
    return *this;
}

AnimatorTransition& AnimatorTransition::afterExitTime(float normalized) {
    hasExitTime = true;
    // There is no upper bound: 2.5 is kept, -1 becomes 0, and NaN or infinity becomes 1.
    exitTime = std::isfinite(normalized) ? std::max(0.0f, normalized) : 1.0f;
    return *this;
}

AnimatorTransition& AnimatorTransition::crossfade(float seconds) {
    // Negative and non-finite times both end as 0, and neither is reported.
    duration = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    return *this;
}

AnimatorTransition& AnimatorTransition::allowTransitionToSelf(bool allow) {
    canTransitionToSelf = allow;
    return *this;
}

// ---------------------------------------------------------------- states

AnimatorState& AnimatorState::addBehaviour(BehaviourFactory factory) {
    // An empty factory is dropped without a problem entry.
    if (factory) behaviours.push_back(std::move(factory));
    return *this;
}

// ---------------------------------------------------------------- controller

AnimatorController::AnimatorController(std::string name) : name_(std::move(name)) {}

void AnimatorController::problem(std::string text) {
    problems_.push_back("animator controller \"" + name_ + "\": " + std::move(text));
}

// On a duplicate name the caller gets the index of the first declaration, whose type and default
// value stay even if this call asked for others.
int AnimatorController::addParameter(std::string name, AnimatorParameterType type, float defaultValue) {
    if (const int existing = parameterIndex(name); existing >= 0) {
        problem("parameter \"" + name + "\" is declared twice; the first declaration stays");
        return existing;
    }
    parameters_.push_back({std::move(name), type, defaultValue});
    return static_cast<int>(parameters_.size()) - 1;
}

int AnimatorController::addFloat(std::string name, float defaultValue) {
    // A non-finite default is replaced by 0 without a report.
    return addParameter(std::move(name), AnimatorParameterType::Float,
                        std::isfinite(defaultValue) ? defaultValue : 0.0f);
}
int AnimatorController::addBool(std::string name, bool defaultValue) {
    // Bools share the float default field of the other kinds, as 1 or 0.
    return addParameter(std::move(name), AnimatorParameterType::Bool, defaultValue ? 1.0f : 0.0f);
}
int AnimatorController::addTrigger(std::string name) {
    return addParameter(std::move(name), AnimatorParameterType::Trigger, 0.0f);
}

// Linear search for an exact match; -1 means not found, and callers test for that before indexing.
int AnimatorController::parameterIndex(std::string_view name) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

// The clip is repaired before it is stored, in a fixed order: length first, since it bounds the
// events, then event times, then sorting. For a name already in use the passed clip and speed are
// discarded and the existing state is returned.
AnimatorState& AnimatorController::addState(std::string name, AnimationClip clip, float speed) {
    if (const int existing = stateIndex(name); existing >= 0) {
        problem("state \"" + name + "\" is added twice; the first one stays");
        return states_[static_cast<std::size_t>(existing)];
    }
    if (!std::isfinite(clip.length) || clip.length < kMinClipLength) {
        problem("clip \"" + clip.name + "\" of state \"" + name + "\" has no length; it plays as 0.001 s");
        clip.length = kMinClipLength;
    }
    for (AnimationEvent& e : clip.events) {
        if (!std::isfinite(e.time) || e.time < 0.0f || e.time > clip.length) {
            problem("event \"" + e.operation + "\" of clip \"" + clip.name +
                    "\" lies outside the clip; moved to its edge");
            // With a length of 2, an event at 2.5 moves to 2 and one at -1 to 0; NaN and infinity
            // go to 0. No NaN is left for the sort below, whose comparison needs ordered values.
            e.time = std::isfinite(e.time) ? std::clamp(e.time, 0.0f, clip.length) : 0.0f;
        }
    }
    // Stable, so events with equal times keep the order they were given in, including several
    // moved to the same edge.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    // NaN and infinite speeds take this branch as well.
    if (!std::isfinite(speed) || speed < 0.0f) {
        problem("state \"" + name + "\" has a negative speed; it holds its pose");
        speed = 0.0f;
    }
    AnimatorState& s = states_.emplace_back();
    s.name = std::move(name);
    s.clip = std::move(clip);
    s.speed = speed;
    // The first state added becomes the default until setDefaultState names another.
    if (defaultState_ < 0) defaultState_ = 0;
    // Gives the new state its own list, already filled with the any-state transitions added
    // earlier.
    rebuildCandidates();
    return s;
}

int AnimatorController::stateIndex(std::string_view name) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

void AnimatorController::setDefaultState(std::string_view name) {
    const int s = stateIndex(name);
    // An unknown name leaves the previous default in place.
    if (s < 0) {
        problem("default state \"" + std::string(name) + "\" does not exist");
        return;
    }
    defaultState_ = s;
}

AnimatorTransition& AnimatorController::appendTransition(int from, int to) {
    AnimatorTransition& t = transitions_.emplace_back();
    t.owner_ = this;
    t.from = from;
    t.to = to;
    // Has to follow the assignment of from and to, the only fields the rebuild reads. Conditions
    // and timing chained on afterwards need no further rebuild.
    rebuildCandidates();
    return t;
}

AnimatorTransition& AnimatorController::addTransition(std::string_view from, std::string_view to) {
    const int f = stateIndex(from);
    const int t = stateIndex(to);
    if (f < 0 || t < 0) {
        problem("transition \"" + std::string(from) + "\" -> \"" + std::string(to) +
                "\" names a state that does not exist; it never fires");
        // A transition is appended even here, so the caller's chained when() or crossfade() has an
        // object to work on.
        return appendTransition(AnimatorTransition::kInvalid, AnimatorTransition::kInvalid);
    }
    return appendTransition(f, t);
}

AnimatorTransition& AnimatorController::addAnyStateTransition(std::string_view to) {
    const int t = stateIndex(to);
    if (t < 0) {
        problem("any-state transition to \"" + std::string(to) +
                "\" names a state that does not exist; it never fires");
        return appendTransition(AnimatorTransition::kInvalid, AnimatorTransition::kInvalid);
    }
    return appendTransition(AnimatorTransition::kAnyState, t);
}

// Starts from empty lists each time. Indices are appended in rising order, so every list keeps the
// order in which the transitions were added. With 0: A to B, 1: any to C, 2: A to C, state A gets
// {0, 1, 2} while B and C get {1}.
void AnimatorController::rebuildCandidates() {
    candidates_.assign(states_.size(), {});
    for (std::size_t i = 0; i < transitions_.size(); ++i) {
        const AnimatorTransition& t = transitions_[i];
        if (t.to < 0) continue;
        if (t.from == AnimatorTransition::kAnyState) {
            // The target state's own list receives the index too; canTransitionToSelf is not
            // looked at here.
            for (auto& list : candidates_) list.push_back(static_cast<int>(i));
        } else if (t.from >= 0) {
            candidates_[static_cast<std::size_t>(t.from)].push_back(static_cast<int>(i));
        }
    }
}

}  // namespace engine
