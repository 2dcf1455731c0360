#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "physics/Grid.h"

namespace engine {
namespace {

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// ---------------------------------------------------------------- state

struct Physics::Impl {
    enum class Place : std::uint8_t { None, Cells, Large };

    // One registered collider.
    struct Proxy {
        Collider* collider = nullptr;  // null: free slot
        Ref<Collider> ref;             // safety net: a collider gone without OnDestroy is dropped
        std::uint64_t seq = 0;         // creation order, the order of every result
        Shape shape;
        Aabb box;
        glm::mat4 matrix{0.0f};  // the transform the shape was made from
        glm::vec3 center{0.0f};
        glm::vec4 params{0.0f};
        CellRange cells;
        Place place = Place::None;
        bool warnedNonFinite = false;
        std::uint32_t stamp = 0;  // the last query that visited it
        std::uint32_t nextFree = 0;
    };
    // A trigger and another collider overlapping it, by creation order.
    struct Pair {
        std::uint64_t trigger = 0;
        std::uint64_t other = 0;
        std::uint32_t triggerProxy = 0;
        std::uint32_t otherProxy = 0;
        bool operator<(const Pair& o) const { return trigger != o.trigger ? trigger < o.trigger : other < o.other; }
        bool sameAs(const Pair& o) const { return trigger == o.trigger && other == o.other; }
    };
    struct Entry {
        Ref<Collider> trigger;
        Ref<Collider> other;
    };

    World& world;
    Grid grid;
    std::vector<Proxy> proxies;
    std::uint32_t freeHead = kNone;
    std::vector<std::uint32_t> large;  // proxies too big for cells
    // Colliders registered since the last sync: read again at the next query,
    // since their size and place are usually set right after they wake.
    std::vector<std::uint32_t> fresh;
    std::uint64_t nextSeq = 1;
    std::uint32_t stamp = 0;
    std::size_t registered = 0;
    std::uint64_t triggerEntries = 0;

    // Reused buffers: no query allocates once these have grown.
    std::vector<std::uint32_t> found;
    std::vector<Collider*> colliderOut;
    std::vector<RaycastHit> hitOut;    // sorting space of raycastAll
    std::vector<RaycastHit> spanHits;  // results of the span form of raycastAll
    std::vector<std::uint64_t> hitSeq;
    std::vector<std::uint32_t> hitOrder;
    std::vector<std::uint32_t> triggers;
    std::vector<Pair> pairs, lastPairs;
    std::vector<Entry> entries;

    static constexpr std::uint32_t kNone = 0xffffffffu;

    explicit Impl(World& w) : world(w), grid(kDefaultCellSize) {}

    // ---- registration

    std::uint32_t allocate() {
        if (freeHead != kNone) {
            const std::uint32_t i = freeHead;
            freeHead = proxies[i].nextFree;
            return i;
        }
        proxies.emplace_back();
        return std::uint32_t(proxies.size() - 1);
    }

    void release(std::uint32_t i) {
        unplace(i);
        Proxy& p = proxies[i];
        p = Proxy{};
        p.nextFree = freeHead;
        freeHead = i;
        --registered;
    }

    // ---- placement in the grid

    void unplace(std::uint32_t i) {
        Proxy& p = proxies[i];
        if (p.place == Place::Cells) grid.remove(i, p.cells);
        if (p.place == Place::Large) {
            auto it = std::find(large.begin(), large.end(), i);
            if (it != large.end()) {
                *it = large.back();
                large.pop_back();
            }
        }
        p.place = Place::None;
    }

    // Rebuilds the shape from a transform and moves the proxy to its cells,
    // touching only the cells it entered or left.
    void update(std::uint32_t i, const glm::mat4& m) {
        Proxy& p = proxies[i];
        Collider& c = *p.collider;
        p.matrix = m;
        p.center = c.center;
        p.params = c.shapeParams();
        p.shape = c.shapeFrom(m);
        p.box = shapeBounds(p.shape);
        if (!finite(p.box.min) || !finite(p.box.max)) {
            unplace(i);
            if (!p.warnedNonFinite)
                world.log().warning("Physics: collider on \"" + c.gameObject().name() +
                                    "\" has a non-finite position or size; queries skip it until it is fixed");
            p.warnedNonFinite = true;
            return;
        }
        p.warnedNonFinite = false;
        const CellRange range = grid.rangeOf(p.box);
        const Place want = range.count() > kMaxCellsPerCollider ? Place::Large : Place::Cells;
        if (want == Place::Large) {
            if (p.place == Place::Cells) unplace(i);
            if (p.place != Place::Large) {
                large.push_back(i);
                p.place = Place::Large;
            }
            return;
        }
        if (p.place == Place::Large) unplace(i);
        if (p.place == Place::Cells)
            grid.move(i, p.cells, range);
        else
            grid.add(i, range);
        p.cells = range;
        p.place = Place::Cells;
    }

