#include "engine/Object.h"

#include <cassert>

namespace engine {
namespace {

// One registry for the process: the engine runs on one thread. Slot 0 is
// never used, so a default Ref (slot 0) never resolves.
// A slot's object and generation sit side by side, so resolving a Ref reads
// one place in memory (a battle resolves thousands a frame).
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 0;
};
struct Registry {
    std::vector<Slot> slots{Slot{}};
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
        slot_ = static_cast<std::uint32_t>(r.slots.size());
        r.slots.emplace_back();
    }
    generation_ = ++r.slots[slot_].generation;
    r.slots[slot_].object = this;
    ++r.live;
}

Object::~Object() {
    Registry& r = registry();
    assert(r.slots[slot_].object == this);
    r.slots[slot_].object = nullptr;
    ++r.slots[slot_].generation;  // every outstanding Ref now misses
    r.freeSlots.push_back(slot_);
    --r.live;
}

Object* Object::resolve(std::uint32_t slot, std::uint32_t generation) {
    const Registry& r = registry();
    if (slot == 0 || slot >= r.slots.size()) return nullptr;
    const Slot& s = r.slots[slot];
    return s.generation == generation ? s.object : nullptr;
}

std::size_t Object::liveCount() { return registry().live; }

}  // namespace engine
