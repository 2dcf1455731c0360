/*
 * Tests the live game data against the rules of play after a frame and collects a line of text for
 * a broken one. List lengths, stacks and attributes can be judged from one frame; gold and units
 * need two, so capture() condenses the state into a snapshot that check() compares with the one
 * kept from the frame before. Units are counted by item name over the whole table of slot lists,
 * so a move between lists cancels out and real gains and losses remain. Without live data the next
 * live frame only sets a new base.
 */
#include "bot/Invariants.h"

#include "data/Attributes.h"
#include "data/Catalogue.h"
#include "data/DataManager.h"
#include "enemies/BattleStats.h"
#include "flow/RunStats.h"

namespace app::bot {

namespace {

constexpr int kMaxStack = 99;

// Holds a pointer to member, not a list, so the table can be built once and applied to whichever
// data manager is live at the time.
struct NamedList {
    const char* name;
    const game::SlotList game::DataManager::*list;
    std::size_t length;
};
// Both the stack rules and the unit count walk this table. A slot list left out of it would make
// items moved there look lost, and items taken back from it look made from nothing.
const NamedList kSlotLists[] = {
    {"Shop", &game::DataManager::listDataShop, game::kShopSlots},
    {"Knapsack", &game::DataManager::listDataKnapsack, game::kKnapsackSlots},
    {"Equip", &game::DataManager::listDataEquip, game::kEquipSlots},
    {"Action", &game::DataManager::listDataAction, game::kActionSlots},
    {"QiangHua", &game::DataManager::listData强化, 1},
    {"DaZao", &game::DataManager::listData打造, 1},
};

// rfind with start 0 can match only at the very beginning, so this is a prefix test: the star part
// that follows the type in an item name does not matter.
bool isPotionName(const std::string& name) { return name.rfind(game::kPotionType, 0) == 0; }

}  // namespace

// The text before the first colon is the kind of failure. Numbers and slot names must therefore
// follow the colon: after "stack size: Shop 3 holds 120 ..." a second "stack size" line for the
// knapsack is dropped, while a changing number before the colon would add a line on every frame.
void Invariants::fail(engine::World& world, const std::string& what) {
    // A broken rule usually stays broken: report it once per kind, with the frame it began.
    const std::string key = what.substr(0, what.find(':'));
    for (const std::string& f : failures_)
        if (f.find("] " + key) != std::string::npos) return;
    failures_.push_back("[frame " + std::to_string(world.time().frame) + ", " + world.activeScene() + "] " + what);
}

// A slot without an item is judged by its count alone. Counts of 0 and 99 are in order, 100 and -1
// are odd, and so is a count of 2 for an item that does not stack.
bool Invariants::oddStack(const game::DataSlot& s) {
    return s.Count() < 0 || s.Count() > kMaxStack || (s.Count() > 1 && s.DataItem() && !s.DataItem()->IsStackable());
}

// The slot record and its item must both be the ones noted at loading, so an odd stack in another
// record gets no excuse.
bool Invariants::excused(const std::shared_ptr<game::DataSlot>& slot) const {
    for (const Excuse& e : excuses_)
        if (e.slot.lock() == slot && slot->DataItem().get() == e.item)
            return e.count < 0 ? slot->Count() == e.count : slot->Count() <= e.count;
    return false;
}

Invariants::Frame Invariants::capture(engine::World& world) const {
    Frame f;
    const game::DataManager* dm = game::DataManager::Instance.get();
    if (!dm) return f;
    for (const NamedList& l : kSlotLists)
        for (const auto& slot : dm->*l.list)
            if (slot && slot->Count() > 0 && slot->DataItem()) f.units[slot->DataItem()->Name()] += slot->Count();
    if (const game::DataPlayer* hero = dm->Hero()) f.money = hero->Money();
    for (const auto& slot : dm->listDataEquip) {
        // Slot and item addresses serve as identity only and are never followed. Both are kept, so
        // a new item in the same slot record shows up as a change of what is worn.
        f.worn.push_back(slot.get());
        f.worn.push_back(slot ? slot->DataItem().get() : nullptr);
        const game::DataItem* item = slot ? slot->DataItem().get() : nullptr;
        f.wornValues.push_back(item ? item->Attribute() : 0);
        f.wornValues.push_back(item ? item->CriticalChance() : 0);
    }
    // These are running totals; check() uses the difference between two frames, so they have to
    // come from the same moment as the units and the money.
    const game::RunStats& run = world.service<game::RunStats>();
    f.sales = run.sales;
    f.goldEarned = run.goldEarned;
    f.goldSpent = run.goldSpent;
    const game::BattleStats& battle = world.service<game::BattleStats>();
    f.pickups = battle.pickups;
    f.levelUps = battle.levelUps;
    return f;
}

void Invariants::check(engine::World& world) {
    game::DataManager* dm = game::DataManager::Instance.get();
    if (!dm || !dm->IsLive()) {
        have_ = false;  // the start screen holds no data manager
        return;
    }
    ++frames_;
    // Has to come before the stack rules below, or loaded odd stacks would be reported on the very
    // frame that should excuse them.
    if (excuseLoaded_ && !excusesTaken_) {
        excusesTaken_ = true;
        excuses_.clear();
        for (const NamedList& l : kSlotLists)
            for (const auto& slot : dm->*l.list)
                if (slot && slot->DataItem() && oddStack(*slot))
                    excuses_.push_back({slot, slot->DataItem().get(), slot->Count()});
    }

    // ---- list lengths
    const std::pair<const char*, std::size_t> catalogue[] = {
        {"listDataBlood", dm->listDataBlood.size()}, {"listDataStar1", dm->listDataStar1.size()},
        {"listDataStar2", dm->listDataStar2.size()}, {"listDataStar3", dm->listDataStar3.size()},
        {"listDataStar4", dm->listDataStar4.size()}, {"listDataStar5", dm->listDataStar5.size()}};
    for (const auto& [name, size] : catalogue)
        if (size != (std::string(name) == "listDataBlood" ? 5u : 10u))
            fail(world, std::string("list length: ") + name + " holds " + std::to_string(size));
    if (dm->listDataPlayer.size() != 1)
        fail(world, "list length: listDataPlayer holds " + std::to_string(dm->listDataPlayer.size()));
    for (const NamedList& l : kSlotLists) {
        const game::SlotList& list = dm->*l.list;
        if (list.size() != l.length)
            fail(world, std::string("list length: ") + l.name + " holds " + std::to_string(list.size()));
        // ---- stacks
        for (std::size_t i = 0; i < list.size(); ++i) {
            const auto& s = list[i];
            // Guards the dereferences that follow; oddStack() and excused() both take an existing
            // slot for granted.
            if (!s || !s->DataItem()) {
                fail(world, std::string("slot without item: ") + l.name + " " + std::to_string(i));
                continue;
            }
            if (oddStack(*s) && excused(s)) continue;
            if (s->Count() < 0 || s->Count() > kMaxStack)
                fail(world, std::string("stack size: ") + l.name + " " + std::to_string(i) + " holds " +
                                std::to_string(s->Count()) + " " + s->DataItem()->Name());
            if (s->Count() > 1 && !s->DataItem()->IsStackable())
                fail(world, std::string("stack of equipment: ") + l.name + " " + std::to_string(i) + " holds " +
                                std::to_string(s->Count()) + " " + s->DataItem()->Name());
        }
    }
    game::DataPlayer* hero = dm->Hero();
    if (!hero) return;

    // ---- critical chance and the derived attributes
    if (hero->CriticalChance() < 0 || hero->CriticalChance() > game::kMaxCriticalChance)
        fail(world, "critical chance: " + std::to_string(hero->CriticalChance()));
    // The rule is applied to a copy, so the check can compare results without refreshing the hero
    // itself and thereby hiding a stale value.
    game::DataPlayer expected = *hero;
    game::ApplyEquipmentAttributes(expected, dm->listDataEquip, game::kKeepCurrentHp);
    const Frame now = capture(world);
    const bool derived = expected.MaxHp() == hero->MaxHp() && expected.CurrentAttack() == hero->CurrentAttack() &&
                         expected.CurrentDefence() == hero->CurrentDefence() &&
                         expected.CriticalChance() == hero->CriticalChance();
    // The one excuse: the same worn records whose values changed through a
    // record shared with another slot (enhanced or forged there); the next
    // equipment refresh catches up.
    const bool stale = now.worn == consistentWorn_ && now.wornValues != consistentValues_;
    // The remembered pair moves on only while hero and rule agree. If a worn item's attribute goes
    // from 15 to 20 through a shared record, the addresses still match and the values differ, so
    // the mismatch is tolerated. Putting on another item changes the addresses, and a missing
    // refresh is then reported.
    if (derived) {
        consistentWorn_ = now.worn;
        consistentValues_ = now.wornValues;
    } else if (!stale) {
        fail(world, "derived attributes: maxHp " + std::to_string(hero->MaxHp()) + " (rule " +
                        std::to_string(expected.MaxHp()) + "), attack " + std::to_string(hero->CurrentAttack()) +
                        " (rule " + std::to_string(expected.CurrentAttack()) + "), defence " +
                        std::to_string(hero->CurrentDefence()) + " (rule " + std::to_string(expected.CurrentDefence()) +
                        "), critical " + std::to_string(hero->CriticalChance()) + " (rule " +
                        std::to_string(expected.CriticalChance()) + ")");
    }
    if (hero->Money() < 0) fail(world, "gold below 0: " + std::to_string(hero->Money()));

    if (have_) {
        // ---- gold: only what the money display added and took
        const std::int64_t expectedMoney =
            last_.money + (now.goldEarned - last_.goldEarned) - (now.goldSpent - last_.goldSpent);
        // With 100 gold before, 30 earned and 50 spent, 80 is expected. A balance of exactly 2^31
        // - 1 is accepted whatever the sum says, since gold at the top of the int range cannot
        // follow further income.
        if (now.money != expectedMoney && now.money != std::int64_t(INT32_MAX))
            fail(world, "gold: " + std::to_string(last_.money) + " became " + std::to_string(now.money) +
                            " while the display moved " + std::to_string(expectedMoney - last_.money));
        // ---- units
        std::int64_t heals = 0;
        // Potions drunk are counted by the sound played in this very frame; records of earlier
        // frames are passed over.
        for (const engine::PlayRecord& p : world.audioPlays())
            if (p.frame == world.time().frame && p.sourceName == "Player回血") ++heals;
        const std::int64_t sales = now.sales - last_.sales;
        const std::int64_t pickups = now.pickups - last_.pickups;
        std::int64_t gone = 0, gonePotions = 0, come = 0;
        std::map<std::string, std::int64_t> all = last_.units;
        // Adds the names that are new in this frame. emplace leaves existing entries alone, so the
        // loop below visits the union of both frames and sees items that appeared as well as those
        // that vanished.
        for (const auto& [name, n] : now.units) all.emplace(name, 0);
        for (const auto& [name, _] : all) {
            const auto a = last_.units.find(name);
            const auto b = now.units.find(name);
            // A name missing on one side counts as 0: going from 5 to 3 gives -2 and adds 2 to the
            // units gone.
            const std::int64_t d = (b == now.units.end() ? 0 : b->second) - (a == last_.units.end() ? 0 : a->second);
            if (d < 0) {
                gone -= d;
                if (isPotionName(name)) gonePotions -= d;
            } else {
                come += d;
            }
        }
        // Two limits are needed. If one sword vanishes while one potion is drunk, the total of 1
        // is covered by the heal, but the first test still fails because only a sale can explain
        // equipment.
        if (gone - gonePotions > sales || gone > sales + heals)
            fail(world, "units lost: " + std::to_string(gone) + " units gone with " + std::to_string(sales) +
                            " sales and " + std::to_string(heals) + " potions drunk");
        // Only an excess is a failure; a pick-up that adds no unit passes.
        if (come > pickups)
            fail(world, "units made: " + std::to_string(come) + " units appeared with " + std::to_string(pickups) +
                            " pick-ups");
    }
    last_ = now;
    have_ = true;
}

}  // namespace app::bot
