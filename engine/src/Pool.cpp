/*
 * Reuses objects built from prefabs instead of building one for each spawn. spawn takes a parked
 * object through reuse, or builds one and has adopt record its pose in a PoolMember. release parks
 * the object at once or queues it in due_, which runDue works through in the AfterUpdate phase.
 * The shelves hold Refs, not ownership, so an object destroyed with its scene is simply skipped. A
 * shelf is found by its prefab's address, so a prefab must stay where it is while the pool uses
 * it.
 */
#include "engine/Pool.h"

#include <algorithm>

namespace engine {

namespace {
constexpr double kTimeSlack = 1e-7;  // as the world's own delayed destruction
}  // namespace

// Marks an object the pool built: its template and the local pose the build gave it.
class PoolMember : public Component {
public:
    const Prefab* prefab = nullptr;
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};
    bool parked = false;
    unsigned use = 0;  // spawns so far: a release meant for an earlier use is dropped
};

Pool::Pool(World& world) : world_(world) {
    due_.reserve(128);
    // The system captures this, so the pool must stay at one address while the world can run it.
    world_.addSystem(Phase::AfterUpdate, SystemOrder::kPool, [this](float) { runDue(); });
}

GameObject& Pool::spawn(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation, Transform* parent) {
    if (PoolMember* member = reuse(prefab, parent)) {
        GameObject* o = &member->gameObject();
        // reuse has already set the parent, which setPosition and setRotation need to turn world
        // values into local ones. Activation comes last, so the object appears in its final pose.
        o->transform().setLocalScale(member->localScale);
        o->transform().setPosition(position);
        o->transform().setRotation(rotation);
        o->setActive(true);
        return *o;
    }
    return adopt(world_.instantiate(prefab, position, rotation, parent), prefab);
}

GameObject& Pool::spawn(const Prefab& prefab, Transform* parent) {
    if (PoolMember* member = reuse(prefab, parent)) {
        GameObject* o = &member->gameObject();
        // Puts back the recorded local pose, undoing whatever the earlier use did to it.
        o->transform().setLocalPosition(member->localPosition);
        o->transform().setLocalRotation(member->localRotation);
        o->transform().setLocalScale(member->localScale);
        o->setActive(true);
        return *o;
    }
    return adopt(world_.instantiate(prefab, parent), prefab);
}

// Takes the most recently parked object that still exists, or returns null when the shelf runs
// out. The object comes back inactive; the caller poses and activates it.
PoolMember* Pool::reuse(const Prefab& prefab, Transform* parent) {
    Shelf& s = shelf(prefab);
    while (!s.parked.empty()) {
        GameObject* o = s.parked.back().get();
        s.parked.pop_back();
        if (!o || o->destroyed()) continue;  // went with its scene
        auto* member = o->getComponent<PoolMember>();
        member->parked = false;
        // From here on, a delayed release queued during the earlier use no longer matches.
        ++member->use;
        // The object's own active flag is still off from park, so a visible parent does not show
        // it yet. The world pose is not kept because spawn sets the pose next.
        o->transform().setParent(parent, false);
        world_.restart(*o);
        return member;
    }
    return nullptr;
}

GameObject& Pool::adopt(GameObject& fresh, const Prefab& prefab) {
    auto& member = fresh.addComponent<PoolMember>();
    member.prefab = &prefab;
    member.localPosition = fresh.transform().localPosition();
    member.localRotation = fresh.transform().localRotation();
    member.localScale = fresh.transform().localScale();
    return fresh;
}

void Pool::release(GameObject& object, float delay) {
    if (delay > 0.0f) {
        const auto* member = object.getComponent<PoolMember>();
        // The use count ties the entry to this spawn. Queued at use 0, then parked early and
        // spawned again as use 1, the object is left alone when the entry falls due.
        due_.push_back({Ref<GameObject>(object), world_.time().time + delay, member ? member->use : 0u});
        return;
    }
    park(object);
}

void Pool::park(GameObject& object) {
    auto* member = object.getComponent<PoolMember>();
    // An object the pool did not build has no shelf to go to, so releasing it destroys it.
    if (!member || !member->prefab) {
        world_.destroy(object);
        return;
    }
    // A second release must stop here: shelved twice, one object would be handed to two spawns.
    if (member->parked || object.destroyed()) return;
    member->parked = true;
    object.setActive(false);
    object.transform().setParent(&root(), false);
    shelf(*member->prefab).parked.push_back(Ref<GameObject>(object));
}

void Pool::runDue() {
    const double now = world_.time().time + kTimeSlack;
    // Parking never adds to the list, so one pass with compaction is enough.
    std::size_t kept = 0;
    // Entries still waiting move forward over the finished ones: with due times 1, 5 and 2 at time
    // 3, only 5 stays, in slot 0.
    for (std::size_t i = 0; i < due_.size(); ++i) {
        if (now >= due_[i].due) {
            GameObject* o = due_[i].object.get();
            const auto* member = o ? o->getComponent<PoolMember>() : nullptr;
            if (o && (!member || member->use == due_[i].use)) park(*o);
        } else {
            due_[kept++] = due_[i];
        }
    }
    due_.resize(kept);
}

void Pool::prewarm(const Prefab& prefab, std::size_t count) {
    Shelf& s = shelf(prefab);
    s.parked.reserve(std::max(s.parked.capacity(), count * 2));
    // Builds only the shortfall: with 3 idle and a count of 5 it makes 2. They go through park, so
    // they are shelved just like released objects.
    for (std::size_t n = idle(prefab); n < count; ++n) park(adopt(world_.instantiate(prefab, &root()), prefab));
}

std::size_t Pool::idle(const Prefab& prefab) const {
    // Only Refs that still resolve count; dead ones stay on the shelf until reuse pops them.
    for (const Shelf& s : shelves_)
        if (s.prefab == &prefab)
            return static_cast<std::size_t>(
                std::count_if(s.parked.begin(), s.parked.end(), [](const Ref<GameObject>& r) { return bool(r); }));
    return 0;
}

Pool::Shelf& Pool::shelf(const Prefab& prefab) {
    for (Shelf& s : shelves_)
        if (s.prefab == &prefab) return s;
    shelves_.push_back({&prefab, {}});
    return shelves_.back();
}

Transform& Pool::root() {
    // The parent of parked objects is made on first need, and again if the earlier one was
    // destroyed.
    if (GameObject* r = root_.get()) return r->transform();
    GameObject& r = world_.create("Pool");
    root_ = Ref<GameObject>(r);
    return r.transform();
}

}  // namespace engine
