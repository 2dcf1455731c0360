/*
 * Gives a component access to its owner's transform and world, and routes routines and delayed
 * calls to the world, which gets the component itself along with the name. Named operations are
 * the exception: they live in the component's own table and run at once. Most calls go through the
 * owner without a check, so the component must be attached first.
 */
#include "engine/Component.h"

#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

void Component::setEnabled(bool on) {
    // Only a change from off to on is reported, and only once there is an owner, so an unattached
    // component can be switched freely.
    if (on && !enabled_ && owner_) owner_->world().noteActivation();
    enabled_ = on;
}

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && owner_->activeInHierarchy(); }

void Component::startRoutine(Routine routine, std::string name) {
    world().startRoutine(*this, std::move(routine), std::move(name));
}
void Component::stopRoutine(std::string_view name) { world().stopRoutines(*this, name, false); }
void Component::stopAllRoutines() { world().stopRoutines(*this, {}, true); }

void Component::registerOperation(std::string name, std::function<void()> op) {
    // Registering a name again replaces the earlier operation.
    operations_[std::move(name)] = std::move(op);
}

bool Component::callOperation(std::string_view name) {
    auto it = operations_.find(name);
    if (it == operations_.end()) return false;
    // Running the copy keeps the callable alive even if its table entry is overwritten during the
    // call.
    auto op = it->second;  // the operation may re-register itself
    op();
    return true;
}

bool Component::answers(std::string_view name) const { return operations_.find(name) != operations_.end(); }

void Component::invoke(std::string name, float delay) { world().invoke(*this, std::move(name), delay); }
void Component::cancelInvoke(std::string_view name) { world().cancelInvoke(*this, name); }
bool Component::isInvoking(std::string_view name) const { return world().isInvoking(*this, name); }

// Returning instead of rethrowing sends the coroutine to its final suspend point, so the exception
// never reaches the code that resumed it.
void Routine::promise_type::unhandled_exception() {
    // A routine that throws ends; the frame loop goes on.
    wait = Wait::None;
}

}  // namespace engine
