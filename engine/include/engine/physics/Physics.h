#pragma once
// Physics queries over the colliders of a world: rays, sphere overlaps and
// trigger entry. A uniform grid over the ground plane (x, z; columns of
// unlimited height) finds the candidates, exact shape tests decide.
//
// Results come in a fixed order: overlaps by collider creation order, rays
// nearest first (creation order breaks ties), so a seeded run repeats exactly.
// Collider pointers in results stay valid until the end of the frame
// (destruction is deferred); hold a Ref<Collider> to keep one longer.
//
// Positions are read from the transforms once per frame, at the start of the
// phase BeforeUpdate (objects moved by navigation and animation at the end of
// the last frame are then in place). An object moved during Update is found
// at its new place from the next frame on, or at once after syncTransforms().
// A collider that woke this frame is read again at the first query after, so
// one placed or sized right after addComponent is found where it was put.
// Colliders that are switched off, or whose object is inactive, are skipped
// by every query from the moment they are switched off. Touching counts as
// overlapping; a ray that starts inside a collider does not hit that one.
//
// Trigger entry, checked each frame right after the positions are read: a
// switched-on trigger and another switched-on collider of another object
// (solid or trigger) that touch now and did not in the last check have
// entered. Every awake component of the trigger's object gets
// OnTriggerEnter(other), then every one of the other's gets
// OnTriggerEnter(trigger); two triggers meeting make one entry. Entries come
// by creation order of the trigger, then of the other. Leaving and coming
// back, or switching either side off and on again, is a new entry.
//
// Ownership: the world creates the service on first use (world.service<Physics>())
// and destroys it after every object; colliders register themselves.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Ray.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"

namespace engine {

inline constexpr std::uint32_t kAllLayers = 0xffffffffu;

// Whether queries report trigger volumes.
enum class QueryTriggers : std::uint8_t { Collide, Ignore };

struct QueryFilter {
    std::uint32_t layerMask = kAllLayers;  // bit n admits colliders of layer n
    QueryTriggers triggers = QueryTriggers::Collide;
};

// The nearest (or one) place where a ray met a collider.
struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};  // outward, unit length
    float distance = 0.0f;               // along the ray, world units
    GameObject* gameObject() const { return collider ? &collider->gameObject() : nullptr; }
};

// Counters for tests and tuning.
struct PhysicsStats {
    std::size_t colliders = 0;    // registered (awake, not destroyed)
    std::size_t inGrid = 0;       // placed in grid cells
    std::size_t large = 0;        // too big for cells; tested by every query
    std::size_t cells = 0;        // grid cells allocated so far
    std::uint64_t cellEdits = 0;  // cell memberships added or removed since start
    std::uint64_t triggerEntries = 0;
};

class Physics : public Service {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // Cell edge in world units: a sight sphere of radius 10 spans 3 to 4 cells
    // a side. Edges from 4 to 16 measure within 10 % of each other on the
    // battlefield (bench_physics, BM_OursCell); 8 was best for 50 enemies.
    static constexpr float kDefaultCellSize = 8.0f;
    // A collider over more cells than this goes to a list every query tests
    // (the ground, walls), instead of filling hundreds of cells.
    static constexpr std::size_t kMaxCellsPerCollider = 64;

    explicit Physics(World& world);
    ~Physics() override;
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // ---- rays (the direction need not be unit length; a zero one hits nothing)
    // The nearest hit within maxDistance; false and `hit` untouched when nothing is hit.
    bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity, QueryFilter filter = {});
    // Every collider the ray meets within maxDistance, nearest first, into `out` (cleared first).
    std::size_t raycastAll(const Ray& ray, std::vector<RaycastHit>& out, float maxDistance = kInfinity,
                           QueryFilter filter = {});
    // The same into an internal buffer, valid until the next query.
    std::span<const RaycastHit> raycastAll(const Ray& ray, float maxDistance = kInfinity, QueryFilter filter = {});

    // ---- spheres
    // Every collider whose shape touches the sphere, in creation order, into `out` (cleared first).
    std::size_t overlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out,
                              QueryFilter filter = {});
    // The same into an internal buffer, valid until the next query.
    std::span<Collider* const> overlapSphere(const glm::vec3& center, float radius, QueryFilter filter = {});
    // Whether any collider touches the sphere.
    bool checkSphere(const glm::vec3& center, float radius, QueryFilter filter = {});

    // ---- upkeep
    // Reads every collider's transform now and moves it in the grid if it changed.
    void syncTransforms();
    // Changes the cell edge (world units, > 0) and re-places every collider.
    void setCellSize(float size);
    float cellSize() const;
    PhysicsStats stats() const;

    // ---- called by Collider
    void add(Collider& collider);
    void remove(Collider& collider);
    // Re-reads one collider's enabled flag, shape and transform.
    void refresh(Collider& collider);
    // Files a collider under its layer again, after setLayer.
    void relayer(Collider& collider);

private:
    struct Impl;
    void step();
    World& world_;
    std::uint32_t systemId_ = 0;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
