#pragma once
// The rules a run must keep on every frame, whatever the player does:
//   - no list of the data manager changes length;
//   - every slot holds 0 to 99 units, and a piece of equipment at most one;
//   - the hero's critical chance lies within 0..30;
//   - maximum hit points, attack, defence and critical chance equal what
//     DataManager::UpdateAttribute derives from the base values and the worn
//     items (an item changed through a shared record may leave them stale
//     until the next equipment refresh, as the game's rules say);
//   - units are conserved: items only appear by a pick-up and only vanish by
//     a sale or a potion drunk, whatever moves between the lists;
//   - gold changes only by what the money display added and took, and never
//     goes below 0.
// check() runs after a frame and compares with the frame before.
//
// A save may hold what play never makes: a stack of millions, a negative
// count, two swords in one slot. With excuseLoadedStacks() such slots, as the
// data manager read them, are excused for as long as they hold the same
// record and do not move further from the rule (a loaded stack of 2^31 - 1
// potions may shrink as they are drunk, never grow); everything else keeps
// the stack rules. The excuses are taken again after each reset(), where the
// soak has checked that what was read back equals what was saved.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/Records.h"
#include "engine/World.h"

namespace app::bot {

class Invariants {
public:
    // Checks the state after a frame; each broken rule adds a line to failures().
    void check(engine::World& world);
    // Forgets the last frame (a new World after a restart).
    void reset() {
        have_ = false;
        excusesTaken_ = false;
    }
    // Excuses the odd stacks found on the first frame with live data after each reset (see above).
    void excuseLoadedStacks(bool on) { excuseLoaded_ = on; }
    const std::vector<std::string>& failures() const { return failures_; }
    // Frames checked so far.
    std::int64_t frames() const { return frames_; }

private:
    void fail(engine::World& world, const std::string& what);

    struct Frame {
        std::map<std::string, std::int64_t> units;  // by item name, over the six slot lists
        std::int64_t money = 0;
        std::int64_t sales = 0, goldEarned = 0, goldSpent = 0, pickups = 0, levelUps = 0;
        std::vector<const void*> worn;  // the six worn slot records and their items
        std::vector<int> wornValues;    // the worn items' attribute and critical chance
    };
    Frame capture(engine::World& world) const;
    // A slot that breaks a stack rule (beyond 99, below 0, several pieces of equipment).
    static bool oddStack(const game::DataSlot& slot);
    bool excused(const std::shared_ptr<game::DataSlot>& slot) const;

    struct Excuse {
        std::weak_ptr<game::DataSlot> slot;  // weak: a freed record's address may come back for another
        const void* item = nullptr;
        int count = 0;
    };
    bool excuseLoaded_ = false;
    bool excusesTaken_ = false;
    std::vector<Excuse> excuses_;

    bool have_ = false;
    Frame last_;
    // The worn records and their values when the attributes last matched the rule.
    std::vector<const void*> consistentWorn_;
    std::vector<int> consistentValues_;
    std::vector<std::string> failures_;
    std::int64_t frames_ = 0;
};

}  // namespace app::bot