    // Re-reads a collider; cheap when nothing changed.
    void sync(std::uint32_t i, bool force) {
        Proxy& p = proxies[i];
        Collider& c = *p.collider;
        if (!c.Component::enabled()) {
            unplace(i);
            return;
        }
        const glm::mat4 m = c.transform().localToWorld();
        if (!force && p.place != Place::None && m == p.matrix && c.center == p.center && c.shapeParams() == p.params)
            return;
        update(i, m);
    }

    void flushFresh() {
        for (std::uint32_t i : fresh)
            if (i < proxies.size() && proxies[i].collider) sync(i, false);
        fresh.clear();
    }

    void syncAll() {
        fresh.clear();
        for (std::uint32_t i = 0; i < proxies.size(); ++i) {
            if (!proxies[i].collider) continue;
            if (!proxies[i].ref.get()) {
                release(i);
                continue;
            }
            sync(i, false);
        }
    }

    // ---- queries

    std::uint32_t beginQuery() {
        if (++stamp == 0) {  // wrapped: forget every old mark
            for (Proxy& p : proxies) p.stamp = 0;
            stamp = 1;
        }
        return stamp;
    }

    // Whether a query sees this proxy at all (before any shape test).
    static bool admits(const Proxy& p, const QueryFilter& f) {
        const Collider& c = *p.collider;
        if (f.triggers == QueryTriggers::Ignore && c.isTrigger) return false;
        if (c.layer < 0 || c.layer > 31 || !((f.layerMask >> c.layer) & 1u)) return false;
        return c.isActiveAndEnabled();
    }

    // Calls fn(proxy index) once for every proxy whose cells meet the bounds.
    template <class Fn>
    void visit(const Aabb& box, Fn&& fn) {
        const std::uint32_t mark = beginQuery();
        for (std::uint32_t i : large) {
            proxies[i].stamp = mark;
            fn(i);
        }
        const CellRange range = grid.clip(grid.rangeOf(box));
        if (range.empty()) return;
        if (range.count() > grid.cellCount()) {
            // A query wider than the occupied grid: walking the colliders is cheaper.
            for (std::uint32_t i = 0; i < proxies.size(); ++i)
                if (proxies[i].place == Place::Cells && range.overlaps(proxies[i].cells)) fn(i);
            return;
        }
        for (int z = range.z0; z <= range.z1; ++z)
            for (int x = range.x0; x <= range.x1; ++x) {
                const std::vector<std::uint32_t>* members = grid.find(x, z);
                if (!members) continue;
                for (std::uint32_t i : *members) {
                    Proxy& p = proxies[i];
                    if (p.stamp == mark) continue;
                    p.stamp = mark;
                    fn(i);
                }
            }
    }

    void sortByCreation(std::vector<std::uint32_t>& list) {
        std::sort(list.begin(), list.end(),
                  [this](std::uint32_t a, std::uint32_t b) { return proxies[a].seq < proxies[b].seq; });
    }

    void overlapSphere(const glm::vec3& c, float r, const QueryFilter& f, std::vector<Collider*>& out) {
        if (!fresh.empty()) flushFresh();
        out.clear();
        found.clear();
        if (!(r >= 0.0f) || !finite(c) || !std::isfinite(r)) return;
        const Aabb box{c - glm::vec3(r), c + glm::vec3(r)};
        visit(box, [&](std::uint32_t i) {
            const Proxy& p = proxies[i];
            if (p.box.overlaps(box) && admits(p, f) && sphereOverlapsShape(p.shape, c, r)) found.push_back(i);
        });
        sortByCreation(found);
        for (std::uint32_t i : found) out.push_back(proxies[i].collider);
    }

