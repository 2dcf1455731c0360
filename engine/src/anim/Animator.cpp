/*
 * Runs a clip-based state machine for a component: parameters and play requests come in, and state
 * changes, clip events and behaviour callbacks go out. The system hooks into the world's
 * AfterUpdate phase and evaluates its registered, active Animators by index. One evaluation
 * settles the state, moves clip time on, raises the events passed and then tells the behaviours,
 * in that order. Callbacks may disable or destroy the Animator, so a Ref to it is checked after
 * each one and the run stops when it fails. A play request or new controller that arrives during
 * an evaluation is stored and applied later, so the state being worked on stays put.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"

namespace engine {
namespace {
// Slack for "has played this far": 60 frames of 1/60 s reach 1.0 despite rounding.
constexpr double kTimeSlack = 1e-6;
}  // namespace

// Goes straight to bind(): no state has been entered yet, so there is no exit to tell, and bind()
// itself does not touch the world or the object.
Animator::Animator(std::shared_ptr<const AnimatorController> controller) { bind(std::move(controller)); }

// ---------------------------------------------------------------- controller

void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    // run() holds references into the controller and loops over behaviours_, so a swap now would
    // pull both from under it. evaluate() applies the stored controller at its end; if several are
    // set meanwhile, the last one wins.
    if (evaluating_) {
        pendingController_ = true;
        nextController_ = std::move(controller);
        return;
    }
    // Exit is owed only when the current state has had its Enter. While needEnter_ is set, the old
    // state has already been told Exit and the new one has not been told Enter.
    if (entered_ && !needEnter_ && controller_ && current_.state >= 0 && awoken()) {
        Ref<Animator> self(this);
        auto keep = controller_;  // the exit callbacks may drop the last owner
        evaluating_ = true;       // a controller set by an exit callback waits, then wins
        tell(Call::Exit, current_, self);
        // The callback may have destroyed this Animator, so no member may be touched before this
        // check.
        if (!self) return;
        evaluating_ = false;
        // A controller set by an exit callback replaces the argument here directly, so the old
        // state is not told Exit a second time.
        if (std::exchange(pendingController_, false)) controller = std::move(nextController_);
        nextController_.reset();
    }
    bind(std::move(controller));
}

// Drops all playback, parameter values, stored play requests and remembered warnings, then
// rebuilds them for the new controller. The default state is only positioned here; its Enter
// callbacks wait for the next run(). A null controller leaves everything empty, which the other
// methods take as nothing to play.
void Animator::bind(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    values_.clear();
    behaviours_.clear();
    current_ = {};
    previous_ = {};
    blendElapsed_ = blendDuration_ = 0.0f;
    entered_ = false;
    needEnter_ = false;
    pendingPlay_ = -1;
    warned_.clear();
    if (!controller_) return;
    // One value per parameter in the controller's order, so a parameter index is also an index
    // into values_. Bools and triggers are kept as floats, 0 meaning off.
    for (const AnimatorParameter& p : controller_->parameters()) values_.push_back(p.defaultValue);
    behaviours_.resize(static_cast<std::size_t>(controller_->stateCount()));
    // The factories are called anew on every bind, and those that return null are left out.
    for (int s = 0; s < controller_->stateCount(); ++s)
        for (const auto& make : controller_->state(s).behaviours)
            if (auto b = make()) behaviours_[static_cast<std::size_t>(s)].push_back(std::move(b));
    // A negative default state falls back to state 0.
    if (controller_->stateCount() > 0) start(current_, std::max(0, controller_->defaultState()), 0.0f);
}

// ---------------------------------------------------------------- parameters

bool Animator::firstWarning(std::string key) const {
    // Keys carry a prefix for their kind (p: parameter, l: loops, e: event), so a parameter and an
    // event of the same name do not silence each other. bind() clears the list, so a new
    // controller can warn again.
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return false;
    warned_.push_back(std::move(key));
    return true;
}

// Turns a name into an index of the wanted kind, or -1. Callers pass the -1 on to the by-index
// forms, which ignore it, so a wrong name costs one warning and has no other effect. The warning
// key holds only the name: a bad read after a bad write of the same parameter stays quiet.
int Animator::lookup(std::string_view name, AnimatorParameterType type, bool read) const {
    const int p = controller_ ? controller_->parameterIndex(name) : -1;
    const AnimatorParameterType found =
        p >= 0 ? controller_->parameters()[static_cast<std::size_t>(p)].type : AnimatorParameterType::Float;
    if (p >= 0 && found == type) return p;
    // Reading a bool also answers for a trigger: whether it is set.
    if (p >= 0 && read && type == AnimatorParameterType::Bool && found == AnimatorParameterType::Trigger) return p;
    if (!firstWarning("p:" + std::string(name))) return -1;
    const std::string where = "Animator on \"" + gameObject().name() + "\": ";
    const char* use = read ? "read" : "write";
    if (!controller_)
        world().log().warning(where + "no controller; " + use + " of parameter \"" + std::string(name) + "\" ignored");
    else if (p < 0)
        world().log().warning(where + "controller \"" + controller_->name() + "\" has no parameter \"" +
                              std::string(name) + "\"; " + use + " ignored");
    else
        world().log().warning(where + "parameter \"" + std::string(name) + "\" is a " + parameterTypeName(found) +
                              ", not a " + parameterTypeName(type) + "; " + use + " ignored");
    return -1;
}

void Animator::setFloat(std::string_view name, float value) {
    setFloat(lookup(name, AnimatorParameterType::Float, false), value);
}
void Animator::setBool(std::string_view name, bool value) {
    setBool(lookup(name, AnimatorParameterType::Bool, false), value);
}
void Animator::setTrigger(std::string_view name) { setTrigger(lookup(name, AnimatorParameterType::Trigger, false)); }
void Animator::resetTrigger(std::string_view name) {
    const int p = lookup(name, AnimatorParameterType::Trigger, false);
    // No kind or range check is needed: lookup() has matched the kind, and values_ has an entry
    // for each parameter.
    if (p >= 0) values_[static_cast<std::size_t>(p)] = 0.0f;
}
float Animator::getFloat(std::string_view name) const {
    return getFloat(lookup(name, AnimatorParameterType::Float, true));
}
bool Animator::getBool(std::string_view name) const {
    const int p = lookup(name, AnimatorParameterType::Bool, true);
    return p >= 0 && values_[static_cast<std::size_t>(p)] != 0.0f;
}
bool Animator::hasParameter(std::string_view name) const { return parameterId(name) >= 0; }
int Animator::parameterId(std::string_view name) const { return controller_ ? controller_->parameterIndex(name) : -1; }

// The by-index forms check the kind too, so a stale index cannot turn a bool into a float.
void Animator::setFloat(int id, float value) {
    // Without a controller values_ is empty, so this check also keeps the next line from
    // dereferencing a null controller_.
    if (id < 0 || id >= static_cast<int>(values_.size())) return;
    if (controller_->parameters()[static_cast<std::size_t>(id)].type != AnimatorParameterType::Float) return;
    // A NaN would fail both the Greater and the Less test, so non-finite input is stored as 0.
    values_[static_cast<std::size_t>(id)] = std::isfinite(value) ? value : 0.0f;
}
void Animator::setBool(int id, bool value) {
    if (id < 0 || id >= static_cast<int>(values_.size())) return;
    if (controller_->parameters()[static_cast<std::size_t>(id)].type != AnimatorParameterType::Bool) return;
    values_[static_cast<std::size_t>(id)] = value ? 1.0f : 0.0f;
}
void Animator::setTrigger(int id) {
    if (id < 0 || id >= static_cast<int>(values_.size())) return;
    if (controller_->parameters()[static_cast<std::size_t>(id)].type != AnimatorParameterType::Trigger) return;
    // Stays set until a transition that has it as a Trigger condition is taken, resetTrigger() is
    // called or a controller is bound. Setting it twice before then counts once.
    values_[static_cast<std::size_t>(id)] = 1.0f;
}
float Animator::getFloat(int id) const {
    if (id < 0 || id >= static_cast<int>(values_.size())) return 0.0f;
    return controller_->parameters()[static_cast<std::size_t>(id)].type == AnimatorParameterType::Float
               ? values_[static_cast<std::size_t>(id)]
               : 0.0f;
}

// ---------------------------------------------------------------- playback queries

void Animator::play(std::string_view state, float normalizedTime) {
    const int s = controller_ ? controller_->stateIndex(state) : -1;
    if (s < 0) {
        world().log().warning("Animator on \"" + gameObject().name() + "\": play(\"" + std::string(state) +
                              "\"): no such state");
        return;
    }
    // Only stored; the next run() makes the jump, and a later play() before that replaces this
    // one. The time is in clip lengths: 1.5 on a 2 s clip starts at 3 s.
    pendingPlay_ = s;
    pendingPlayTime_ = std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0f;
}

// Zero freezes playback while transitions and callbacks go on. Negative speeds become 0, and
// non-finite ones become 1.
void Animator::setSpeed(float speed) { speed_ = std::isfinite(speed) ? std::max(0.0f, speed) : 1.0f; }

AnimatorStateInfo Animator::infoOf(const Playback& p) const {
    AnimatorStateInfo info;
    if (!controller_ || p.state < 0) return info;
    const AnimatorState& s = controller_->state(p.state);
    const double length = s.clip.length;
    info.index = p.state;
    info.name = s.name;
    info.clip = s.clip.name;
    info.length = s.clip.length;
    info.loop = s.clip.loop;
    info.speed = s.speed;
    info.normalizedTime = static_cast<float>(p.time / length);
    // A looping clip at 2.5 lengths reports 2. One that does not loop reports 0 until its end and
    // 1 from then on; the slack is multiplied by the length because p.time is in seconds.
    if (s.clip.loop) info.loopCount = static_cast<int>(std::floor(p.time / length));
    else info.loopCount = p.time + kTimeSlack * length >= length ? 1 : 0;
    return info;
}

float Animator::time01(const Playback& p) const {
    if (!controller_ || p.state < 0) return 0.0f;
    const AnimationClip& clip = controller_->state(p.state).clip;
    const double n = p.time / clip.length;
    // Time runs on past the end of a clip that does not loop, so it is capped at 1 here. A looping
    // clip keeps the fraction: 2.25 lengths give 0.25.
    if (!clip.loop) return static_cast<float>(std::min(1.0, n));
    return static_cast<float>(n - std::floor(n));
}

AnimatorStateInfo Animator::currentStateInfo() const { return infoOf(current_); }
AnimatorStateInfo Animator::previousStateInfo() const { return infoOf(previous_); }

std::string_view Animator::currentStateName() const {
    if (!controller_ || current_.state < 0) return {};
    return controller_->state(current_.state).name;
}

// The share of the current state in the blend: 0.1 s into a 0.4 s crossfade gives 0.25. With no
// state fading out it is 1.
float Animator::transitionWeight() const {
    if (previous_.state < 0 || blendDuration_ <= 0.0f) return 1.0f;
    return std::clamp(blendElapsed_ / blendDuration_, 0.0f, 1.0f);
}

AnimatorPose Animator::pose() const {
    AnimatorPose pose;
    if (!controller_ || current_.state < 0) return pose;
    const AnimatorState& s = controller_->state(current_.state);
    pose.state = s.name;
    pose.clip = s.clip.name;
    pose.time01 = time01(current_);
    if (previous_.state >= 0) {
        const AnimatorState& ps = controller_->state(previous_.state);
        pose.blending = true;
        pose.previousState = ps.name;
        pose.previousClip = ps.clip.name;
        pose.previousTime01 = time01(previous_);
        pose.weight = transitionWeight();
    }
    return pose;
}

// ---------------------------------------------------------------- evaluation

void Animator::start(Playback& p, int state, float normalizedTime) const {
    // Resetting also clears advanced, which makes the next advance() count as the first one after
    // entry.
    p = {};
    p.state = state;
    p.time = static_cast<double>(normalizedTime) * controller_->state(state).clip.length;
    p.advFrom = p.time;
}

// Records the stretch of clip time just covered, advFrom to time, for exitReached() and
// fireEvents(). Time is not wrapped at the loop end, so whole loops can still be counted.
void Animator::advance(Playback& p, double seconds) const {
    p.advInclusive = !p.advanced;  // the first advance after entry includes the start instant
    p.advanced = true;
    p.advFrom = p.time;
    p.time += seconds;
}

// Only tests; a set trigger is not used up here, because another condition of the same transition
// may still fail. A condition without a parameter does not hold.
bool Animator::holds(const AnimatorCondition& c) const {
    if (c.parameter < 0) return false;
    const float v = values_[static_cast<std::size_t>(c.parameter)];
    switch (c.mode) {
        case AnimatorConditionMode::Greater: return v > c.threshold;
        case AnimatorConditionMode::Less: return v < c.threshold;
        case AnimatorConditionMode::True:
        case AnimatorConditionMode::Trigger: return v != 0.0f;
        case AnimatorConditionMode::False: return v == 0.0f;
    }
    return false;
}

bool Animator::exitReached(const Playback& p, float exitTime) const {
    const AnimationClip& clip = controller_->state(p.state).clip;
    const double length = clip.length;
    const double now = p.time / length;
    // Here total progress counts, so the exit stays open once reached. On a looping clip an exit
    // time of 2.5 means after two and a half loops.
    if (!clip.loop || exitTime >= 1.0f) return now + kTimeSlack >= exitTime;
    // A point within the loop comes round every loop: it must have been passed by the last advance.
    if (!p.advanced) return false;
    const double from = p.advFrom / length;
    // Finds the latest pass of the exit point at or before now. With exitTime 0.8 and an advance
    // from 1.7 to 1.9 loops, k is 1 and the point 1.8 lies inside, so it counts. The next advance,
    // 1.9 to 2.1, gives 1.8 again, which is now behind its start, so the exit is closed until 2.8.
    // A negative k means the point has not come up yet.
    const double k = std::floor(now - exitTime);
    if (k < 0.0) return false;
    const double point = exitTime + k;
    return p.advInclusive ? point >= from : point > from;
}

// The first candidate that passes wins, so the order of the controller's candidate list is the
// priority. Returns -1 when none passes.
int Animator::chooseTransition() const {
    for (int i : controller_->candidates(current_.state)) {
        const AnimatorTransition& t = controller_->transition(i);
        // Without this, an any-state transition whose conditions stay true would restart its own
        // target state again and again.
        if (t.from == AnimatorTransition::kAnyState && t.to == current_.state && !t.canTransitionToSelf) continue;
        if (t.hasExitTime && !exitReached(current_, t.exitTime)) continue;
        bool all = true;
        for (const AnimatorCondition& c : t.conditions)
            if (!holds(c)) {
                all = false;
                break;
            }
        if (all) return i;
    }
    return -1;
}

// False for a disabled or hidden Animator as well as a destroyed one: callbacks stop in all these
// cases.
bool Animator::alive(const Ref<Animator>& self) {
    // Only the handle is read until it says the Animator still exists.
    const Animator* a = self.get();
    return a && a->isActiveAndEnabled() && !a->gameObject().destroyed();
}

// Returns false when the caller must stop at once because a callback disabled or destroyed the
// Animator; the remaining behaviours are then not told. A state without behaviours counts as
// success.
bool Animator::tell(Call call, const Playback& p, const Ref<Animator>& self) {
    if (p.state < 0) return true;
    const std::size_t s = static_cast<std::size_t>(p.state);
    if (s >= behaviours_.size() || behaviours_[s].empty()) return true;
    // Taken once before the loop, so all behaviours of the state get the same snapshot.
    const AnimatorStateInfo info = infoOf(p);
    // Index loop over a list that only bind() changes, and bind() waits while evaluating.
    for (std::size_t i = 0; i < behaviours_[s].size(); ++i) {
        // A copy of the pointer, so the behaviour outlives its own call even if that call destroys
        // the Animator and its list.
        std::shared_ptr<StateMachineBehaviour> b = behaviours_[s][i];
        switch (call) {
            case Call::Enter: b->OnStateEnter(*this, info); break;
            case Call::Update: b->OnStateUpdate(*this, info); break;
            case Call::Exit: b->OnStateExit(*this, info); break;
        }
        if (!alive(self)) return false;
    }
    return true;
}

// Raises the events in the stretch covered by the last advance. For a looping 1 s clip with an
// event at 0.2, advancing from 0.9 to 1.3 checks loops 0 and 1: 0.2 is already past, 1.2 lies
// inside and fires. Without looping only loop 0 is checked, so an event is not repeated after the
// end. Returns false like tell().
bool Animator::fireEvents(const Playback& p, const Ref<Animator>& self) {
    const AnimationClip& clip = controller_->state(p.state).clip;
    if (clip.events.empty() || !p.advanced || p.time < p.advFrom) return true;
    const double length = clip.length;
    const double from = p.advFrom;
    const double to = p.time;
    const bool inclusive = p.advInclusive;
    // Each occurrence is loop k's event time; the advances are contiguous
    // intervals (from, to], so every occurrence falls in exactly one of them.
    double k0 = 0.0, k1 = 0.0;
    if (clip.loop) {
        k0 = std::floor(from / length);
        k1 = std::floor(to / length);
        // Bounds the work of one huge step. The loops kept are the latest ones, kMaxLoopsPerStep
        // of them including the loop now playing.
        if (k1 - k0 >= kMaxLoopsPerStep) {
            if (firstWarning("l:" + clip.name))
                world().log().warning("Animator on \"" + gameObject().name() + "\": a frame step spans more than " +
                                      std::to_string(kMaxLoopsPerStep) + " loops of clip \"" + clip.name +
                                      "\"; only the last ones raise their events");
            k0 = k1 - (kMaxLoopsPerStep - 1);
        }
    }
    for (double k = k0; k <= k1; k += 1.0) {
        for (const AnimationEvent& e : clip.events) {
            const double at = k * length + e.time;
            if (at > to) break;  // events are sorted by time
            // The first advance after entry has no earlier stretch to cover its start, so an event
            // exactly there, such as one at time 0, must be let in. Later advances leave their
            // start out, as the previous one already raised it.
            if (inclusive ? at < from : at <= from) continue;
            const bool heard = gameObject().sendMessage(e.operation);
            // Must come before the warning below, which reads members of an Animator that the
            // message may have destroyed.
            if (!alive(self)) return false;
            if (!heard && firstWarning("e:" + e.operation))
                world().log().warning("Animator on \"" + gameObject().name() + "\": no component answers event \"" +
                                      e.operation + "\" of clip \"" + clip.name + "\"");
        }
    }
    return true;
}

// One evaluation step. Returns false if a callback ended it early; the state change is already
// complete in the members by then, so the next call can carry on from there.
bool Animator::run(float dt) {
    Ref<Animator> self(this);
    if (controller_->claimProblemReport())
        for (const std::string& p : controller_->problems()) world().log().warning(p);

    // 1. first evaluation. An entry left undone (a callback disabled the
    // Animator between an exit and the next entry) is completed here too, so
    // every entry is matched by one exit.
    if (!entered_) {
        entered_ = true;
        // A play() made before the first evaluation takes the place of the default state, which
        // then gets neither Enter nor Exit.
        if (pendingPlay_ >= 0) start(current_, std::exchange(pendingPlay_, -1), pendingPlayTime_);
        needEnter_ = true;
    }
    if (needEnter_) {
        // Cleared before the callbacks: if one of them disables the Animator, the entry still
        // counts as made and is not repeated.
        needEnter_ = false;
        if (!tell(Call::Enter, current_, self)) return false;
    }

    // 2. a jump, or else (no crossfade running) the first transition that holds.
    // The change is made before the callbacks run.
    Playback leaving;
    // A jump comes before transitions and also cuts off a running crossfade. The state that was
    // fading out needs no Exit now, since it got one when its transition began.
    if (pendingPlay_ >= 0) {
        leaving = current_;
        previous_ = {};
        start(current_, std::exchange(pendingPlay_, -1), pendingPlayTime_);
    } else if (previous_.state < 0) {
        if (const int chosen = chooseTransition(); chosen >= 0) {
            const AnimatorTransition& t = controller_->transition(chosen);
            // Only the triggers of the transition taken are used up. Others stay set, as do those
            // set during a crossfade, when no transition is looked at.
            for (const AnimatorCondition& c : t.conditions)
                if (c.mode == AnimatorConditionMode::Trigger && c.parameter >= 0)
                    values_[static_cast<std::size_t>(c.parameter)] = 0.0f;
            leaving = current_;
            start(current_, t.to, 0.0f);
            // Without a duration previous_ stays empty, so the change is a hard cut and
            // transitions are looked at again on the next step.
            if (t.duration > 0.0f) {
                previous_ = leaving;
                blendElapsed_ = 0.0f;
                blendDuration_ = t.duration;
            }
        }
    }
    if (leaving.state >= 0) {
        // Set while the exit callbacks run: if one of them stops the run here, the next run()
        // makes up the missing Enter in its first part.
        needEnter_ = true;
        if (!tell(Call::Exit, leaving, self)) return false;
        needEnter_ = false;
        if (!tell(Call::Enter, current_, self)) return false;
    }

    // 3. time
    const double step = static_cast<double>(dt) * speed_;
    // A state entered in this step already gets the full time of the step. State speed scales only
    // that state's clip, while the fade follows the Animator's own speed: at state speed 2 a 0.1 s
    // step moves the clip 0.2 s and the fade 0.1 s.
    advance(current_, step * controller_->state(current_.state).speed);
    if (previous_.state >= 0) {
        advance(previous_, step * controller_->state(previous_.state).speed);
        blendElapsed_ += static_cast<float>(step);
    }

    // 4. events, the fading-out clip first
    if (previous_.state >= 0) {
        // A finished fade is removed before its events run, so a callback that stops the run
        // cannot leave it behind. The copy still lets the events of its last stretch be raised.
        const Playback fading = previous_;
        if (blendElapsed_ >= blendDuration_) previous_ = {};
        if (!fireEvents(fading, self)) return false;
    }
    if (!fireEvents(current_, self)) return false;

    // 5. behaviours
    return tell(Call::Update, current_, self);
}

void Animator::evaluate(float dt) {
    if (!controller_ || controller_->stateCount() == 0 || current_.state < 0) return;
    // Bad time steps count as no time at all; transitions and callbacks are still evaluated.
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    auto keep = controller_;  // the string views handed out stay valid even if a callback rebinds
    Ref<Animator> self(this);
    evaluating_ = true;
    run(dt);
    if (!self) return;  // destroyed outright inside a callback
    // Must be cleared before setController() below, which would otherwise only store the
    // controller again. It is reached even when run() stopped early, as long as the Animator
    // exists.
    evaluating_ = false;
    if (pendingController_) {
        pendingController_ = false;
        setController(std::move(nextController_));
        nextController_.reset();
    }
}

// ---------------------------------------------------------------- lifecycle

void Animator::Awake() { world().service<AnimatorSystem>().add(*this); }

// The system may already be gone by now, so it is looked up and checked for null. Its destructor
// has then reset the slot.
void Animator::OnDestroy() {
    if (AnimatorSystem* s = world().findService<AnimatorSystem>()) s->remove(*this);
}

// ---------------------------------------------------------------- system

AnimatorSystem::AnimatorSystem(World& world) : world_(world) {
    // The stored function captures this, so the hook has to be removed before the system goes
    // away.
    hook_ = world_.addSystem(Phase::AfterUpdate, SystemOrder::kAnimation, [this](float dt) { evaluate(dt); });
}

AnimatorSystem::~AnimatorSystem() {
    world_.removeSystem(hook_);
    // Animators can outlive the system. Marking them as unlisted keeps them from holding a slot in
    // a list that no longer exists.
    for (Animator* a : animators_)
        if (a) a->systemSlot_ = static_cast<std::size_t>(-1);
}

void AnimatorSystem::add(Animator& animator) {
    // The highest size_t value means in no list; an Animator that already has a slot is not added
    // twice.
    if (animator.systemSlot_ != static_cast<std::size_t>(-1)) return;
    animator.systemSlot_ = animators_.size();
    animators_.push_back(&animator);
}

void AnimatorSystem::remove(Animator& animator) {
    const std::size_t slot = animator.systemSlot_;
    // The unlisted mark is larger than any list size, so this also turns away Animators that were
    // not added or were already removed.
    if (slot >= animators_.size() || animators_[slot] != &animator) return;
    animator.systemSlot_ = static_cast<std::size_t>(-1);
    // Emptied rather than erased, so that the indices evaluate() is walking do not shift when an
    // event destroys an Animator.
    animators_[slot] = nullptr;
    ++holes_;
    if (!running_) compact();
}

// Closes the gaps in place and keeps the order: with A, a gap and C, C moves to slot 1 and the
// list shrinks to 2. The write position does not overtake the read position, so no entry is lost.
void AnimatorSystem::compact() {
    if (holes_ == 0) return;
    std::size_t out = 0;
    for (Animator* a : animators_) {
        if (!a) continue;
        a->systemSlot_ = out;
        animators_[out++] = a;
    }
    animators_.resize(out);
    holes_ = 0;
}

void AnimatorSystem::evaluate(float dt) {
    running_ = true;
    // Those that join during the step (made by an event) wait for the next frame.
    const std::size_t n = animators_.size();
    // The list cannot shrink below n during the loop, because remove() leaves compacting to the
    // end while running_ is set. It may grow and move in memory, so it is read by index each time.
    for (std::size_t i = 0; i < n; ++i) {
        Animator* a = animators_[i];
        if (a && a->isActiveAndEnabled()) a->evaluate(dt);
    }
    running_ = false;
    compact();
}

}  // namespace engine
