#pragma once
// The navigation service: builds a walkable mesh with Recast from walkable
// triangles and obstacle volumes, answers nearest-point, path and ray
// queries with Detour, and moves every NavMeshAgent on a DetourCrowd once a
// frame (Phase::AfterUpdate, after the timed routines). Game code never sees
// a Recast or Detour type.
//
// Ownership: the world makes the service on first use (world.service<NavMesh>())
// and destroys it with itself. build() replaces the mesh and the crowd; the
// agents register themselves when they wake, are placed on the mesh as soon
// as one exists, and leave when they are disabled or destroyed.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/World.h"

namespace engine {

class Mesh;
class NavMeshAgent;

// Area indices run from 0 to 15; an area mask has bit i set for area i.
inline constexpr int kNavWalkableArea = 0;
inline constexpr int kNavMaxAreas = 16;
// Triangles with this area are solid but never walkable (walls, steep rock faces).
inline constexpr int kNavNotWalkable = -1;
inline constexpr int kNavAllAreas = ~0;

// What a mesh is built from: triangle soups (walkable where flat enough) and
// obstacle volumes that cut the mesh. Obstacles are convex prisms: a
// footprint in the xz plane and a height range. A volume keeps agents out of
// its footprint and, through the agent radius, a radius away from it; it
// cuts floors whose height lies in its range (extended down by the climb).
class NavGeometry {
public:
    struct Obstacle {
        std::vector<glm::vec2> footprint;  // convex, xz, either winding
        float ymin = 0.0f;
        float ymax = 0.0f;
    };

    // Triangles, three indices each, moved by `transform`.
    void addTriangles(std::span<const glm::vec3> vertices, std::span<const std::uint32_t> indices,
                      const glm::mat4& transform = glm::mat4(1.0f), int area = kNavWalkableArea);
    void addMesh(const Mesh& mesh, const glm::mat4& transform = glm::mat4(1.0f), int area = kNavWalkableArea);
    // A flat rectangle size.x by size.y in the xz plane, centred on `center`, facing up.
    void addPlane(const glm::vec3& center, const glm::vec2& size, int area = kNavWalkableArea);

    // An obstacle box of this full size centred on `center`, turned by `yawDegrees` about y.
    void addObstacleBox(const glm::vec3& center, const glm::vec3& size, float yawDegrees = 0.0f);
    // An upright obstacle cylinder (a prism of `segments` sides) centred on `center`.
    void addObstacleCylinder(const glm::vec3& center, float radius, float height, int segments = 12);
    // The obstacle spanned by these points: convex hull in xz, their height range.
    void addObstacleHull(std::span<const glm::vec3> points);
    void addObstacle(Obstacle obstacle);

    void clear();
    bool empty() const { return triangles_.empty(); }
    // Flat arrays in the form Recast reads: x,y,z per vertex, three vertex
    // indices per triangle, one area per triangle (kNavNotWalkable or 0..15).
    const std::vector<float>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    const std::vector<int>& areas() const { return areas_; }
    const std::vector<Obstacle>& obstacles() const { return obstacles_; }

private:
    std::vector<float> vertices_;
    std::vector<int> triangles_;
    std::vector<int> areas_;
    std::vector<Obstacle> obstacles_;
};

// Build parameters. Distances are world units unless marked as cells.
struct NavMeshSettings {
    enum class Partition { Watershed, Monotone, Layers };

    float cellSize = 0.2f;              // voxel side in x and z; about half the agent radius or less
    float cellHeight = 0.1f;            // voxel height
    float agentRadius = 0.5f;           // the mesh keeps this far from walls and obstacles
    float agentHeight = 2.0f;           // head room an agent needs
    float agentMaxClimb = 0.4f;         // highest step an agent walks up
    float agentMaxSlope = 45.0f;        // degrees
    float regionMinSize = 8.0f;         // cells (side of a square): smaller islands are dropped
    float regionMergeSize = 20.0f;      // cells: smaller regions merge into their neighbours
    float edgeMaxLength = 12.0f;        // longest polygon edge along a border
    float edgeMaxError = 1.3f;          // cells a simplified border may stray from the voxels
    int vertsPerPoly = 6;               // 3..6
    float detailSampleDistance = 6.0f;  // cells between height samples; below 0.9 no samples
    float detailSampleMaxError = 1.0f;  // cell heights
    // Watershed gives the best polygons; monotone is the fastest.
    Partition partition = Partition::Watershed;