    bool checkSphere(const glm::vec3& c, float r, const QueryFilter& f) {
        if (!fresh.empty()) flushFresh();
        if (!(r >= 0.0f) || !finite(c) || !std::isfinite(r)) return false;
        const Aabb box{c - glm::vec3(r), c + glm::vec3(r)};
        bool any = false;
        visit(box, [&](std::uint32_t i) {
            const Proxy& p = proxies[i];
            if (!any && p.box.overlaps(box) && admits(p, f) && sphereOverlapsShape(p.shape, c, r)) any = true;
        });
        return any;
    }

    // Walks the cells under the ray, nearest first, calling fn(proxy index, entry
    // distance of the cell). fn returns false to stop the walk.
    template <class Fn>
    void walkRay(const Ray& ray, float maxDistance, Fn&& fn) {
        const std::uint32_t mark = beginQuery();
        for (std::uint32_t i : large) {
            proxies[i].stamp = mark;
            if (!fn(i, 0.0f)) return;
        }
        if (grid.cellCount() == 0) return;
        // Clip the ray to the occupied part of the grid (x and z only).
        const Aabb world = grid.occupiedBounds();
        float t0 = 0.0f, t1 = maxDistance;
        for (int axis : {0, 2}) {
            const float o = ray.origin[axis], d = ray.direction[axis];
            if (std::abs(d) < 1e-12f) {
                if (o < world.min[axis] || o > world.max[axis]) return;
                continue;
            }
            float a = (world.min[axis] - o) / d, b = (world.max[axis] - o) / d;
            if (a > b) std::swap(a, b);
            t0 = std::max(t0, a);
            t1 = std::min(t1, b);
            if (t0 > t1) return;
        }
        const glm::vec3 start = ray.at(t0);
        const CellRange all = grid.occupied();
        int x = std::clamp(grid.cellOf(start.x), all.x0, all.x1);
        int z = std::clamp(grid.cellOf(start.z), all.z0, all.z1);
        const float size = grid.cellSize();
        const float dx = ray.direction.x, dz = ray.direction.z;
        const int stepX = dx > 0.0f ? 1 : -1, stepZ = dz > 0.0f ? 1 : -1;
        const float deltaX = std::abs(dx) < 1e-12f ? kInfinity : size / std::abs(dx);
        const float deltaZ = std::abs(dz) < 1e-12f ? kInfinity : size / std::abs(dz);
        float nextX = std::abs(dx) < 1e-12f ? kInfinity
                                            : ((float(x) + (dx > 0.0f ? 1.0f : 0.0f)) * size - ray.origin.x) / dx;
        float nextZ = std::abs(dz) < 1e-12f ? kInfinity
                                            : ((float(z) + (dz > 0.0f ? 1.0f : 0.0f)) * size - ray.origin.z) / dz;
        float entry = t0;
        // Bounded walk: each step leaves one column or row of the occupied range.
        for (long guard = long(all.x1 - all.x0) + long(all.z1 - all.z0) + 4; guard > 0; --guard) {
            if (const std::vector<std::uint32_t>* members = grid.find(x, z))
                for (std::uint32_t i : *members) {
                    Proxy& p = proxies[i];
                    if (p.stamp == mark) continue;
                    p.stamp = mark;
                    if (!fn(i, entry)) return;
                }
            const float exit = std::min(nextX, nextZ);
            if (exit > t1) return;
            if (!fn(kNone, exit)) return;  // lets the caller stop once the nearest hit is behind it
            entry = exit;
            if (nextX <= nextZ) {
                x += stepX;
                nextX += deltaX;
            } else {
                z += stepZ;
                nextZ += deltaZ;
            }
            if (x < all.x0 || x > all.x1 || z < all.z0 || z > all.z1) return;
        }
    }

    static bool unitRay(const Ray& in, Ray& out) {
        const float len = glm::length(in.direction);
        if (!(len > 1e-12f) || !finite(in.origin) || !std::isfinite(len)) return false;
        out.origin = in.origin;
        // A unit direction is kept bit for bit, so callers testing the same ray agree exactly.
        out.direction = std::abs(len - 1.0f) < 1e-6f ? in.direction : in.direction / len;
        return true;
    }

