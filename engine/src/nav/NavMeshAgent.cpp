/*
 * Component that holds an agent's settings and movement state and leaves the steering to the
 * NavMesh service. Awake registers it, which sets nav_, and OnDestroy takes it out again; in
 * between, settings the crowd needs are stored and announced, and path and velocity calls are
 * passed on. While nav_ is null, settings are still stored, but setDestination and warp return
 * false.
 */
#include "engine/nav/NavMeshAgent.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/nav/NavMesh.h"

namespace engine {

NavMeshAgent::NavMeshAgent(const NavMeshAgentDef& def) : def_(def) {
    // Same range as in setAvoidancePriority.
    def_.avoidancePriority = std::clamp(def_.avoidancePriority, 0, 99);
}

NavMeshAgent::~NavMeshAgent() {
    // Normally gone already through OnDestroy; this covers an agent that never woke.
    if (nav_) nav_->unregisterAgent(*this);
}

void NavMeshAgent::Awake() { world().service<NavMesh>().registerAgent(*this); }

void NavMeshAgent::OnDestroy() {
    // unregisterAgent clears nav_, so the destructor then has nothing left to do.
    if (nav_) nav_->unregisterAgent(*this);
}

void NavMeshAgent::setSpeed(float v) {
    // An unchanged value is not sent to the crowd again.
    if (def_.speed == v) return;
    def_.speed = v;
    if (nav_) nav_->agentChanged(*this);
}

void NavMeshAgent::setAcceleration(float v) {
    if (def_.acceleration == v) return;
    def_.acceleration = v;
    if (nav_) nav_->agentChanged(*this);
}

// Read by the service at each step and no crowd parameter, so nobody has to be told.
void NavMeshAgent::setAngularSpeed(float v) { def_.angularSpeed = v; }

void NavMeshAgent::setStoppingDistance(float v) { def_.stoppingDistance = std::max(v, 0.0f); }

void NavMeshAgent::setRadius(float v) {
    if (def_.radius == v) return;
    def_.radius = v;
    if (nav_) nav_->agentChanged(*this);
}

void NavMeshAgent::setHeight(float v) {
    if (def_.height == v) return;
    def_.height = v;
    if (nav_) nav_->agentChanged(*this);
}

// Shows when the service next writes the transform.
void NavMeshAgent::setBaseOffset(float v) { def_.baseOffset = v; }

void NavMeshAgent::setAvoidancePriority(int priority) {
    priority = std::clamp(priority, 0, 99);
    if (def_.avoidancePriority == priority) return;
    def_.avoidancePriority = priority;
    if (nav_) nav_->agentChanged(*this);
}

bool NavMeshAgent::setDestination(const glm::vec3& target) {
    return nav_ ? nav_->agentSetDestination(*this, target) : false;
}

// The point snapped to the mesh, which may differ from the one passed to setDestination.
glm::vec3 NavMeshAgent::destination() const { return hasDestination_ ? destination_ : transform().position(); }

void NavMeshAgent::resetPath() {
    if (nav_) nav_->agentResetPath(*this);
    else hasDestination_ = false;
}

void NavMeshAgent::setIsStopped(bool stopped) {
    if (stopped_ == stopped) return;
    // The path is kept and only the maximum speed drops to 0, so the agent can go on later.
    stopped_ = stopped;
    if (nav_) nav_->agentChanged(*this);
}

glm::vec3 NavMeshAgent::velocity() const { return nav_ ? nav_->agentVelocity(*this) : glm::vec3(0.0f); }

void NavMeshAgent::setVelocity(const glm::vec3& v) {
    if (nav_) nav_->agentSetVelocity(*this, v);
    else {
        // Waits here until the agent joins a crowd.
        pendingVelocity_ = v;
        hasPendingVelocity_ = true;
    }
}

float NavMeshAgent::remainingDistance() const { return nav_ ? nav_->agentRemainingDistance(*this) : 0.0f; }
bool NavMeshAgent::hasPath() const { return nav_ && nav_->agentHasPath(*this); }
bool NavMeshAgent::pathPending() const { return nav_ && nav_->agentPathPending(*this); }
bool NavMeshAgent::warp(const glm::vec3& position) { return nav_ && nav_->agentWarp(*this, position); }

void NavMeshAgent::setEnabled(bool on) {
    // Must come first, as agentEnabledChanged reads the new state.
    Component::setEnabled(on);
    if (nav_) nav_->agentEnabledChanged(*this);
}

}  // namespace engine
