/*
 * Builds a Detour navigation mesh from collected geometry, answers point, path and ray queries on
 * it, and steers registered agents over it with a Detour crowd. Each frame first brings crowd
 * membership in line with the agents, then steps the crowd, then writes positions and headings
 * back and judges arrival. An agent is on the crowd while its crowdIndex_ is not negative; place,
 * takeOff and clear keep that index and the onCrowd count in step. A new destination moves the end
 * of the present path where possible and asks for a new plan otherwise. Agents stay registered
 * across clear and build, and build places them again.
 */
#include "engine/nav/NavMesh.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "nav/NavBuild.h"

namespace engine {
namespace {

// Avoidance priorities 0..99 fall into this many crowd avoidance configurations.
constexpr int kBands = DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS;
// setDestination within this distance of the last target changes nothing.
constexpr float kSameTarget = 1e-3f;
// An agent without a stopping distance halts this close to its destination;
// the crowd slows down near the goal and would otherwise creep for long.
constexpr float kArriveDistance = 0.05f;
// A halted agent pushed this much beyond its stopping distance walks back.
constexpr float kRearmDistance = 0.25f;
// A transform farther than this from where the service put it was moved by code.
constexpr float kMovedTolerance = 1e-3f;
// Longer corridors are cut off here, so findPath may return a partial path on a large mesh.
constexpr int kMaxPathPolys = 256;
// Search nodes of the query; a search that runs out of them also ends in a partial path.
constexpr int kQueryNodes = 2048;

const glm::vec3 kUp(0.0f, 1.0f, 0.0f);

glm::vec3 toVec(const float* p) { return glm::vec3(p[0], p[1], p[2]); }

// Squared and on the ground plane only: height differences do not count.
float dist2Sq(const glm::vec3& a, const glm::vec3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// A polygon passes when its flags share a bit with the mask. Detour's flags have 16 bits, so
// higher mask bits are cut off, and a mask of 0 lets nothing pass.
dtQueryFilter filterFor(int areaMask) {
    dtQueryFilter f;
    f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    f.setExcludeFlags(0);
    return f;
}

// The states between asking for a path and having one. The corridor does not lead to the target
// yet, so distances and target changes need their own handling.
bool pending(unsigned char state) {
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

std::string fmt(const glm::vec3& p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    return buf;
}

}  // namespace

// Owns the Detour objects and points to the agents without owning them. A null crowd means that
// there is no usable mesh.
struct NavMesh::Impl {
    NavMeshSettings settings;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    int polygons = 0;
    // Rises on each successful build and on each clear of a live mesh, so a rebuild over a live
    // mesh adds 2.
    std::uint32_t generation = 0;
    std::uint32_t systemId = 0;
    // In no lasting order; an agent's slot_ is its index here.
    std::vector<NavMeshAgent*> agents;
    std::size_t onCrowd = 0;
    Stats stats;
    // Keeps the warning about a full crowd from repeating for each agent turned away; reset once a
    // seat comes free or a mesh is built.
    bool fullLogged = false;
    // Left alone by release, so it outlives a mesh and can hand an earlier tile to a later build.
    nav_detail::TileCache tiles;
    // Scratch for path lengths, so reading remainingDistance never allocates.
    mutable std::array<float, 3 * (kMaxPathPolys + 2)> straight{};
    // The scratch is shared even by const methods, so two path measurements must not run at the
    // same time.
    mutable std::array<unsigned char, kMaxPathPolys + 2> straightFlags{};
    mutable std::array<dtPolyRef, kMaxPathPolys + 2> straightRefs{};

    ~Impl() { release(); }
    // The crowd and the query refer to the mesh, so they go first. Detour's free functions accept
    // null, which lets build call this with only some of the objects made.
    void release() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        crowd = nullptr;
        query = nullptr;
        mesh = nullptr;
        polygons = 0;
    }
    const float* extents() const { return &settings.queryExtents.x; }
    // Detour may report success without finding a polygon, so ref is tested as well. After false,
    // out must not be read.
    bool nearest(const glm::vec3& p, const float* ext, const dtQueryFilter& f, dtPolyRef& ref, glm::vec3& out) const {
        ref = 0;
        if (!query) return false;
        const dtStatus st = query->findNearestPoly(&p.x, ext, &f, &ref, &out.x);
        return dtStatusSucceed(st) && ref != 0;
    }
    // Sums the legs from the given point through the first n points in straight, which
    // findStraightPath must have filled just before.
    float polylineLength(const glm::vec3& from, int n) const {
        float d = 0.0f;
        glm::vec3 prev = from;
        for (int i = 0; i < n; ++i) {
            const glm::vec3 c = toVec(&straight[static_cast<std::size_t>(3 * i)]);
            d += glm::distance(prev, c);
            prev = c;
        }
        return d;
    }
};

namespace {

dtCrowdAgentParams paramsFor(const NavMeshAgent& a, const NavMeshAgentDef& d, bool halted) {
    dtCrowdAgentParams p{};
    p.radius = std::max(d.radius, 0.01f);
    p.height = std::max(d.height, 0.01f);
    p.maxAcceleration = std::max(d.acceleration, 0.0f);
    // A halted agent (stopped or arrived) keeps its path but wants no speed;
    // avoidance is off for it because the sampler divides by the speed.
    p.maxSpeed = halted ? 0.0f : std::max(d.speed, 0.0f);
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    // Less important agents separate harder and avoid earlier: they make way.
    const int band = std::clamp(d.avoidancePriority, 0, 99) * kBands / 100;
    // With 8 bands, priority 50 falls into band 50 * 8 / 100 = 4, so t is 4/7 and the separation
    // weight about 2.14. Priority 99 falls into band 7, so t does not exceed 1.
    const float t = static_cast<float>(band) / static_cast<float>(kBands - 1);
    p.separationWeight = 1.0f + 2.0f * t;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (!halted) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = static_cast<unsigned char>(band);
    p.queryFilterType = 0;
    p.userData = const_cast<NavMeshAgent*>(&a);
    return p;
}

// Obstacle avoidance of one band: the important ones look less far ahead and
// weigh a coming collision less, so they keep their line and others yield.
dtObstacleAvoidanceParams avoidanceFor(int band) {
    // t runs from 0 to 1: band 0 gets weightToi 1 and looks 1.5 seconds ahead, the last band gets
    // 4 and 3 seconds.
    const float t = static_cast<float>(band) / static_cast<float>(kBands - 1);
    dtObstacleAvoidanceParams p{};
    p.velBias = 0.4f;
    p.weightDesVel = 2.0f;
    p.weightCurVel = 0.75f;
    p.weightSide = 0.75f;
    p.weightToi = 1.0f + 3.0f * t;
    p.horizTime = 1.5f + 1.5f * t;
    p.gridSize = 33;
    // Detour turns its samples by 2pi/divs and pi/divs with the C library's
    // cosf and sinf: for 7 glibc and musl give the same bits (for 31 they do
    // not), so the browser build steers as the desktop does; check both
    // again before changing it.
    p.adaptiveDivs = 7;
    p.adaptiveRings = 2;
    p.adaptiveDepth = 3;
    return p;
}

}  // namespace

// ================================================================ the service

NavMesh::NavMesh(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
    // The callback captures this, so the destructor has to remove the system again.
    impl_->systemId = world_.addSystem(Phase::AfterUpdate, SystemOrder::kNavigation, [this](float dt) { update(dt); });
}

NavMesh::~NavMesh() {
    // Agents may outlive the service. With nav_ null their methods fall back to neutral answers
    // and their destructors do not call back here.
    for (NavMeshAgent* a : impl_->agents) {
        a->nav_ = nullptr;
        a->crowdIndex_ = -1;
        a->slot_ = -1;
    }
    world_.removeSystem(impl_->systemId);
}

// Replaces the mesh. The old one is cleared first, so a failed build leaves no mesh at all, with
// the agents still registered for the next try.
bool NavMesh::build(const NavMeshDef& def) {
    Impl& m = *impl_;
    clear();
    m.settings = def.settings;

    nav_detail::TileData tile = m.tiles.build(def.settings, def.geometry);
    if (!tile.data) {
        world_.log().error("NavMesh: build failed: " + tile.error + "; agents stay off the mesh");
        return false;
    }
    m.mesh = dtAllocNavMesh();
    // Detour takes over the tile's memory only when init succeeds; on failure it has to be freed
    // here.
    if (!m.mesh || dtStatusFailed(m.mesh->init(tile.data, tile.size, DT_TILE_FREE_DATA))) {
        dtFree(tile.data);
        m.release();
        world_.log().error("NavMesh: build failed: Detour could not take the tile");
        return false;
    }
    m.query = dtAllocNavMeshQuery();
    m.crowd = dtAllocCrowd();
    const int capacity = std::max(def.settings.maxAgents, 1);
    if (!m.query || dtStatusFailed(m.query->init(m.mesh, kQueryNodes)) || !m.crowd ||
        !m.crowd->init(capacity, std::max(def.settings.maxAgentRadius, 0.1f), m.mesh)) {
        m.release();
        world_.log().error("NavMesh: build failed: out of memory for the query or the crowd");
        return false;
    }
    // An agent's obstacleAvoidanceType is an index into these sets, so they are filled before
    // agents are placed.
    for (int band = 0; band < kBands; ++band) {
        const dtObstacleAvoidanceParams p = avoidanceFor(band);
        m.crowd->setObstacleAvoidanceParams(band, &p);
    }
    m.polygons = tile.polygons;
    if (tile.reused) ++m.stats.tilesReused;
    ++m.generation;
    m.fullLogged = false;

    for (NavMeshAgent* a : m.agents) {
        // The new mesh may cover a spot where placing failed before, so the old failure no longer
        // counts.
        a->placeFailed_ = false;
        if (a->isActiveAndEnabled()) place(*a);
    }
    // No timing here: the log of a seeded run must read the same every time.
    char line[160];
    std::snprintf(line, sizeof line, "NavMesh: built %d polygons from %zu triangles and %zu obstacles", m.polygons,
                  def.geometry.triangles().size() / 3, def.geometry.obstacles().size());
    world_.log().info(line);
    return true;
}

// Inactive objects and disabled sources add nothing. The geometry is a snapshot: later changes to
// the scene need another call.
bool NavMesh::buildFromScene(const NavMeshSettings& settings) {
    NavMeshDef def;
    def.settings = settings;
    for (GameObject* o : world_.objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        for (NavMeshSource* s : o->getComponents<NavMeshSource>())
            if (s->enabled()) s->collect(def.geometry);
    }
    return build(def);
}

// Keeps each agent's hasDestination_ and requested_, from which place asks for a path again on the
// next mesh. Without a mesh it returns early and generation stays as it is.
void NavMesh::clear() {
    Impl& m = *impl_;
    if (!m.mesh) return;
    for (NavMeshAgent* a : m.agents) a->crowdIndex_ = -1;
    m.onCrowd = 0;
    m.release();
    ++m.generation;
}

// The crowd is the last object that build creates, so testing it alone is enough.
bool NavMesh::built() const { return impl_->crowd != nullptr; }
const NavMeshSettings& NavMesh::settings() const { return impl_->settings; }
int NavMesh::polygonCount() const { return impl_->polygons; }
std::uint32_t NavMesh::generation() const { return impl_->generation; }
std::size_t NavMesh::registeredAgents() const { return impl_->agents.size(); }
std::size_t NavMesh::crowdAgents() const { return impl_->onCrowd; }
const NavMesh::Stats& NavMesh::stats() const { return impl_->stats; }

// ================================================================ queries

std::optional<glm::vec3> NavMesh::samplePosition(const glm::vec3& point, float maxDistance, int areaMask) const {
    const Impl& m = *impl_;
    // Written as a negated comparison so that NaN is refused too.
    if (!m.query || !(maxDistance >= 0.0f)) return std::nullopt;
    const dtQueryFilter f = filterFor(areaMask);
    const float r = std::max(maxDistance, 1e-4f);
    const float ext[3] = {r, r, r};
    dtPolyRef ref;
    glm::vec3 out;
    if (!m.nearest(point, ext, f, ref, out)) return std::nullopt;
    // The search box reaches farther than the sphere at its corners: with maxDistance 1, a hit at
    // offset (0.9, 0, 0.9) is inside the box but 1.27 away.
    if (glm::distance(point, out) > maxDistance + 1e-5f) return std::nullopt;
    return out;
}

bool NavMesh::isOnMesh(const glm::vec3& point, float tolerance) const {
    const Impl& m = *impl_;
    if (!m.query || !(tolerance >= 0.0f)) return false;
    // The mesh follows the ground only to within a voxel, so height is judged by the climb.
    const float up = std::max(m.settings.agentMaxClimb, m.settings.cellHeight) + tolerance;
    const float r = std::max(tolerance, 1e-4f);
    const float ext[3] = {r, up, r};
    dtPolyRef ref;
    glm::vec3 out;
    if (!m.nearest(point, ext, filterFor(kNavAllAreas), ref, out)) return false;
    // 1e-8 is 1e-4 squared, the least half width of the box, so a tolerance of 0 still forgives
    // rounding.
    return dist2Sq(point, out) <= tolerance * tolerance + 1e-8f && std::abs(point.y - out.y) <= up;
}

// Snaps both ends to the mesh, finds a corridor of polygons and pulls it straight into corner
// points. The result is empty when an end has no mesh near it. A partial path looks like a full
// one, so a caller that cares must compare the last point with the target.
std::vector<glm::vec3> NavMesh::findPath(const glm::vec3& from, const glm::vec3& to, int areaMask) const {
    const Impl& m = *impl_;
    std::vector<glm::vec3> out;
    const dtQueryFilter f = filterFor(areaMask);
    dtPolyRef startRef, endRef;
    glm::vec3 start, end;
    if (!m.nearest(from, m.extents(), f, startRef, start) || !m.nearest(to, m.extents(), f, endRef, end)) return out;
    std::array<dtPolyRef, kMaxPathPolys> polys{};
    int npolys = 0;
    m.query->findPath(startRef, endRef, &start.x, &end.x, &f, polys.data(), &npolys, kMaxPathPolys);
    if (npolys <= 0) return out;
    if (polys[static_cast<std::size_t>(npolys - 1)] != endRef) {
        // Unreachable: go to the point of the last polygon nearest the target.
        glm::vec3 closest;
        if (dtStatusSucceed(
                m.query->closestPointOnPoly(polys[static_cast<std::size_t>(npolys - 1)], &end.x, &closest.x, nullptr)))
            end = closest;
    }
    int n = 0;
    m.query->findStraightPath(&start.x, &end.x, polys.data(), npolys, m.straight.data(), m.straightFlags.data(),
                              m.straightRefs.data(), &n, kMaxPathPolys + 2);
    // The scratch is overwritten by the next path measurement, so the points are copied out at
    // once.
    for (int i = 0; i < n; ++i) out.push_back(toVec(&m.straight[static_cast<std::size_t>(3 * i)]));
    return out;
}

// Follows the mesh surface from the snapped start and returns the point where a wall stops the
// ray. No value means that the way is free, but also that the start has no mesh near it or that
// the query failed.
std::optional<glm::vec3> NavMesh::raycast(const glm::vec3& from, const glm::vec3& to, int areaMask) const {
    const Impl& m = *impl_;
    const dtQueryFilter f = filterFor(areaMask);
    dtPolyRef startRef;
    glm::vec3 start;
    if (!m.nearest(from, m.extents(), f, startRef, start)) return std::nullopt;
    float t = 0.0f;
    float normal[3];
    std::array<dtPolyRef, kMaxPathPolys> polys{};
    int npolys = 0;
    if (dtStatusFailed(
            m.query->raycast(startRef, &start.x, &to.x, &f, &t, normal, polys.data(), &npolys, kMaxPathPolys)))
        return std::nullopt;
    // Detour's mark for a ray that reached its end without meeting a wall.
    if (t == FLT_MAX) return std::nullopt;
    // t is a fraction of the way: on a ray 8 long, 0.25 is a hit after 2.
    glm::vec3 hit = start + (to - start) * t;
    float h = hit.y;
    // The straight line may run above or below the ground, so the height comes from the last
    // polygon crossed; if that fails, the line's height stays.
    if (npolys > 0 && dtStatusSucceed(m.query->getPolyHeight(polys[static_cast<std::size_t>(npolys - 1)], &hit.x, &h)))
        hit.y = h;
    return hit;
}

// ================================================================ the frame

void NavMesh::update(float dt) {
    Impl& m = *impl_;
    if (!m.crowd) return;
    // Agents joining, leaving or moved by code since the last frame.
    for (NavMeshAgent* a : m.agents) {
        // Asking each frame also catches a change that did not come through the agent's
        // setEnabled.
        const bool live = a->isActiveAndEnabled();
        if (!live) {
            if (a->crowdIndex_ >= 0) takeOff(*a, true);
            continue;
        }
        if (a->crowdIndex_ < 0) {
            // After a failure the same spot would fail again each frame, so the agent has to move
            // before the next try.
            if (!a->placeFailed_ || glm::distance(a->transform().position(), a->placeTried_) > kMovedTolerance)
                place(*a);
            continue;
        }
        const glm::vec3 at = a->transform().position();
        if (glm::distance(at, a->lastWritten_) > kMovedTolerance) {
            // The transform sits baseOffset above its mesh point: at height 3 with offset 1, the
            // mesh is searched around height 2.
            if (!warpTo(*a, at - kUp * a->def_.baseOffset)) {
                // Moved off the mesh by code: leave the crowd until it comes back near it.
                takeOff(*a, false);
                // Set after takeOff, which may clear placeFailed_ on all agents. The destination
                // is kept, so place can take it up again.
                a->placeFailed_ = true;
                a->placeTried_ = at;
            }
        }
    }
    // Joining and leaving are handled even when time stands still; a zero, negative or NaN step
    // does not reach Detour.
    if (!(dt > 0.0f)) return;
    m.crowd->update(dt, nullptr);
    for (NavMeshAgent* a : m.agents)
        if (a->crowdIndex_ >= 0) afterStep(*a, dt);
}

// Carries the crowd's result for one agent over to its transform, then deals with a failed, a
// moved or a reached target, in that order. The arrival test needs a valid path whose corners
// belong to the current destination, hence the early returns.
void NavMesh::afterStep(NavMeshAgent& a, float dt) {
    Impl& m = *impl_;
    dtCrowdAgent* ag = m.crowd->getEditableAgent(a.crowdIndex_);
    // The step has renewed the corners, so agentRemainingDistance may use them again.
    a.freshTarget_ = false;

    const glm::vec3 pos = toVec(ag->npos) + kUp * a.def_.baseOffset;
    a.transform().setPosition(pos);
    // Without this record, the next update would take the service's own move for one made by code.
    a.lastWritten_ = pos;

    if (a.def_.updateRotation && !a.stopped_) {
        const float vx = ag->vel[0], vz = ag->vel[2];
        // Below a speed of 0.01 the direction is mostly noise, so the agent keeps its heading.
        if (vx * vx + vz * vz > 1e-4f) {
            const glm::vec3 f = a.transform().forward();
            const float have = math::atan2(f.x, f.z);
            float diff = math::atan2(vx, vz) - have;
            // Wraps to -pi..pi so that the agent turns the short way: from 170 to -170 degrees is
            // +20, not -340.
            diff = std::remainder(diff, 2.0f * math::kPi);
            // At 120 degrees per second and a dt of 0.02 the agent turns by 2.4 degrees at most.
            // The floor at 0 keeps the clamp's bounds in order.
            const float step = glm::radians(std::max(a.def_.angularSpeed, 0.0f)) * dt;
            const float turn = std::clamp(diff, -step, step);
            // The rotation is rebuilt from the heading alone, so a tilt of the transform is lost
            // here.
            if (std::abs(turn) > 1e-6f) a.transform().setRotation(math::angleAxis(have + turn, kUp));
        }
    }

    if (!a.hasDestination_) return;
    if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
        // No path at all (the target's polygon went away): give the destination up.
        m.crowd->resetMoveTarget(a.crowdIndex_);
        a.hasDestination_ = false;
        setHolding(a, false);
        return;
    }
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return;
    if (a.retarget_) {
        // The destination moved while its plan was pending; bring the path's end along.
        a.retarget_ = false;
        // The finished plan may already end at the new destination, since its target was changed
        // while it was pending; then nothing is left to do.
        const bool there = ag->corridor.getLastPoly() == static_cast<dtPolyRef>(a.destinationRef_) &&
                           dist2Sq(toVec(ag->corridor.getTarget()), a.destination_) < 1e-6f;
        if (!there && !moveTarget(a)) request(a);
        // This step's corners may still lead to the old end, so arrival is judged after the next
        // step.
        return;
    }
    // Arrival: the crowd's corners end at the goal once it is within sight.
    const int n = ag->ncorners;
    // An empty corner list counts as in sight, at distance 0.
    const bool sighted = n == 0 || (ag->cornerFlags[n - 1] & DT_STRAIGHTPATH_END);
    float d = 0.0f;
    glm::vec3 prev = toVec(ag->npos);
    for (int i = 0; i < n; ++i) {
        const glm::vec3 c = toVec(&ag->cornerVerts[3 * i]);
        d += glm::distance(prev, c);
        prev = c;
    }
    // Brake early enough to come to rest at the stopping distance.
    const float stopAt = std::max(a.def_.stoppingDistance, kArriveDistance);
    const float v2 = ag->vel[0] * ag->vel[0] + ag->vel[2] * ag->vel[2];
    // v^2 / 2a: speed 4 with acceleration 8 needs 16 / 16 = 1 to stop, so with a stopAt of 0.5 the
    // agent begins to hold at 1.5.
    const float braking = a.def_.acceleration > 0.0f ? v2 / (2.0f * a.def_.acceleration) : 0.0f;
    if (!a.holding_ && sighted && d <= stopAt + braking) {
        // Remembers where holding began, so the braking way left does not look like a push. Held
        // at 1.5, the agent walks again only beyond 1.75.
        a.holdDistance_ = std::max(d, stopAt);
        setHolding(a, true);
    } else if (a.holding_ && (!sighted || d > a.holdDistance_ + kRearmDistance)) {
        setHolding(a, false);
    }
}

// ================================================================ agents

void NavMesh::registerAgent(NavMeshAgent& a) {
    Impl& m = *impl_;
    // A second registration would put the agent into the list twice.
    if (a.nav_ == this) return;
    a.nav_ = this;
    a.slot_ = static_cast<int>(m.agents.size());
    m.agents.push_back(&a);
    // Without a mesh the agent just waits in the list until build places it.
    if (m.crowd && a.isActiveAndEnabled()) place(a);
}

void NavMesh::unregisterAgent(NavMeshAgent& a) {
    Impl& m = *impl_;
    if (a.nav_ != this) return;
    if (a.crowdIndex_ >= 0) takeOff(a, true);
    const auto slot = static_cast<std::size_t>(a.slot_);
    if (slot < m.agents.size() && m.agents[slot] == &a) {
        // The last agent takes the free slot, which avoids shifting the rest but changes the
        // order. If the leaving agent is the last, it is written onto itself and popped.
        m.agents[slot] = m.agents.back();
        m.agents[slot]->slot_ = static_cast<int>(slot);
        m.agents.pop_back();
    }
    a.nav_ = nullptr;
    a.slot_ = -1;
}

// Adds the agent to the crowd at the mesh point nearest to its transform and moves the transform
// there. A failure is noted in placeFailed_ and placeTried_, which hold back update until the
// agent moves, a seat comes free or a mesh is built.
bool NavMesh::place(NavMeshAgent& a) {
    Impl& m = *impl_;
    if (!m.crowd) return false;
    const glm::vec3 at = a.transform().position();
    dtPolyRef ref;
    glm::vec3 onMesh;
    if (!m.nearest(at - kUp * a.def_.baseOffset, m.extents(), *m.crowd->getFilter(0), ref, onMesh)) {
        if (!a.placeFailed_)
            world_.log().warning("NavMeshAgent on \"" + a.gameObject().name() + "\": no navigation mesh near " +
                                 fmt(at) + "; it stays off the mesh until it is moved near it");
        a.placeFailed_ = true;
        a.placeTried_ = at;
        return false;
    }
    // holding_ is left out because it is reset below: a newly placed agent has its arrival judged
    // afresh.
    const dtCrowdAgentParams p = paramsFor(a, a.def_, a.stopped_);
    const int idx = m.crowd->addAgent(&onMesh.x, &p);
    if (idx < 0) {
        if (!m.fullLogged)
            world_.log().warning("NavMesh: the crowd is full (maxAgents = " + std::to_string(m.settings.maxAgents) +
                                 "); \"" + a.gameObject().name() + "\" stays off the mesh");
        m.fullLogged = true;
        a.placeFailed_ = true;
        a.placeTried_ = at;
        return false;
    }
    a.crowdIndex_ = idx;
    a.placeFailed_ = false;
    a.holding_ = false;
    ++m.onCrowd;
    const glm::vec3 pos = onMesh + kUp * a.def_.baseOffset;
    a.transform().setPosition(pos);
    a.lastWritten_ = pos;
    if (a.hasPendingVelocity_) {
        dtVcopy(m.crowd->getEditableAgent(idx)->vel, &a.pendingVelocity_.x);
        a.hasPendingVelocity_ = false;
    }
    if (a.hasDestination_) {
        // Placed anew (first time, or on a rebuilt mesh): snap the destination again.
        glm::vec3 dest;
        // Starts from requested_, as the earlier snapped point and its polygon may belong to a
        // mesh that is gone. If nothing is near, the destination is dropped.
        if (m.nearest(a.requested_, m.extents(), *m.crowd->getFilter(0), ref, dest)) {
            a.destination_ = dest;
            a.destinationRef_ = ref;
            request(a);
        } else {
            a.hasDestination_ = false;
        }
    }
    return true;
}

// With forgetPath false the destination survives and place requests it again, as warps need;
// switching off or unregistering an agent drops it.
void NavMesh::takeOff(NavMeshAgent& a, bool forgetPath) {
    Impl& m = *impl_;
    if (a.crowdIndex_ >= 0 && m.crowd) {
        m.crowd->removeAgent(a.crowdIndex_);
        --m.onCrowd;
    }
    a.crowdIndex_ = -1;
    a.holding_ = false;
    a.retarget_ = false;
    if (forgetPath) a.hasDestination_ = false;
    if (m.fullLogged) {
        // A seat came free: agents turned away by a full crowd may try again.
        m.fullLogged = false;
        for (NavMeshAgent* other : m.agents) other->placeFailed_ = false;
    }
}

// Looks the new place up first, so a miss leaves the agent as it was. An agent already on the
// crowd gives up its seat before it rejoins, so a full crowd does not stop it.
bool NavMesh::warpTo(NavMeshAgent& a, const glm::vec3& position) {
    Impl& m = *impl_;
    dtPolyRef ref;
    glm::vec3 onMesh;
    if (!m.crowd || !m.nearest(position, m.extents(), *m.crowd->getFilter(0), ref, onMesh)) return false;
    takeOff(a, false);
    a.transform().setPosition(onMesh + kUp * a.def_.baseOffset);
    return place(a);
}

// Needs an agent on the crowd and a destinationRef_ of the current mesh. Detour plans during later
// steps, so the path is pending at first. The plan covers the latest destination, which settles
// retarget_.
void NavMesh::request(NavMeshAgent& a) {
    Impl& m = *impl_;
    m.crowd->requestMoveTarget(a.crowdIndex_, static_cast<dtPolyRef>(a.destinationRef_), &a.destination_.x);
    ++m.stats.pathRequests;
    a.retarget_ = false;
}

// Drags the end of the present corridor to destination_, which saves a path search. On false the
// corridor may already have moved part of the way, so the caller has to request a new plan.
bool NavMesh::moveTarget(NavMeshAgent& a) {
    Impl& m = *impl_;
    dtCrowdAgent* ag = m.crowd->getEditableAgent(a.crowdIndex_);
    dtPathCorridor& c = ag->corridor;
    if (!c.moveTargetPosition(&a.destination_.x, m.query, m.crowd->getFilter(0))) return false;
    // Blocked on the way (a wall between the old and the new target): plan instead.
    if (c.getLastPoly() != static_cast<dtPolyRef>(a.destinationRef_) ||
        dist2Sq(toVec(c.getTarget()), a.destination_) > 1e-6f)
        return false;
    // Detour checks and replans paths against these two fields, so they must follow the corridor's
    // new end.
    ag->targetRef = c.getLastPoly();
    dtVcopy(ag->targetPos, c.getTarget());
    ++m.stats.targetMoves;
    return true;
}

// holding_ is the service's own halt on arrival, apart from the stopped_ that is set from outside;
// either one takes the agent's speed away.
void NavMesh::setHolding(NavMeshAgent& a, bool on) {
    if (a.holding_ == on) return;
    a.holding_ = on;
    agentChanged(a);
}

void NavMesh::agentChanged(NavMeshAgent& a) {
    Impl& m = *impl_;
    // Nothing is lost for an agent off the crowd: place reads def_ when it joins.
    if (a.crowdIndex_ < 0 || !m.crowd) return;
    const dtCrowdAgentParams p = paramsFor(a, a.def_, a.stopped_ || a.holding_);
    m.crowd->updateAgentParameters(a.crowdIndex_, &p);
}

// True means that the destination was accepted, not that it can be reached; the path may still be
// pending or turn out partial.
bool NavMesh::agentSetDestination(NavMeshAgent& a, const glm::vec3& target) {
    Impl& m = *impl_;
    if (!a.isActiveAndEnabled() || !m.crowd) return false;
    if (a.crowdIndex_ < 0 && !place(a)) return false;
    // Compares with the point asked for, not the snapped one, or a target slightly off the mesh
    // would count as new on each call.
    if (a.hasDestination_ && glm::distance(target, a.requested_) <= kSameTarget) {
        ++m.stats.sameTarget;
        return true;
    }
    dtPolyRef ref;
    glm::vec3 dest;
    // Nothing has been changed yet, so after a miss the earlier destination stays in force.
    if (!m.nearest(target, m.extents(), *m.crowd->getFilter(0), ref, dest)) return false;
    a.requested_ = target;
    a.destination_ = dest;
    a.destinationRef_ = ref;
    a.hasDestination_ = true;
    // Until the next step the crowd's corners lead to the old target, so agentRemainingDistance
    // has to measure the corridor instead.
    a.freshTarget_ = true;
    // An agent resting at its old goal has a maximum speed of 0 and needs it back.
    setHolding(a, false);

    dtCrowdAgent* ag = m.crowd->getEditableAgent(a.crowdIndex_);
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
        if (!moveTarget(a)) request(a);
    } else if (pending(ag->targetState)) {
        // The pending plan heads for the new target; its path's end is fixed once it lands.
        ag->targetRef = ref;
        dtVcopy(ag->targetPos, &dest.x);
        a.retarget_ = true;
        ++m.stats.targetMoves;
    } else {
        request(a);
    }
    return true;
}