    bool raycast(const Ray& in, float maxDistance, const QueryFilter& f, RaycastHit& out) {
        if (!fresh.empty()) flushFresh();
        Ray ray;
        if (!unitRay(in, ray) || !(maxDistance >= 0.0f)) return false;
        float best = maxDistance;
        std::uint64_t bestSeq = 0;
        std::uint32_t bestProxy = kNone;
        ShapeHit bestHit;
        walkRay(ray, maxDistance, [&](std::uint32_t i, float cellEntry) {
            if (i == kNone) return !(bestProxy != kNone && cellEntry > best);
            const Proxy& p = proxies[i];
            ShapeHit h;
            if (!admits(p, f) || !raycastShape(p.shape, ray, best, h)) return true;
            if (bestProxy == kNone || h.distance < best || (h.distance == best && p.seq < bestSeq)) {
                best = h.distance;
                bestSeq = p.seq;
                bestProxy = i;
                bestHit = h;
            }
            return true;
        });
        if (bestProxy == kNone) return false;
        out.collider = proxies[bestProxy].collider;
        out.point = bestHit.point;
        out.normal = bestHit.normal;
        out.distance = bestHit.distance;
        return true;
    }

    void raycastAll(const Ray& in, float maxDistance, const QueryFilter& f, std::vector<RaycastHit>& out) {
        if (!fresh.empty()) flushFresh();
        out.clear();
        hitSeq.clear();
        Ray ray;
        if (!unitRay(in, ray) || !(maxDistance >= 0.0f)) return;
        walkRay(ray, maxDistance, [&](std::uint32_t i, float) {
            if (i == kNone) return true;
            const Proxy& p = proxies[i];
            ShapeHit h;
            if (!admits(p, f) || !raycastShape(p.shape, ray, maxDistance, h)) return true;
            out.push_back({p.collider, h.point, h.normal, h.distance});
            hitSeq.push_back(p.seq);
            return true;
        });
        // Nearest first; equal distances by creation order. Sorted through an
        // index list so that `out` and its creation numbers stay in step.
        hitOrder.resize(out.size());
        for (std::uint32_t k = 0; k < hitOrder.size(); ++k) hitOrder[k] = k;
        std::sort(hitOrder.begin(), hitOrder.end(), [&](std::uint32_t a, std::uint32_t b) {
            return out[a].distance != out[b].distance ? out[a].distance < out[b].distance : hitSeq[a] < hitSeq[b];
        });
        hitOut.clear();
        for (std::uint32_t k : hitOrder) hitOut.push_back(out[k]);
        std::copy(hitOut.begin(), hitOut.end(), out.begin());
    }

    // ---- triggers

    // Finds the pairs (trigger, other) that overlap now, and the pairs that
    // did not overlap in the last pass; then tells both sides of each new one.
    void runTriggers() {
        triggers.clear();
        for (std::uint32_t i = 0; i < proxies.size(); ++i) {
            const Proxy& p = proxies[i];
            if (p.collider && p.place != Place::None && p.collider->isTrigger && p.collider->isActiveAndEnabled())
                triggers.push_back(i);
        }
        sortByCreation(triggers);
        pairs.clear();
        for (std::uint32_t t : triggers) {
            found.clear();
            const Aabb box = proxies[t].box;
            visit(box, [&](std::uint32_t i) {
                if (i == t) return;
                const Proxy& p = proxies[i];
                const Proxy& trig = proxies[t];
                if (!p.box.overlaps(box) || !p.collider->isActiveAndEnabled()) return;
                if (&p.collider->gameObject() == &trig.collider->gameObject()) return;
                // Two triggers make one pair, found from the older one.
                if (p.collider->isTrigger && p.seq < trig.seq) return;
                if (shapesOverlap(trig.shape, p.shape)) found.push_back(i);
            });
            sortByCreation(found);
            for (std::uint32_t i : found) pairs.push_back({proxies[t].seq, proxies[i].seq, t, i});
        }
        // Both lists are sorted: a merge finds the pairs that are new.
        entries.clear();
        std::size_t k = 0;
        for (const Pair& now : pairs) {
            while (k < lastPairs.size() && lastPairs[k] < now) ++k;
            if (k < lastPairs.size() && lastPairs[k].sameAs(now)) continue;
            entries.push_back({Ref<Collider>(proxies[now.triggerProxy].collider),
                               Ref<Collider>(proxies[now.otherProxy].collider)});
        }
        lastPairs.swap(pairs);
        // Callbacks may create, switch off or destroy colliders; the handles
        // tell which sides still exist.
        for (const Entry& e : entries) {
            Collider* trigger = e.trigger.get();
            Collider* other = e.other.get();
            if (!trigger || !other) continue;
            ++triggerEntries;
            deliver(trigger->gameObject(), *other);
            trigger = e.trigger.get();
            other = e.other.get();
            if (trigger && other) deliver(other->gameObject(), *trigger);
        }
    }

