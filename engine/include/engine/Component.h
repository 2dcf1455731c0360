#pragma once
// A behaviour attached to a GameObject. The world calls, in this order over a
// component's life: Awake (inside the call that creates it, or when its
// object first becomes active), Start (at the start of the first frame it is
// active in), Update and LateUpdate (every frame while active and enabled),
// OnTriggerEnter, OnApplicationPause/OnApplicationFocus/OnApplicationQuit,
// and OnDestroy. While the world's game time is paused only components that
// run while paused get Update and LateUpdate (the UI of a pause panel).

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // ---- lifecycle, overridden by behaviours
    virtual void Awake() {}
    virtual void Start() {}
    // The defaults do nothing and mark the component, so the world stops
    // calling them: most components (meshes, rectangles, graphics) never
    // override them, and a battle holds thousands.
    virtual void Update() { noUpdate_ = true; }
    virtual void LateUpdate() { noLateUpdate_ = true; }
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    // The application's window or page lost (false) or regained (true) the input focus.
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnDestroy() {}

    // ---- timed routines
    // Runs the routine now up to its first wait; `name` lets stopRoutine find it.
    void startRoutine(Routine routine, std::string name = {});
    void stopRoutine(std::string_view name);
    void stopAllRoutines();

    // ---- operations by name (delayed calls, animation events, messages)
    void registerOperation(std::string name, std::function<void()> op);
    // Calls the named operation if this component answers to it; true if it did.
    bool callOperation(std::string_view name);
    bool answers(std::string_view name) const;
    // Calls the named operation after `delay` seconds of game time, unless the
    // component is gone by then; a name it does not answer to then is logged as an error.
    void invoke(std::string name, float delay);
    void cancelInvoke(std::string_view name = {});
    bool isInvoking(std::string_view name) const;

    // Whether Update and LateUpdate still run while game time is paused (off by default).
    bool runsWhilePaused() const { return runsWhilePaused_; }
    void setRunsWhilePaused(bool on) { runsWhilePaused_ = on; }

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    // Destruction has been asked for (it completes at the end of the frame).
    bool destroyed() const { return destroyed_; }

private:
    friend class GameObject;
    friend class World;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool runsWhilePaused_ = false;
    bool noUpdate_ = false;      // Update is the default one
    bool noLateUpdate_ = false;  // LateUpdate is the default one
    std::uint32_t slot_ = 0;     // its index in the world's component list
    std::map<std::string, std::function<void()>, std::less<>> operations_;
};

}  // namespace engine
