#include "engine/physics/Physics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "physics/Grid.h"
#include "physics/WorldMatrix.h"

namespace engine {
namespace {

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// ---------------------------------------------------------------- state
//
// Every registered collider has a proxy index. Proxies are only ever added
// at the end and compacted in order, so index order is creation order and
// results sort as plain indices. What queries read sits in parallel arrays
// (bounds, marks, shapes), as a plain grid would keep them; what the upkeep
// reads sits apart in `cold`.

struct Physics::Impl {
    enum class Place : std::uint8_t { None, Cells, Large };

    struct Cold {
        Ref<Collider> ref;       // safety net: a collider gone without OnDestroy is dropped
        std::uint64_t seq = 0;   // creation number, kept across compaction (trigger pairs)
        glm::mat4 matrix{0.0f};  // the transform the shape was made from
        glm::vec3 center{0.0f};
        glm::vec4 params{0.0f};
        CellRange cells;
        Place place = Place::None;
        int layer = -1;  // the layer list it is filed in, -1 for none
        bool warnedNonFinite = false;
    };
    // A trigger and another collider overlapping it, by creation number.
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

    static constexpr std::uint32_t kNone = 0xffffffffu;
    // Compaction runs when at least this many slots, and half of all, are free.
    static constexpr std::size_t kCompactMin = 64;
    // A query whose layers hold at most 1/kFewFiled of all colliders tests
    // their members instead of walking the grid.
    static constexpr std::size_t kFewFiled = 8;

    World& world;
    Grid grid;
    std::vector<Aabb> boxes;
    std::vector<std::uint32_t> stamps;  // the last query that visited each proxy
    std::vector<Shape> shapes;
    std::vector<Collider*> colliders;  // null: free slot
    std::vector<Cold> cold;
    std::vector<std::uint32_t> large;  // proxies too big for cells
    // Every proxy by its collider's layer, in index order: a sight check for a
    // layer of one body looks at that body, not at the crowd in its cells.
    std::array<std::vector<std::uint32_t>, 32> byLayer;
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
    std::vector<std::uint32_t> hitProxy;
    std::vector<std::uint32_t> hitOrder;
    std::vector<std::uint32_t> triggers;
    std::vector<Pair> pairs, lastPairs;
    std::vector<Entry> entries;

    explicit Impl(World& w) : world(w), grid(kDefaultCellSize) {}

    // ---- registration

    std::uint32_t append(Collider& c) {
        boxes.emplace_back();
        stamps.push_back(0);
        shapes.emplace_back();
        colliders.push_back(&c);
        cold.emplace_back();
        cold.back().ref = Ref<Collider>(c);
        cold.back().seq = nextSeq++;
        ++registered;
        const auto i = std::uint32_t(colliders.size() - 1);
        file(i, c.layer());
        return i;
    }

    void release(std::uint32_t i) {
        unplace(i);
        unfile(i);
        colliders[i] = nullptr;
        cold[i] = Cold{};
        --registered;
    }

    // Drops free slots, keeping order, and rebuilds the grid with the new indices.
    void compact() {
        std::uint32_t n = 0;
        for (std::uint32_t i = 0; i < colliders.size(); ++i) {
            if (!colliders[i]) continue;
            if (n != i) {
                boxes[n] = boxes[i];
                shapes[n] = shapes[i];
                colliders[n] = colliders[i];
                cold[n] = cold[i];
            }
            colliders[n]->proxy_ = n;
            ++n;
        }
        for (auto& members : byLayer) members.clear();
        for (std::uint32_t i = 0; i < n; ++i) {
            const int layer = cold[i].layer;
            cold[i].layer = -1;
            file(i, layer);
        }
        boxes.resize(n);
        stamps.assign(n, 0);
        shapes.resize(n);
        colliders.resize(n);
        cold.resize(n);
        stamp = 0;
        replaceAll(grid.cellSize());
    }

    // Empties the grid and puts every placed proxy back.
    void replaceAll(float cellSize) {
        grid.reset(cellSize);
        large.clear();
        for (std::uint32_t i = 0; i < colliders.size(); ++i) {
            if (!colliders[i] || cold[i].place == Place::None) continue;
            cold[i].place = Place::None;
            place(i);
        }
    }

    // ---- layer lists