    // Trigger entry reaches every awake component of the object, enabled or
    // not, so that a behaviour can switch itself on in answer.
    static void deliver(GameObject& object, Collider& other) {
        Ref<Collider> keep(other);
        for (Component* c : object.getComponents<Component>()) {
            if (!keep.get()) return;
            if (c->awoken()) c->OnTriggerEnter(other);
        }
    }
};

// ---------------------------------------------------------------- service

Physics::Physics(World& world) : world_(world), impl_(std::make_unique<Impl>(world)) {
    systemId_ = world_.addSystem(Phase::BeforeUpdate, kSystemOrder, [this](float) { step(); });
}

Physics::~Physics() { world_.removeSystem(systemId_); }

void Physics::step() {
    impl_->syncAll();
    impl_->runTriggers();
}

bool Physics::raycast(const Ray& ray, RaycastHit& hit, float maxDistance, QueryFilter filter) {
    return impl_->raycast(ray, maxDistance, filter, hit);
}

std::size_t Physics::raycastAll(const Ray& ray, std::vector<RaycastHit>& out, float maxDistance, QueryFilter filter) {
    impl_->raycastAll(ray, maxDistance, filter, out);
    return out.size();
}

std::span<const RaycastHit> Physics::raycastAll(const Ray& ray, float maxDistance, QueryFilter filter) {
    impl_->raycastAll(ray, maxDistance, filter, impl_->spanHits);
    return impl_->spanHits;
}

std::size_t Physics::overlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out,
                                   QueryFilter filter) {
    impl_->overlapSphere(center, radius, filter, out);
    return out.size();
}

std::span<Collider* const> Physics::overlapSphere(const glm::vec3& center, float radius, QueryFilter filter) {
    impl_->overlapSphere(center, radius, filter, impl_->colliderOut);
    return impl_->colliderOut;
}

bool Physics::checkSphere(const glm::vec3& center, float radius, QueryFilter filter) {
    return impl_->checkSphere(center, radius, filter);
}

void Physics::syncTransforms() { impl_->syncAll(); }

void Physics::setCellSize(float size) {
    if (!(size > 0.0f) || !std::isfinite(size)) {
        world_.log().warning("Physics: cell size must be a positive number of world units; kept " +
                             std::to_string(impl_->grid.cellSize()));
        return;
    }
    Impl& m = *impl_;
    for (std::uint32_t i = 0; i < m.proxies.size(); ++i)
        if (m.proxies[i].collider) m.unplace(i);
    m.grid.reset(size);
    for (std::uint32_t i = 0; i < m.proxies.size(); ++i)
        if (m.proxies[i].collider) m.sync(i, true);
}

float Physics::cellSize() const { return impl_->grid.cellSize(); }

PhysicsStats Physics::stats() const {
    PhysicsStats s;
    s.colliders = impl_->registered;
    for (const Impl::Proxy& p : impl_->proxies)
        if (p.collider && p.place == Impl::Place::Cells) ++s.inGrid;
    s.large = impl_->large.size();
    s.cells = impl_->grid.cellCount();
    s.cellEdits = impl_->grid.edits();
    s.triggerEntries = impl_->triggerEntries;
    return s;
}

void Physics::add(Collider& collider) {
    if (collider.proxy_ != Collider::kNoProxy) return;
    Impl& m = *impl_;
    const std::uint32_t i = m.allocate();
    Impl::Proxy& p = m.proxies[i];
    p.collider = &collider;
    p.ref = Ref<Collider>(collider);
    p.seq = m.nextSeq++;
    ++m.registered;
    collider.proxy_ = i;
    m.sync(i, true);
    m.fresh.push_back(i);
}

void Physics::remove(Collider& collider) {
    const std::uint32_t i = collider.proxy_;
    Impl& m = *impl_;
    if (i >= m.proxies.size() || m.proxies[i].collider != &collider) return;
    m.release(i);
    collider.proxy_ = Collider::kNoProxy;
}

void Physics::refresh(Collider& collider) {
    const std::uint32_t i = collider.proxy_;
    Impl& m = *impl_;
    if (i >= m.proxies.size() || m.proxies[i].collider != &collider) return;
    m.sync(i, true);
}

}  // namespace engine