void NavMesh::agentResetPath(NavMeshAgent& a) {
    Impl& m = *impl_;
    a.hasDestination_ = false;
    a.retarget_ = false;
    if (a.crowdIndex_ >= 0 && m.crowd) m.crowd->resetMoveTarget(a.crowdIndex_);
    setHolding(a, false);
}

glm::vec3 NavMesh::agentVelocity(const NavMeshAgent& a) const {
    const Impl& m = *impl_;
    if (a.crowdIndex_ < 0 || !m.crowd) return a.hasPendingVelocity_ ? a.pendingVelocity_ : glm::vec3(0.0f);
    return toVec(m.crowd->getEditableAgent(a.crowdIndex_)->vel);
}

void NavMesh::agentSetVelocity(NavMeshAgent& a, const glm::vec3& velocity) {
    Impl& m = *impl_;
    if (a.crowdIndex_ < 0 || !m.crowd) {
        a.pendingVelocity_ = velocity;
        a.hasPendingVelocity_ = true;
        return;
    }
    dtVcopy(m.crowd->getEditableAgent(a.crowdIndex_)->vel, &velocity.x);
}

// Uses the straight line while a plan is pending, the crowd's corners once they reach the goal,
// and the whole corridor otherwise. It also gives 0 without a destination or a valid path, so 0
// alone does not prove arrival.
float NavMesh::agentRemainingDistance(const NavMeshAgent& a) const {
    const Impl& m = *impl_;
    if (a.crowdIndex_ < 0 || !m.crowd || !a.hasDestination_) return 0.0f;
    const dtCrowdAgent* ag = m.crowd->getEditableAgent(a.crowdIndex_);
    const glm::vec3 pos = toVec(ag->npos);
    if (pending(ag->targetState) || a.retarget_) return glm::distance(pos, a.destination_);
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return 0.0f;
    const int n = ag->ncorners;
    if (!a.freshTarget_ && (n == 0 || (ag->cornerFlags[n - 1] & DT_STRAIGHTPATH_END))) {
        float d = 0.0f;
        glm::vec3 prev = pos;
        for (int i = 0; i < n; ++i) {
            const glm::vec3 c = toVec(&ag->cornerVerts[3 * i]);
            d += glm::distance(prev, c);
            prev = c;
        }
        return d;
    }
    // The goal lies beyond the crowd's few corners, or the path's end just
    // moved: measure the whole corridor.
    int count = 0;
    m.query->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(), ag->corridor.getPathCount(),
                              m.straight.data(), m.straightFlags.data(), m.straightRefs.data(), &count,
                              kMaxPathPolys + 2);
    if (count <= 0) return glm::distance(pos, a.destination_);
    return m.polylineLength(pos, count);
}

bool NavMesh::agentPathPending(const NavMeshAgent& a) const {
    const Impl& m = *impl_;
    if (a.crowdIndex_ < 0 || !m.crowd || !a.hasDestination_) return false;
    return pending(m.crowd->getEditableAgent(a.crowdIndex_)->targetState);
}

// False while the first plan is still pending, even though a destination is set.
bool NavMesh::agentHasPath(const NavMeshAgent& a) const {
    const Impl& m = *impl_;
    if (a.crowdIndex_ < 0 || !m.crowd || !a.hasDestination_) return false;
    return m.crowd->getEditableAgent(a.crowdIndex_)->targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavMesh::agentWarp(NavMeshAgent& a, const glm::vec3& position) {
    if (!a.isActiveAndEnabled() || !impl_->crowd) return false;
    return warpTo(a, position);
}

// Acts at once instead of at the next update, so a disabled agent gives up its seat right away.
void NavMesh::agentEnabledChanged(NavMeshAgent& a) {
    const bool live = a.isActiveAndEnabled();
    if (!live && a.crowdIndex_ >= 0) takeOff(a, true);
    else if (live && a.crowdIndex_ < 0 && impl_->crowd) place(a);
}

}  // namespace engine