    static bool validLayer(int layer) { return layer >= 0 && layer <= 31; }
    // Files a proxy under a layer, keeping the list in index order (a proxy
    // outside 0..31 is in no list: no query sees it).
    void file(std::uint32_t i, int layer) {
        if (!validLayer(layer)) return;
        std::vector<std::uint32_t>& members = byLayer[std::size_t(layer)];
        members.insert(std::lower_bound(members.begin(), members.end(), i), i);
        cold[i].layer = layer;
    }
    void unfile(std::uint32_t i) {
        const int layer = cold[i].layer;
        if (!validLayer(layer)) return;
        std::vector<std::uint32_t>& members = byLayer[std::size_t(layer)];
        const auto it = std::lower_bound(members.begin(), members.end(), i);
        if (it != members.end() && *it == i) members.erase(it);
        cold[i].layer = -1;
    }
    // How many proxies the layers of a mask hold.
    std::size_t filedIn(std::uint32_t mask) const {
        std::size_t n = 0;
        for (std::size_t layer = 0; layer < byLayer.size(); ++layer)
            if ((mask >> layer) & 1u) n += byLayer[layer].size();
        return n;
    }

    // ---- placement in the grid

    void unplace(std::uint32_t i) {
        Cold& p = cold[i];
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

    // Puts a proxy with fresh bounds into its cells, editing only the cells it
    // entered or left.
    void place(std::uint32_t i) {
        Cold& p = cold[i];
        const CellRange range = grid.rangeOf(boxes[i]);
        if (range.count() > kMaxCellsPerCollider) {
            if (p.place == Place::Cells) unplace(i);
            if (p.place != Place::Large) {
                large.push_back(i);
                p.place = Place::Large;
            }
            return;
        }
        if (p.place == Place::Large) unplace(i);
        if (p.place == Place::Cells) grid.move(i, p.cells, range);
        else grid.add(i, range);
        p.cells = range;
        p.place = Place::Cells;
    }

    // Rebuilds the shape from a transform and moves the proxy to match.
    void update(std::uint32_t i, const glm::mat4& m) {
        Cold& p = cold[i];
        Collider& c = *colliders[i];
        p.matrix = m;
        p.center = c.center;
        p.params = c.shapeParams();
        shapes[i] = c.shapeFrom(m);
        boxes[i] = shapeBounds(shapes[i]);
        if (!finite(boxes[i].min) || !finite(boxes[i].max)) {
            unplace(i);
            if (!p.warnedNonFinite)
                world.log().warning("Physics: collider on \"" + c.gameObject().name() +
                                    "\" has a non-finite position or size; queries skip it until it is fixed");
            p.warnedNonFinite = true;
            return;
        }
        p.warnedNonFinite = false;
        place(i);
    }

    // Re-reads a collider; cheap when nothing changed.
    void sync(std::uint32_t i, bool force) {
        Cold& p = cold[i];
        Collider& c = *colliders[i];
        if (!c.Component::enabled()) {
            unplace(i);
            return;
        }
        const glm::mat4 m = worldMatrix(c.transform());
        if (!force && p.place != Place::None && m == p.matrix && c.center == p.center && c.shapeParams() == p.params)
            return;
        update(i, m);
    }

    void flushFresh() {
        for (std::uint32_t i : fresh)
            if (i < colliders.size() && colliders[i]) sync(i, false);
        fresh.clear();
    }

    void syncAll() {
        fresh.clear();
        for (std::uint32_t i = 0; i < colliders.size(); ++i) {
            if (!colliders[i]) continue;
            if (!cold[i].ref.get()) {
                release(i);
                continue;
            }
            sync(i, false);
        }
        const std::size_t freeSlots = colliders.size() - registered;
        if (freeSlots >= kCompactMin && freeSlots * 2 >= colliders.size()) compact();
    }

    // ---- queries

    std::uint32_t beginQuery() {
        if (++stamp == 0) {  // wrapped: forget every old mark
            std::fill(stamps.begin(), stamps.end(), 0u);
            stamp = 1;
        }
        return stamp;
    }

    // Whether a query sees this collider; asked after the shape test, which
    // turns most candidates away without touching the collider itself.
    static bool inLayers(const Collider& c, const QueryFilter& f) {
        return validLayer(c.layer()) && ((f.layerMask >> c.layer()) & 1u);
    }
    static bool admits(const Collider& c, const QueryFilter& f) {
        if (f.triggers == QueryTriggers::Ignore && c.isTrigger) return false;
        if (!inLayers(c, f)) return false;
        return c.isActiveAndEnabled();
    }

    // Calls fn(proxy index) once for every proxy whose cells meet the bounds.
    // Array pointers are taken once: a query adds or removes no proxy.
    template <class Fn>
    void visit(const Aabb& box, Fn&& fn) {
        const std::uint32_t mark = beginQuery();
        std::uint32_t* const marks = stamps.data();
        for (std::uint32_t i : large) {
            marks[i] = mark;
            fn(i);
        }
        const CellRange range = grid.clip(grid.rangeOf(box));
        if (range.empty()) return;
        if (range.count() > grid.cellCount()) {
            // A query wider than the occupied grid: walking the colliders is cheaper.
            for (std::uint32_t i = 0; i < colliders.size(); ++i)
                if (colliders[i] && cold[i].place == Place::Cells && range.overlaps(cold[i].cells)) fn(i);
            return;
        }
        grid.forEachCell(range, [&](const std::vector<std::uint32_t>& members) {
            for (const std::uint32_t i : members) {
                if (marks[i] == mark) continue;
                marks[i] = mark;
                fn(i);
            }
        });
    }

    void overlapSphere(const glm::vec3& c, float r, const QueryFilter& f, std::vector<Collider*>& out) {
        if (!fresh.empty()) flushFresh();
        out.clear();
        found.clear();
        if (!(r >= 0.0f) || !finite(c) || !std::isfinite(r)) return;
        const Aabb box{c - glm::vec3(r), c + glm::vec3(r)};
        const Aabb* const bounds = boxes.data();
        const Shape* const shape = shapes.data();
        Collider* const* const collider = colliders.data();
        // The scratch list takes room for every collider at once, so a query
        // that finds more than any before does not allocate step by step.
        if (found.capacity() < colliders.size()) found.reserve(colliders.size());
        if (f.layerMask == kAllLayers)
            visit(box, [&](std::uint32_t i) {
                if (bounds[i].overlaps(box) && sphereOverlapsShape(shape[i], c, r) && admits(*collider[i], f))
                    found.push_back(i);
            });
        else if (filedIn(f.layerMask) * kFewFiled <= registered)
            // Layers holding a small share of all colliders: their members are
            // tested alone. A placed proxy whose bounds meet the box is in the
            // cells the grid would walk, so the answer is the same.
            for (std::size_t layer = 0; layer < byLayer.size(); ++layer) {
                if (!((f.layerMask >> layer) & 1u)) continue;
                for (const std::uint32_t i : byLayer[layer])
                    if (cold[i].place != Place::None && bounds[i].overlaps(box) &&
                        sphereOverlapsShape(shape[i], c, r) && admits(*collider[i], f))
                        found.push_back(i);
            }
        else  // a query for a few layers turns candidates in the box away by their layer before the shape test
            visit(box, [&](std::uint32_t i) {
                if (bounds[i].overlaps(box) && inLayers(*collider[i], f) && sphereOverlapsShape(shape[i], c, r) &&
                    admits(*collider[i], f))
                    found.push_back(i);
            });
        std::sort(found.begin(), found.end());
        for (std::uint32_t i : found) out.push_back(colliders[i]);
    }

    bool checkSphere(const glm::vec3& c, float r, const QueryFilter& f) {
        if (!fresh.empty()) flushFresh();
        if (!(r >= 0.0f) || !finite(c) || !std::isfinite(r)) return false;
        const Aabb box{c - glm::vec3(r), c + glm::vec3(r)};
        bool any = false;
        visit(box, [&](std::uint32_t i) {
            if (!any && boxes[i].overlaps(box) && sphereOverlapsShape(shapes[i], c, r) && admits(*colliders[i], f))
                any = true;
        });
        return any;
    }

    // Walks the cells under the ray, nearest first, calling fn(proxy index, entry
    // distance of the cell). fn returns false to stop the walk.
    template <class Fn>
    void walkRay(const Ray& ray, float maxDistance, Fn&& fn) {
        const std::uint32_t mark = beginQuery();
        for (std::uint32_t i : large) {
            stamps[i] = mark;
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
        float nextX =
            std::abs(dx) < 1e-12f ? kInfinity : ((float(x) + (dx > 0.0f ? 1.0f : 0.0f)) * size - ray.origin.x) / dx;
        float nextZ =
            std::abs(dz) < 1e-12f ? kInfinity : ((float(z) + (dz > 0.0f ? 1.0f : 0.0f)) * size - ray.origin.z) / dz;
        float entry = t0;
        // Bounded walk: each step leaves one column or row of the occupied range.
        for (long guard = long(all.x1 - all.x0) + long(all.z1 - all.z0) + 4; guard > 0; --guard) {
            if (const std::vector<std::uint32_t>* members = grid.find(x, z))
                for (std::uint32_t i : *members) {
                    if (stamps[i] == mark) continue;
                    stamps[i] = mark;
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
        std::uint32_t bestProxy = kNone;
        ShapeHit bestHit;
        walkRay(ray, maxDistance, [&](std::uint32_t i, float cellEntry) {
            if (i == kNone) return !(bestProxy != kNone && cellEntry > best);
            ShapeHit h;
            if (!raycastShape(shapes[i], ray, best, h) || !admits(*colliders[i], f)) return true;
            // Equal distances go to the older collider, whatever order the cells gave.
            if (bestProxy == kNone || h.distance < best || (h.distance == best && i < bestProxy)) {
                best = h.distance;
                bestProxy = i;
                bestHit = h;
            }
            return true;
        });
        if (bestProxy == kNone) return false;
        out.collider = colliders[bestProxy];
        out.point = bestHit.point;
        out.normal = bestHit.normal;
        out.distance = bestHit.distance;
        return true;
    }

    void raycastAll(const Ray& in, float maxDistance, const QueryFilter& f, std::vector<RaycastHit>& out) {
        if (!fresh.empty()) flushFresh();
        out.clear();
        hitProxy.clear();
        Ray ray;
        if (!unitRay(in, ray) || !(maxDistance >= 0.0f)) return;
        walkRay(ray, maxDistance, [&](std::uint32_t i, float) {
            if (i == kNone) return true;
            ShapeHit h;
            if (!raycastShape(shapes[i], ray, maxDistance, h) || !admits(*colliders[i], f)) return true;
            out.push_back({colliders[i], h.point, h.normal, h.distance});
            hitProxy.push_back(i);
            return true;
        });
        // Nearest first; equal distances by creation order. Sorted through an
        // index list so that `out` and its proxies stay in step.
        hitOrder.resize(out.size());
        for (std::uint32_t k = 0; k < hitOrder.size(); ++k) hitOrder[k] = k;
        std::sort(hitOrder.begin(), hitOrder.end(), [&](std::uint32_t a, std::uint32_t b) {
            return out[a].distance != out[b].distance ? out[a].distance < out[b].distance : hitProxy[a] < hitProxy[b];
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
        for (std::uint32_t i = 0; i < colliders.size(); ++i) {
            const Collider* c = colliders[i];
            if (c && cold[i].place != Place::None && c->isTrigger && c->isActiveAndEnabled()) triggers.push_back(i);
        }
        pairs.clear();
        for (std::uint32_t t : triggers) {
            found.clear();
            const Aabb box = boxes[t];
            const GameObject& owner = colliders[t]->gameObject();
            visit(box, [&](std::uint32_t i) {
                if (i == t || !boxes[i].overlaps(box)) return;
                const Collider& other = *colliders[i];
                if (!other.isActiveAndEnabled() || &other.gameObject() == &owner) return;
                // Two triggers make one pair, found from the older one.
                if (other.isTrigger && i < t) return;
                if (shapesOverlap(shapes[t], shapes[i])) found.push_back(i);
            });
            std::sort(found.begin(), found.end());
            for (std::uint32_t i : found) pairs.push_back({cold[t].seq, cold[i].seq, t, i});
        }
        // Both lists are sorted: a merge finds the pairs that are new.
        entries.clear();
        std::size_t k = 0;
        for (const Pair& now : pairs) {
            while (k < lastPairs.size() && lastPairs[k] < now) ++k;
            if (k < lastPairs.size() && lastPairs[k].sameAs(now)) continue;
            entries.push_back({Ref<Collider>(colliders[now.triggerProxy]), Ref<Collider>(colliders[now.otherProxy])});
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
    systemId_ = world_.addSystem(Phase::BeforeUpdate, SystemOrder::kPhysics, [this](float) { step(); });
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
    // The shared answer list, like the scratch, takes room for every collider at once.
    if (impl_->colliderOut.capacity() < impl_->colliders.size()) impl_->colliderOut.reserve(impl_->colliders.size());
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
    impl_->replaceAll(size);
}

float Physics::cellSize() const { return impl_->grid.cellSize(); }

PhysicsStats Physics::stats() const {
    PhysicsStats s;
    s.colliders = impl_->registered;
    for (std::size_t i = 0; i < impl_->colliders.size(); ++i)
        if (impl_->colliders[i] && impl_->cold[i].place == Impl::Place::Cells) ++s.inGrid;
    s.large = impl_->large.size();
    s.cells = impl_->grid.cellCount();
    s.cellEdits = impl_->grid.edits();
    s.triggerEntries = impl_->triggerEntries;
    return s;
}

void Physics::add(Collider& collider) {
    if (collider.proxy_ != Collider::kNoProxy) return;
    Impl& m = *impl_;
    const std::uint32_t i = m.append(collider);
    collider.proxy_ = i;
    m.sync(i, true);
    m.fresh.push_back(i);
}

void Physics::remove(Collider& collider) {
    const std::uint32_t i = collider.proxy_;
    Impl& m = *impl_;
    if (i >= m.colliders.size() || m.colliders[i] != &collider) return;
    m.release(i);
    collider.proxy_ = Collider::kNoProxy;
}

void Physics::relayer(Collider& collider) {
    const std::uint32_t i = collider.proxy_;
    Impl& m = *impl_;
    if (i >= m.colliders.size() || m.colliders[i] != &collider) return;
    m.unfile(i);
    m.file(i, collider.layer());
}

void Physics::refresh(Collider& collider) {
    const std::uint32_t i = collider.proxy_;
    Impl& m = *impl_;
    if (i >= m.colliders.size() || m.colliders[i] != &collider) return;
    m.sync(i, true);
}

}  // namespace engine
