#pragma once
// The Animator component plays an AnimatorController on its object, and the
// AnimatorSystem service steps every Animator once per frame.
//
// Each frame, in the World's AfterUpdate phase (after navigation has moved the
// agents, so the game's "Speed" set in Update and the agents' new positions
// belong to the same frame), every active and enabled Animator, in the order
// they woke, does:
//   1. on its first evaluation: enter the default state (OnStateEnter);
//   2. a jump asked for by play(), or else, unless a crossfade is running,
//      the first transition (in order of addition) whose conditions hold:
//      its triggers are consumed, OnStateExit of the old state, then
//      OnStateEnter of the new one; at most one change per frame;
//   3. time advance of the current state (and of the fading-out one);
//   4. clip events between the old and new times, the fading-out clip's first;
//   5. OnStateUpdate of the current state's behaviours.
// So a parameter or trigger set by an event or a behaviour acts on the next
// frame's transitions. Events and behaviours may destroy components, the
// object or the Animator itself, or even switch the scene at once: the
// evaluation stops at that point without touching what is gone.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/World.h"
#include "engine/anim/AnimatorController.h"

namespace engine {

// What the renderer needs to pose a model procedurally.
struct AnimatorPose {
    std::string_view state;  // empty when there is no controller
    std::string_view clip;
    float time01 = 0.0f;  // position within the clip, 0..1 (a clip that does not loop stays at 1 at its end)
    // While a crossfade runs: the state fading out, and the weight of the current one (0 -> 1).
    bool blending = false;
    std::string_view previousState;
    std::string_view previousClip;
    float previousTime01 = 0.0f;
    float weight = 1.0f;
};

class Animator : public Component {
public:
    // At most this many loops of a clip raise their events in one frame; the rest of a huge step is skipped.
    static constexpr int kMaxLoopsPerStep = 64;

    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);

    // ---- the controller
    // Resets parameters to their defaults and playback to the default state
    // (entered on the next evaluation). The current state is left first
    // (OnStateExit). Called from an event or a behaviour it applies once the
    // evaluation is over.
    void setController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

    // ---- parameters by name; an unknown name or a parameter of another kind
    // logs one warning per name and changes nothing (getters then give 0/false)
    void setFloat(std::string_view name, float value);
    void setBool(std::string_view name, bool value);
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    float getFloat(std::string_view name) const;
    // A bool's value, or whether a trigger is set.
    bool getBool(std::string_view name) const;
    bool hasParameter(std::string_view name) const;
    // The same by index (AnimatorController::parameterIndex), for per-frame callers.
    int parameterId(std::string_view name) const;
    void setFloat(int id, float value);
    void setBool(int id, bool value);
    void setTrigger(int id);
    float getFloat(int id) const;

    // ---- playback
    // Jumps to the state at the next evaluation, without crossfade, starting
    // `normalizedTime` clip lengths in. An unknown name logs a warning.
    void play(std::string_view state, float normalizedTime = 0.0f);
    // The current state (the default one before the first evaluation).
    AnimatorStateInfo currentStateInfo() const;
    std::string_view currentStateName() const;
    bool isInState(std::string_view state) const { return currentStateName() == state; }
    bool isInTransition() const { return previous_.state >= 0; }
    // The state fading out during a crossfade (index -1 otherwise).
    AnimatorStateInfo previousStateInfo() const;
    // Weight of the current state: rises from 0 to 1 during a crossfade, 1 otherwise.
    float transitionWeight() const;
    AnimatorPose pose() const;
    // Playback rate of the whole machine (1 = authored speeds), at least 0.
    void setSpeed(float speed);
    float speed() const { return speed_; }

    // Runs one frame of the machine (see the header comment); the AnimatorSystem calls it.
    void evaluate(float dt);

    void Awake() override;
    void OnDestroy() override;

private:
    friend class AnimatorSystem;

    struct Playback {
        int state = -1;
        double time = 0.0;          // clip seconds since entry (plus the start offset); never wrapped
        double advFrom = 0.0;       // start of the last advance
        bool advanced = false;      // at least one advance since entry
        bool advInclusive = false;  // the last advance included its start (the first one after entry)
    };

    bool run(float dt);  // false once the Animator is gone or must stop this frame
    static bool alive(const Ref<Animator>& self);
    void start(Playback& p, int state, float normalizedTime) const;
    void advance(Playback& p, double seconds) const;
    int chooseTransition() const;
    bool holds(const AnimatorCondition& c) const;
    bool exitReached(const Playback& p, float exitTime) const;
    bool fireEvents(const Playback& p, const Ref<Animator>& self);
    enum class Call { Enter, Update, Exit };
    bool tell(Call call, const Playback& p, const Ref<Animator>& self);
    AnimatorStateInfo infoOf(const Playback& p) const;
    float time01(const Playback& p) const;
    void bind(std::shared_ptr<const AnimatorController> controller);
    int lookup(std::string_view name, AnimatorParameterType type, bool read) const;
    // True the first time a key is seen: misuse is logged once per Animator, not every frame.
    bool firstWarning(std::string key) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<float> values_;  // per parameter; bools and triggers hold 0 or 1
    // Per state, this Animator's behaviour instances (shared_ptr: a callback
    // that destroys the Animator must not free the behaviour it runs in).
    std::vector<std::vector<std::shared_ptr<StateMachineBehaviour>>> behaviours_;
    Playback current_;
    Playback previous_;  // the fading-out state during a crossfade
    float blendElapsed_ = 0.0f;
    float blendDuration_ = 0.0f;
    bool entered_ = false;    // the first evaluation has happened
    bool needEnter_ = false;  // the current state still awaits its OnStateEnter
    int pendingPlay_ = -1;
    float pendingPlayTime_ = 0.0f;
    bool evaluating_ = false;
    bool pendingController_ = false;
    std::shared_ptr<const AnimatorController> nextController_;
    float speed_ = 1.0f;
    mutable std::vector<std::string> warned_;
    std::size_t systemSlot_ = static_cast<std::size_t>(-1);
};

// Steps every Animator of the world once per frame (Phase::AfterUpdate,
// order SystemOrder::kAnimation). Animators join when they wake and leave
// when destroyed; one that joins during the step waits for the next frame.
class AnimatorSystem : public Service {
public:
    explicit AnimatorSystem(World& world);
    ~AnimatorSystem() override;

    void add(Animator& animator);
    void remove(Animator& animator);
    // Evaluates every registered, active and enabled Animator by dt seconds.
    void evaluate(float dt);
    std::size_t count() const { return animators_.size() - holes_; }

private:
    void compact();

    World& world_;
    std::uint32_t hook_ = 0;
    std::vector<Animator*> animators_;  // wake order; null where one left during a step
    std::size_t holes_ = 0;
    bool running_ = false;
};

}  // namespace engine
