#pragma once
// Reuses the objects of short-lived templates (floating numbers, hit sparks,
// markers) instead of building and freeing them each time, so a frame that
// shows a blow allocates nothing once the pool has grown to the battle's
// needs.
//
// A released object is hidden and parked under the root object "Pool" of the
// current scene, so it goes with the scene like anything else. When spawned
// again it is re-parented, placed, shown, and its components' Start runs
// again at the next frame (Awake ran once, when it was built). A template's
// root keeps the local scale its build gave it; anything else a component
// changes, it sets again in Start or where the caller sets it.

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/World.h"

namespace engine {

class PoolMember;  // marks an object the pool built (its template and built pose)

class Pool : public Service {
public:
    explicit Pool(World& world);

    // An instance of the template at a world position and rotation, under
    // `parent`: a parked one when there is one, else a new one.
    GameObject& spawn(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                      Transform* parent = nullptr);
    // The same, placed by the template's own local position, rotation and scale under `parent`.
    GameObject& spawn(const Prefab& prefab, Transform* parent);
    // Parks the object `delay` seconds of game time later; an object that
    // did not come from spawn is destroyed then instead.
    void release(GameObject& object, float delay = 0.0f);

    // Builds and parks instances until `count` of the template wait for
    // reuse (at a scene's load, so that its first fights allocate nothing).
    void prewarm(const Prefab& prefab, std::size_t count);
    // Parked instances of a template, ready for reuse.
    std::size_t idle(const Prefab& prefab) const;

private:
    struct Shelf {
        const Prefab* prefab;
        std::vector<Ref<GameObject>> parked;
    };
    struct Due {
        Ref<GameObject> object;
        double due;
        unsigned use;
    };

    // The member component of a parked instance, taken off its shelf and re-parented; nullptr when none is left.
    PoolMember* reuse(const Prefab& prefab, Transform* parent);
    GameObject& adopt(GameObject& fresh, const Prefab& prefab);
    void park(GameObject& object);
    void runDue();
    Shelf& shelf(const Prefab& prefab);
    Transform& root();

    World& world_;
    std::vector<Shelf> shelves_;
    std::vector<Due> due_;
    Ref<GameObject> root_;
};

}  // namespace engine
