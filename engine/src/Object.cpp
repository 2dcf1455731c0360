#include "engine/Object.h"

#include <cassert>

namespace engine {
namespace {

// One registry for the process: the engine runs on one thread. Slot 0 is
// never used, so a default Ref (slot 0) never resolves.
struct Registry {
    std::vector<Object*> objects{nullptr};
    std::vector<std::uint32_t> generations{0};
    std::vector<std::uint32_t> freeSlots;
    std::size_t live = 0;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

Object::Object() {
    Registry& r = registry();
    if (!r.freeSlots.empty()) {
        slot_ = r.freeSlots.back();
        r.freeSlots.pop_back();
    } else {
        slot_ = static_cast<std::uint32_t>(r.objects.size());
        r.objects.push_back(nullptr);
        r.generations.push_back(0);
    }
    generation_ = ++r.generations[slot_];
    r.objects[slot_] = this;
    ++r.live;
}

Object::~Object() {
    Registry& r = registry();
    assert(r.objects[slot_] == this);
    r.objects[slot_] = nullptr;
    ++r.generations[slot_];  // every outstanding Ref now misses
    r.freeSlots.push_back(slot_);
    --r.live;
}

Object* Object::resolve(std::uint32_t slot, std::uint32_t generation) {
    const Registry& r = registry();
    if (slot == 0 || slot >= r.objects.size() || r.generations[slot] != generation) return nullptr;
    return r.objects[slot];
}

std::size_t Object::liveCount() { return registry().live; }

}  // namespace engine
