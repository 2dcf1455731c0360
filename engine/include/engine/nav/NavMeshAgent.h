#pragma once
// An agent that walks its object over the navigation mesh. The NavMesh
// service steers it on a DetourCrowd and, once a frame, writes the crowd's
// position into the object's transform (height from the mesh) and turns the
// object towards its velocity.
//
// Life: the agent registers with the service when it wakes and is placed on
// the mesh (at its object's position, snapped within the query extents) as
// soon as a mesh exists. Disabling the agent or hiding its object takes it
// off the crowd at once; the object stays where it is and the path is
// forgotten. Destroying it removes it for good. Moving the object's
// transform from code teleports the agent there, as warp() does.
//
// Stopping keeps the path and decelerates at `acceleration`; a written
// velocity is applied as is (a knock-back) and then decays the same way
// while the agent is stopped, or turns into steering while it walks.

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/Component.h"

namespace engine {

class NavMesh;

// Steering settings; the defaults suit a walking human-sized character.
struct NavMeshAgentDef {
    float speed = 3.5f;             // units per second
    float acceleration = 8.0f;      // units per second squared, also used to brake
    float angularSpeed = 120.0f;    // degrees per second the object turns towards its velocity
    float stoppingDistance = 0.0f;  // the agent halts this far from its destination
    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0.0f;     // the object's pivot above the mesh surface
    int avoidancePriority = 50;  // 0..99, lower is more important: others make way for it
    bool updateRotation = true;  // turn the object towards its velocity
};

class NavMeshAgent : public Component {
public:
    explicit NavMeshAgent(const NavMeshAgentDef& def = {});
    ~NavMeshAgent() override;

    void Awake() override;
    void OnDestroy() override;

    // ---- settings (take effect at once)
    float speed() const { return def_.speed; }
    void setSpeed(float unitsPerSecond);
    float acceleration() const { return def_.acceleration; }
    void setAcceleration(float unitsPerSecond2);
    float angularSpeed() const { return def_.angularSpeed; }
    void setAngularSpeed(float degreesPerSecond);
    float stoppingDistance() const { return def_.stoppingDistance; }
    void setStoppingDistance(float distance);
    float radius() const { return def_.radius; }
    void setRadius(float radius);
    float height() const { return def_.height; }
    void setHeight(float height);
    float baseOffset() const { return def_.baseOffset; }
    void setBaseOffset(float offset);
    int avoidancePriority() const { return def_.avoidancePriority; }
    // Clamped to 0..99.
    void setAvoidancePriority(int priority);
    bool updateRotation() const { return def_.updateRotation; }
    void setUpdateRotation(bool on) { def_.updateRotation = on; }

    // ---- moving
    // Plans a path to the mesh point nearest `target` (within the query
    // extents). False, with the old destination kept, when the agent is
    // disabled, there is no mesh, the agent cannot be placed or the target is
    // off the mesh. A target within 1 mm of the last one changes nothing.
    bool setDestination(const glm::vec3& target);
    // The snapped destination (the agent's position when there is none).
    glm::vec3 destination() const;
    // Forgets the destination; the agent brakes to a halt.
    void resetPath();
    bool isStopped() const { return stopped_; }
    // Stops (the path is kept, the agent brakes) or resumes along the path.
    void setIsStopped(bool stopped);
    // The velocity the agent moves with, units per second.
    glm::vec3 velocity() const;
    // Overrides the velocity at once, e.g. for a knock-back.
    void setVelocity(const glm::vec3& velocity);
    // Path distance to the destination: 0 without a destination or path, and
    // about 0 once arrived. While the path is still being planned
    // (pathPending) it is the straight-line distance, a lower bound, so a
    // fresh far destination never reads as arrived.
    float remainingDistance() const;
    // A destination is set and the crowd has a path to it (or to the nearest reachable point).
    bool hasPath() const;
    // A destination is set and its path is still being planned.
    bool pathPending() const;
    // Moves the agent to the mesh point nearest `position` at once, keeping
    // its destination; false when there is no mesh there.
    bool warp(const glm::vec3& position);
    // The agent stands on the crowd (placed, active and enabled).
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }

    // Hides Component::setEnabled so that a disabled agent leaves the crowd at
    // once; a disable through the base class is noticed in the next frame.
    void setEnabled(bool on);

private:
    friend class NavMesh;

    NavMeshAgentDef def_;
    NavMesh* nav_ = nullptr;  // set while registered; the service clears it when it goes
    int crowdIndex_ = -1;     // index on the crowd, -1 while off it
    int slot_ = -1;           // position in the service's agent list
    bool stopped_ = false;
    bool holding_ = false;  // arrived: the service holds it still
    bool hasDestination_ = false;
    bool retarget_ = false;     // the destination moved while its plan was pending
    bool freshTarget_ = false;  // the path's end moved since the crowd last found corners
    bool placeFailed_ = false;
    bool hasPendingVelocity_ = false;
    glm::vec3 requested_{0.0f};    // the target as asked for
    glm::vec3 destination_{0.0f};  // the target snapped onto the mesh
    std::uint64_t destinationRef_ = 0;
    glm::vec3 pendingVelocity_{0.0f};
    glm::vec3 lastWritten_{0.0f};  // the transform position the service wrote last
    glm::vec3 placeTried_{0.0f};   // where placement failed last
    float holdDistance_ = 0.0f;    // remaining distance when the hold began
};

}  // namespace engine