    // Half size of the box searched for the mesh under a destination or an agent.
    glm::vec3 queryExtents{2.0f, 4.0f, 2.0f};
    int maxAgents = 1024;         // crowd capacity
    float maxAgentRadius = 2.0f;  // the crowd's neighbour grid is sized for it
};

struct NavMeshDef {
    NavMeshSettings settings;
    NavGeometry geometry;
};

class NavMesh : public Service {
public:
    explicit NavMesh(World& world);
    ~NavMesh() override;
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // ---- building
    // Builds the mesh and a fresh crowd, then places every live agent on it.
    // On failure (no walkable geometry, Recast refused) logs why, keeps no
    // mesh and returns false.
    bool build(const NavMeshDef& def);
    // Builds from the NavMeshSource components of the active objects.
    bool buildFromScene(const NavMeshSettings& settings = {});
    // Drops mesh and crowd; agents stay registered and are placed by the next build.
    void clear();
    bool built() const;
    const NavMeshSettings& settings() const;
    int polygonCount() const;
    // Counts every build and clear; a surface uses it to drop only its own mesh.
    std::uint32_t generation() const;

    // ---- queries (kNavAllAreas or a mask of area bits)
    // The nearest mesh point within maxDistance of `point`, or none.
    std::optional<glm::vec3> samplePosition(const glm::vec3& point, float maxDistance,
                                            int areaMask = kNavAllAreas) const;
    // The mesh lies within `tolerance` of the point across, and within the
    // climb height above or below it (the mesh follows the ground to a voxel).
    bool isOnMesh(const glm::vec3& point, float tolerance = 0.05f) const;
    // Corners of the shortest path from `from` to `to` (both snapped onto the
    // mesh within the query extents), ends included; empty when either end is
    // off the mesh. A `to` that cannot be reached gives the path to the
    // nearest reachable point.
    std::vector<glm::vec3> findPath(const glm::vec3& from, const glm::vec3& to, int areaMask = kNavAllAreas) const;
    // Walks the straight line from `from` (snapped onto the mesh) towards
    // `to` over the mesh: the point where it meets the mesh border, or none
    // when nothing is in the way (or `from` is off the mesh).
    std::optional<glm::vec3> raycast(const glm::vec3& from, const glm::vec3& to, int areaMask = kNavAllAreas) const;

    // ---- the frame
    // Moves every agent by dt seconds; the world calls it once a frame.
    void update(float dt);
    // Agents registered, and agents on the crowd (placed, active and enabled).
    std::size_t registeredAgents() const;
    std::size_t crowdAgents() const;

    // Counters for tests and benchmarks.
    struct Stats {
        std::uint64_t pathRequests = 0;  // full plans handed to the crowd
        std::uint64_t targetMoves = 0;   // destinations moved along the surface, without a plan
        std::uint64_t sameTarget = 0;    // setDestination calls that changed nothing
        std::uint64_t tilesReused = 0;   // builds answered by an earlier build of the same inputs
    };
    const Stats& stats() const;

private:
    friend class NavMeshAgent;
    struct Impl;

    // ---- used by NavMeshAgent
    void registerAgent(NavMeshAgent& agent);
    void unregisterAgent(NavMeshAgent& agent);
    void agentChanged(NavMeshAgent& agent);  // a steering setting or the stop flag changed
    bool agentSetDestination(NavMeshAgent& agent, const glm::vec3& target);
    void agentResetPath(NavMeshAgent& agent);
    glm::vec3 agentVelocity(const NavMeshAgent& agent) const;
    void agentSetVelocity(NavMeshAgent& agent, const glm::vec3& velocity);
    float agentRemainingDistance(const NavMeshAgent& agent) const;
    bool agentPathPending(const NavMeshAgent& agent) const;
    bool agentHasPath(const NavMeshAgent& agent) const;
    bool agentWarp(NavMeshAgent& agent, const glm::vec3& position);
    void agentEnabledChanged(NavMeshAgent& agent);

    // ---- crowd bookkeeping
    bool place(NavMeshAgent& agent);                     // onto the crowd at its object's position
    void takeOff(NavMeshAgent& agent, bool forgetPath);  // off the crowd, the object stays
    bool warpTo(NavMeshAgent& agent, const glm::vec3& position);
    void request(NavMeshAgent& agent);     // a full plan to the destination
    bool moveTarget(NavMeshAgent& agent);  // slide the path's end to the destination
    void setHolding(NavMeshAgent& agent, bool on);
    void afterStep(NavMeshAgent& agent, float dt);

    World& world_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
