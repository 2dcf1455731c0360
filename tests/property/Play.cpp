/*
 * Plays random steps on the home scene beside a small model of what the rules allow. A Session
 * lays out a StartState, then play() turns a Step into taps, drags or direct calls and moves the
 * model's gold and units by the expected amount. check() settles the sales the driver saw and
 * compares lists, slot views, hero and totals with the model, so it belongs after each step.
 * Generated indices are free numbers that resolve() and landingOf() fit to the grid at hand. Seeds
 * found by search decide which shelf sells and what the forge rolls.
 */
#include "Play.h"

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <utility>

#include "data/Catalogue.h"
#include "data/SaveSettings.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "inventory/Container.h"
#include "inventory/InfoPanel.h"
#include "inventory/ItemUI.h"
#include "inventory/SlotLists.h"
#include "support/Files.h"

namespace proptest {

using game::DataItem;
using game::DataManager;
using game::DataSlot;

namespace {

// Indexed by position in the equipment list. fits(), equipIndexOf() and the sums in ruleOf() rely
// on this order.
constexpr const char* kEquipOrder[] = {"Sword", "Glove", "Shield", "Armor", "Helmet", "Boot"};

const char* kindName(Kind k) {
    switch (k) {
        case Kind::PickUp: return "PickUp";
        case Kind::Drag: return "Drag";
        case Kind::Tap: return "Tap";
        case Kind::Press: return "Press";
        case Kind::Stock: return "Stock";
        case Kind::Sell: return "Sell";
        case Kind::Enhance: return "Enhance";
        case Kind::Forge: return "Forge";
        case Kind::Reload: return "Reload";
    }
    return "?";
}

const char* buttonName(Button b) { return b == Button::Equip ? "equip" : b == Button::Shop ? "shop" : "none"; }

std::string pickText(const Step& s) { return "#" + std::to_string(s.pick) + (s.anySlot ? " (any)" : ""); }

// ---------------------------------------------------------------- generators

rc::Gen<Grid> genGrid() {
    // The weights add up to 11, so the backpack comes up in 4 of 11 draws and each single-slot
    // workshop grid in 1.
    return rc::gen::weightedElement<Grid>(
        {{4, Grid::Bag}, {2, Grid::Shop}, {2, Grid::Equip}, {1, Grid::Action}, {1, Grid::Enhance}, {1, Grid::Forge}});
}

// Potions come up more often than their share of the catalogue, so stacks meet.
rc::Gen<int> genKind() {
    // Ten other kinds weigh 1 each against 5 for potions, which makes a third of the draws
    // potions.
    return rc::gen::weightedElement<int>(
        {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}, {1, 9}, {5, kPotion}});
}

// Grades; potions mostly of the lower two, for the same reason.
rc::Gen<int> genStar(int kind) {
    if (kind == kPotion) return rc::gen::weightedElement<int>({{4, 1}, {2, 2}, {1, 3}, {1, 4}, {1, 5}});
    // The upper bound is exclusive, so this gives grades 1 to 5.
    return rc::gen::inRange(1, 6);
}

// Stack sizes, often next to the edges that matter (1, half of 99, 99).
rc::Gen<int> genCount() {
    // Two draws in three take one of the listed edge sizes; the rest spread over 1 to 99.
    return rc::gen::weightedOneOf<int>(
        {{2, rc::gen::element(1, 2, 49, 50, 51, 97, 98, 99)}, {1, rc::gen::inRange(1, 100)}});
}

rc::Gen<bool> genAnySlot() { return rc::gen::weightedElement<bool>({{5, false}, {1, true}}); }

// The fields are drawn one after another because the grade depends on the kind. Grid, index and
// kind need not agree here: landingOf() adjusts them when the placement is used.
rc::Gen<Placement> genPlacement() {
    return rc::gen::exec([] {
        Placement p;
        p.grid = *genGrid();
        p.index = *rc::gen::inRange(0, 30);
        p.kind = *genKind();
        p.star = *genStar(p.kind);
        p.count = *genCount();
        p.level = *rc::gen::oneOf(rc::gen::element(1, 50, 95, 100), rc::gen::inRange(1, 101));
        // The high value is common so that the cap on the hero's critical chance is reached: three
        // worn items of 12 add up to 36, above 30.
        p.critical = *rc::gen::weightedElement<int>({{4, 0}, {1, 1}, {1, 3}, {1, 6}, {3, 12}});
        p.shared = *rc::gen::arbitrary<bool>();
        return p;
    });
}

// ---------------------------------------------------------------- records by value

// Every member of a record as "Key=value", in the order of the save files.
std::vector<std::string> membersOf(const DataItem* i) {
    // A missing record becomes a single line, so it can still be compared with a real one and
    // reported as a difference.
    if (!i) return {"(no item)"};
    return {"Type=" + i->Type(),
            "Name=" + i->Name(),
            "Value=" + std::to_string(i->Value()),
            "Level=" + std::to_string(i->Level()),
            "Attribute=" + std::to_string(i->Attribute()),
            "CriticalChance=" + std::to_string(i->CriticalChance()),
            "Amount=" + std::to_string(i->Amount()),
            "IsStackable=" + std::to_string(i->IsStackable()),
            "Star=" + std::to_string(i->Star())};
}

// Seventeen significant digits tell any two doubles apart, whereas std::to_string would round to
// six decimals and hide a small change across a save.
std::string exact(double v) {
    std::ostringstream s;
    s.precision(17);
    s << v;
    return s.str();
}

std::vector<std::string> membersOf(const game::DataPlayer& p) {
    return {"MaxHp=" + std::to_string(p.MaxHp()),
            "CurrentHp=" + std::to_string(p.CurrentHp()),
            "BaseHp=" + std::to_string(p.BaseHp()),
            "CurrentAttack=" + std::to_string(p.CurrentAttack()),
            "BaseAttack=" + std::to_string(p.BaseAttack()),
            "CurrentDefence=" + std::to_string(p.CurrentDefence()),
            "BaseDefence=" + std::to_string(p.BaseDefence()),
            "AttackSpeed=" + exact(p.AttackSpeed()),
            "AttackDistance=" + exact(p.AttackDistance()),
            "CriticalChance=" + std::to_string(p.CriticalChance()),
            "IsCritical=" + std::to_string(p.IsCritical()),
            "Level=" + std::to_string(p.Level()),
            "UpgradeNeedExp=" + std::to_string(p.UpgradeNeedExp()),
            "CurrentExp=" + std::to_string(p.CurrentExp()),
            "Money=" + std::to_string(p.Money())};
}

using Records = std::map<std::string, std::vector<std::string>>;

// The seven lists by value, one entry of members per record, keyed by file and index.
Records recordsOf(DataManager& dm) {
    // The result holds strings, not pointers, so it stays valid after the data manager it was read
    // from is gone. reload() depends on that.
    Records out;
    for (std::size_t i = 0; i < dm.listDataPlayer.size(); ++i)
        out["Player[" + std::to_string(i) + "]"] = membersOf(*dm.listDataPlayer[i]);
    const std::pair<const char*, Grid> files[] = {{"Shop", Grid::Shop},        {"Knapsack", Grid::Bag},
                                                  {"Equip", Grid::Equip},      {"Action", Grid::Action},
                                                  {"QiangHua", Grid::Enhance}, {"DaZao", Grid::Forge}};
    for (const auto& [file, grid] : files) {
        const game::SlotList& list = ListOf(dm, grid);
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::vector<std::string> m = membersOf(list[i] ? list[i]->DataItem().get() : nullptr);
            // A missing slot gets -1, which keeps it distinct from an empty slot with count 0.
            m.push_back("Count=" + std::to_string(list[i] ? list[i]->Count() : -1));
            out[std::string(file) + "[" + std::to_string(i) + "]"] = std::move(m);
        }
    }
    return out;
}

// The first difference between two sets of records, or "".
std::string firstDifference(const Records& want, const Records& got) {
    // Walks the expected records in key order and stops at the first member that differs, naming
    // the old and the new text.
    for (const auto& [key, members] : want) {
        auto it = got.find(key);
        if (it == got.end()) return key + " is missing";
        for (std::size_t m = 0; m < members.size(); ++m)
            if (m >= it->second.size() || it->second[m] != members[m])
                return key + ": " + members[m] + " became " + (m < it->second.size() ? it->second[m] : "nothing");
    }
    // Each expected key was found by now, so a different size means the other side has extra
    // records.
    if (got.size() != want.size()) return "the number of records changed";
    return "";
}

// ---------------------------------------------------------------- the rules the checks apply

std::string show(const Derived& d) {
    return "max hp " + std::to_string(d.maxHp) + ", attack " + std::to_string(d.attack) + ", defence " +
           std::to_string(d.defence) + ", critical " + std::to_string(d.critical);
}

Derived derivedOf(const game::DataPlayer& h) {
    return {h.MaxHp(), h.CurrentAttack(), h.CurrentDefence(), h.CriticalChance()};
}

// Base values plus the worn items' bonuses (an item counts whatever its slot's count), critical chance capped at 30.
Derived ruleOf(const game::DataPlayer& h, const game::SlotList& equip) {
    // Positions 4 and 5 (helmet, boot) feed hit points, 0 and 1 (sword, glove) attack, 2 and 3
    // (shield, armor) defence. The list must have its six records, each with an item.
    auto attribute = [&](std::size_t i) -> long long { return game::ItemOf(*equip[i]).Attribute(); };
    long long critical = 0;
    for (const auto& s : equip) critical += game::ItemOf(*s).CriticalChance();
    return {h.BaseHp() + attribute(4) + attribute(5), h.BaseAttack() + attribute(0) + attribute(1),
            h.BaseDefence() + attribute(2) + attribute(3), std::min(critical, 30LL)};
}

// Attribute growth per level of the six equipment types; 0 for the others.
int factorOf(const std::string& type) {
    // A sword at level 10 must have attribute 50, a helmet at level 10 must have 250. Zero tells
    // callers that no such rule applies to the type.
    if (type == "Sword" || type == "Glove") return 5;
    if (type == "Shield" || type == "Armor") return 3;
    if (type == "Helmet" || type == "Boot") return 25;
    return 0;
}

// Whether a slot of this grid and position may hold this item.
bool fits(Grid g, int index, const DataItem& item) {
    switch (g) {
        // The index must be a position from 0 to 5; the other grids do not look at it.
        case Grid::Equip: return item.Type() == kEquipOrder[index];
        case Grid::Action: return item.Type() == game::kPotionType;
        case Grid::Enhance:
        case Grid::Forge: return item.Type() != game::kPotionType;
        default: return true;
    }
}

// Returns -1 for types that cannot be worn, which callers use to tell equipment from the rest.
int equipIndexOf(const std::string& type) {
    for (int i = 0; i < 6; ++i)
        if (type == kEquipOrder[i]) return i;
    return -1;
}

std::string slotText(Grid g, int i, const DataSlot& s) {
    const std::string where = std::string(GridName(g)) + "[" + std::to_string(i) + "]";
    // An empty slot may still carry an item record, so the item's name is left out of the text.
    if (s.Count() < 1) return where + " (empty)";
    return where + " " + game::ItemOf(s).Name() + " x" + std::to_string(s.Count());
}

// A seed whose first draw of 0 <= a < 30 is the shelf (the sale routine's draw).
std::uint64_t shelfSeed(int shelf) {
    // Built once, on first use. Seeds are tried upwards from 1 and the first one that yields a
    // shelf is kept for it, so 0 can mark a shelf that has none yet. The search ends when all 30
    // are filled.
    static const std::array<std::uint64_t, 30> seeds = [] {
        std::array<std::uint64_t, 30> t{};
        for (std::uint64_t seed = 1, found = 0; found < t.size(); ++seed) {
            auto& s = t[std::size_t(engine::Random(seed).intExclusive(0, 30))];
            if (s == 0) s = seed, ++found;
        }
        return t;
    }();
    return seeds[std::size_t(shelf)];
}

// A seed whose first draw from 1 to 100 is the roll (the forge's draw).
std::uint64_t rollSeed(int roll) {
    // Has 101 entries so that a roll from 1 to 100 is its own index; entry 0 stays unused, which
    // is why the search stops at 100 found.
    static const std::array<std::uint64_t, 101> seeds = [] {
        std::array<std::uint64_t, 101> t{};
        for (std::uint64_t seed = 1, found = 0; found < 100; ++seed) {
            auto& s = t[std::size_t(engine::Random(seed).intInclusive(1, 100))];
            if (s == 0) s = seed, ++found;
        }
        return t;
    }();
    return seeds[std::size_t(roll)];
}

// Hands out the catalogue's own record, shared with any slot that holds it. Copy it before
// changing a member, as place() and pickUp() do. The grade must be 1 to 5.
std::shared_ptr<DataItem> catalogue(DataManager& dm, int kind, int star) {
    if (kind == kPotion) return dm.listDataBlood[std::size_t(star - 1)];
    const game::ItemList* lists[] = {&dm.listDataStar1, &dm.listDataStar2, &dm.listDataStar3, &dm.listDataStar4,
                                     &dm.listDataStar5};
    return (*lists[star - 1])[std::size_t(kind)];
}

// A placement as it lands: the slot, the kind the grid takes, and a copy's level.
struct Landing {
    int index, kind, level;
};

// Fits the free numbers to the grid. The level maps 1..100 onto 1..20 per grade: level 100 at
// grade 3 gives 1 + 99 * 60 / 100 = 60, level 1 gives 1, and level 95 at grade 1 gives 1 + 18 =
// 19.
Landing landingOf(const Placement& p) {
    const int sizes[] = {30, 30, 6, 5, 1, 1};  // in the order of Grid
    Landing l{p.index % sizes[int(p.grid)], p.kind, 1 + (p.level - 1) * 20 * p.star / 100};
    // An equipment position takes one type, and the first six kinds follow the same order as the
    // positions. Index 17 lands on position 5 and becomes a boot.
    if (p.grid == Grid::Equip) l.kind = l.index;
    if (p.grid == Grid::Action) l.kind = kPotion;
    // The workshops take no potions: a potion's remainder is 0, so it turns into a sword, and the
    // other kinds stay as they are.
    if (p.grid == Grid::Enhance || p.grid == Grid::Forge) l.kind %= kPotion;
    return l;
}

// Indexed by kind. The first six must match the equipment positions, or landingOf() would put
// items where they do not fit.
constexpr const char* kKindTypes[] = {"Sword", "Glove", "Shield", "Armor", "Helmet",     "Boot",
                                      "Axe",   "Bow",   "Hammer", "Staff", "BloodBottle"};

void place(DataManager& dm, const Placement& p) {
    const Landing l = landingOf(p);
    std::shared_ptr<DataItem> item = catalogue(dm, l.kind, p.star);
    // A shared placement puts the catalogue's record itself into the slot, so several slots can
    // point to one item and a workshop change shows in all of them. Potions are placed this way
    // whatever the flag says.
    if (!p.shared && l.kind != kPotion) {
        item = std::make_shared<DataItem>(*item);
        item->SetLevel(l.level);
        // Keeps the attribute in line with the new level, as check() demands. Types without a
        // factor keep the catalogue's attribute.
        if (const int factor = factorOf(item->Type())) item->SetAttribute(item->Level() * factor);
        item->SetCriticalChance(p.critical);
    }
    // Replaces the whole slot record, so of two placements landing on the same slot the later one
    // stays. Items other than potions get a count of 1.
    ListOf(dm, p.grid)[std::size_t(l.index)] = std::make_shared<DataSlot>(item, l.kind == kPotion ? p.count : 1);
}

// Looks at the plays logged since the last clearAudioPlays(), so the steps clear the log before
// their click.
bool played(engine::World& w, const char* clip) {
    for (const auto& p : w.audioPlays())
        if (p.clip == clip) return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------- showing and generating

std::ostream& operator<<(std::ostream& os, const Placement& p) {
    // Prints the placement as it lands, not as it was drawn, so a reported failure shows the slot
    // and level the session really used.
    const Landing l = landingOf(p);
    os << GridName(p.grid) << "[" << l.index << "] " << kKindTypes[l.kind] << "Star" << p.star;
    if (l.kind == kPotion) return os << " x" << p.count;
    if (p.shared) return os << " (the catalogue's own record)";
    return os << " level " << l.level << " critical " << p.critical;
}

std::ostream& operator<<(std::ostream& os, const StartState& s) {
    os << "money " << s.money << ";";
    for (const Placement& p : s.placements) os << " {" << p << "}";
    return os;
}

std::ostream& operator<<(std::ostream& os, const Step& s) {
    os << kindName(s.kind);
    switch (s.kind) {
        case Kind::PickUp:
            os << " kind " << s.itemKind << " star " << s.star << " amount " << s.amount;
            if (s.itemKind == kPotion && !s.anySlot) os << " like potion stack #" << s.pick;
            return os;
        case Kind::Drag:
            // The target is printed as drawn. drag() reduces it to the list's length and may
            // redirect an even one, so the line it returns names the real slot.
            return os << " " << GridName(s.from) << pickText(s) << " -> " << GridName(s.to) << "[" << s.target << "]";
        case Kind::Tap: return os << " " << GridName(s.from) << pickText(s) << " then " << buttonName(s.button);
        case Kind::Press: return os << " " << buttonName(s.button);
        case Kind::Sell: return os << " 商店" << pickText(s);
        case Kind::Forge: return os << " roll " << s.roll;
        case Kind::Reload: return os << (s.viaPause ? " via pause" : " via quit");
        default: return os;
    }
}

rc::Gen<StartState> genStartState() {
    return rc::gen::exec([] {
        StartState s;
        // The range of inRange() grows with the test size; fixing the size at 100 makes the full
        // 0..3000 available from the first case on.
        s.money = *rc::gen::resize(100, rc::gen::inRange(0, 3001));
        // Two sizes are at work: halving the outer one keeps the list of placements short, while
        // the fixed inner one lets each placement use its full ranges.
        s.placements =
            *rc::gen::scale(0.5, rc::gen::container<std::vector<Placement>>(rc::gen::resize(100, genPlacement())));
        return s;
    });
}

// Draws the kind first and then just the fields this kind reads; the others keep their defaults,
// and the printed step leaves them out.
rc::Gen<Step> genStep() {
    return rc::gen::exec([] {
        Step s;
        // The weights add up to 23, with drags at 7 and taps at 4, since these reach the most slot
        // combinations.
        s.kind = *rc::gen::weightedElement<Kind>({{3, Kind::PickUp},
                                                  {7, Kind::Drag},
                                                  {4, Kind::Tap},
                                                  {1, Kind::Press},
                                                  {1, Kind::Stock},
                                                  {2, Kind::Sell},
                                                  {2, Kind::Enhance},
                                                  {2, Kind::Forge},
                                                  {1, Kind::Reload}});
        switch (s.kind) {
            case Kind::PickUp:
                s.itemKind = *genKind();
                s.star = *genStar(s.itemKind);
                // An amount above 1 takes effect on stackable items alone; pickUp() ignores it for
                // the rest.
                s.amount = *rc::gen::weightedElement<int>({{4, 1}, {1, 2}, {1, 3}});
                s.pick = *rc::gen::inRange(0, 30);
                s.anySlot = *rc::gen::arbitrary<bool>();
                break;
            case Kind::Drag:
                s.from = *genGrid();
                s.to = *genGrid();
                s.pick = *rc::gen::inRange(0, 30);
                s.anySlot = *genAnySlot();
                // Parity matters: an even target lets drag() look for a slot that suits the item,
                // an odd one is used as it is.
                s.target = *rc::gen::inRange(0, 30);
                break;
            case Kind::Tap:
                s.from = *genGrid();
                s.pick = *rc::gen::inRange(0, 30);
                s.anySlot = *genAnySlot();
                // Listed twice, the equip button gets half of the taps.
                s.button = *rc::gen::element(Button::None, Button::Equip, Button::Equip, Button::Shop);
                break;
            case Kind::Press: s.button = *rc::gen::element(Button::Equip, Button::Shop); break;
            case Kind::Sell:
                s.pick = *rc::gen::inRange(0, 30);
                s.anySlot = *genAnySlot();
                break;
            case Kind::Forge:
                // The forge succeeds on rolls up to 5, so 5 and 6 sit on the two sides of the
                // edge; 3 is a plain success, 50 and 100 plain failures.
                s.roll = *rc::gen::weightedElement<int>({{1, 3}, {1, 5}, {1, 6}, {2, 50}, {1, 100}});
                break;
            case Kind::Reload: s.viaPause = *rc::gen::arbitrary<bool>(); break;
            default: break;
        }
        return s;
    });
}

// ---------------------------------------------------------------- the session

SaveKeyGuard::SaveKeyGuard() {
    // The text is copied before the variable is removed, because the pointer from getenv may not
    // stay valid after that.
    if (const char* v = std::getenv(game::kSaveKeyEnv)) saved_ = v;
    ::unsetenv(game::kSaveKeyEnv);
}

SaveKeyGuard::~SaveKeyGuard() {
    // A variable that was not set before stays unset.
    if (saved_) ::setenv(game::kSaveKeyEnv, saved_->c_str(), 1);
}

// Order matters here. The placements go in before the first frame, in which the inventory manager
// starts and wears the equipment, and the model's starting values are read after it. Reading them
// earlier would miss what that start changes.
Session::Session(const StartState& start) : dir_(testsupport::freshDir("property")) {
    game_ = std::make_unique<HomeDriver>(dir_);
    DataManager& dm = game_->data();
    for (const Placement& p : start.placements) place(dm, p);
    game_->hero().SetMoney(start.money);
    game_->idle(1);  // the inventory manager starts: every grid drawn, the equipment worn
    const game::DataPlayer& hero = game_->hero();
    hp_ = hero.CurrentHp();
    // The fourth member is not a base value; it is 0 here and in check(), so that the comparison
    // covers the other three.
    base_ = {hero.BaseHp(), hero.BaseAttack(), hero.BaseDefence(), 0};
    units_ = unitsNow();
    money_ = hero.Money();
}

Session::~Session() {
    // The world saves while it is torn down, so it must go before its folder is removed. A failed
    // removal is left in the error code instead of being thrown from the destructor.
    game_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

// Returns a line for the log and throws RuleBroken when the step itself goes wrong. The model is
// moved inside the step, except for sales, which wait for check().
std::string Session::play(const Step& s) {
    switch (s.kind) {
        case Kind::PickUp: return pickUp(s);
        case Kind::Drag: return drag(s);
        case Kind::Tap: return tap(s);
        case Kind::Press: return press(s.button);
        case Kind::Stock: return stock();
        case Kind::Sell: return sell(resolve(Grid::Shop, s.pick, s.anySlot));
        case Kind::Enhance: return enhance();
        case Kind::Forge: return forge(s.roll);
        case Kind::Reload: return reload(s.viaPause);
    }
    return "";
}

void Session::check() {
    // Comes before the comparisons, since sales may have happened in idle frames of the last step
    // and the model does not know them yet. Each sold unit leaves the units and brings the item's
    // value in gold.
    for (const SaleAttempt& a : game_->takeSales()) {
        // An attempt on an empty shelf sells nothing and pays nothing.
        if (a.countBefore < 1) continue;
        const DataItem& item = game::ItemOf(*a.record);
        units_[item.Name()] -= 1;
        money_ += item.Value();
        RC_LOG() << "   sold 1 " << item.Name() << " from 商店[" << a.shelf << "] for " << item.Value() << "\n";
    }
    DataManager& dm = game_->data();

    // No list changes length.
    Require(dm.listDataPlayer.size() == 1, "the hero list holds " + std::to_string(dm.listDataPlayer.size()));
    const std::pair<Grid, std::size_t> sizes[] = {{Grid::Bag, 30},   {Grid::Shop, 30},   {Grid::Equip, 6},
                                                  {Grid::Action, 5}, {Grid::Enhance, 1}, {Grid::Forge, 1}};
    for (const auto& [g, n] : sizes)
        Require(ListOf(dm, g).size() == n,
                std::string(GridName(g)) + " list changed length to " + std::to_string(ListOf(dm, g).size()));

    // Every slot: a record, a count within 0..99, an item its kind takes, the item's own rules.
    for (Grid g : kGrids) {
        const game::SlotList& list = ListOf(dm, g);
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Empty slots need a record too, because the code here reads the item of a slot
            // without looking at its count.
            Require(list[i] && list[i]->DataItem(),
                    std::string(GridName(g)) + "[" + std::to_string(i) + "] has no slot or no item record");
            const DataSlot& slot = *list[i];
            const DataItem& item = *slot.DataItem();
            const std::string what = slotText(g, int(i), slot);
            Require(slot.Count() >= 0 && slot.Count() <= game::kMaxStack, what + ": count out of 0..99");
            Require(item.IsStackable() || slot.Count() <= 1, what + ": an item that does not stack holds several");
            // What an empty slot's leftover record says about type, level or attribute is not held
            // to the rules.
            if (slot.Count() < 1) continue;
            Require(fits(g, int(i), item), what + ": the slot does not take a " + item.Type());
            // For example, armor at level 12 must have attribute 36.
            if (const int factor = factorOf(item.Type()))
                Require(item.Attribute() == item.Level() * factor, what + ": attribute " +
                                                                       std::to_string(item.Attribute()) + " at level " +
                                                                       std::to_string(item.Level()));
            // A grade 2 item may therefore be at level 40 but not 41. Potions have no such range.
            if (item.Type() != game::kPotionType)
                Require(item.Level() >= 1 && item.Level() <= 20 * item.Star(), what + ": level out of 1..20 per star");
        }
    }

    // Every slot's view draws its entry: the icon of a held item, the count of a stack, the silhouette
    // of an empty equipment slot.
    for (Grid g : kGrids) {
        const game::SlotList& list = ListOf(dm, g);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const DataSlot& slot = *list[i];
            const game::ItemUI* view = game_->holder(g, int(i)).itemUI.get();
            Require(view && view->imageIcon && view->textCount, std::string(GridName(g)) + " slot without its view");
            const std::string what = slotText(g, int(i), slot) + " shows ";
            const bool held = slot.Count() >= 1;
            const bool icon = view->imageIcon->gameObject().activeSelf();
            Require(icon == held, what + (icon ? "an icon" : "no icon"));
            // The sprite's name is compared with the item's name; an icon without a sprite is
            // accepted.
            if (held && view->imageIcon->sprite)
                Require(view->imageIcon->sprite->name == game::ItemOf(slot).Name(),
                        what + view->imageIcon->sprite->name);
            const bool number = view->textCount->gameObject().activeSelf();
            // A single potion still shows its count of 1, while a sword shows none.
            Require(number == (held && game::ItemOf(slot).IsStackable()), what + (number ? "a count" : "no count"));
            if (number) Require(view->textCount->text == std::to_string(slot.Count()), what + view->textCount->text);
            // The silhouette and the icon take turns: exactly one of them is active in an
            // equipment slot that has both.
            if (g == Grid::Equip && view->imageNormal)
                Require(view->imageNormal->gameObject().activeSelf() == !held, what + "the wrong silhouette");
        }
    }

    // The hero: nothing at home touches its hit points or base values; the derived values follow the
    // equipment. A workshop change to a worn record (shared with the workshop's item) recomputes nothing
    // until the next equipment refresh: until then the hero keeps the values it had.
    const game::DataPlayer& hero = game_->hero();
    Require(hero.CriticalChance() >= 0 && hero.CriticalChance() <= 30,
            "critical chance " + std::to_string(hero.CriticalChance()));
    Require(hero.CurrentHp() == hp_, "hit points changed at home: " + std::to_string(hero.CurrentHp()));
    Require(Derived{hero.BaseHp(), hero.BaseAttack(), hero.BaseDefence(), 0} == base_, "base values changed");
    const Derived now = derivedOf(hero);
    const Derived rule = ruleOf(hero, dm.listDataEquip);
    // Once the hero agrees with the equipment, the remembered values are dropped. Otherwise the
    // hero must still have exactly the values saved by workshopChanged(), and a mismatch with
    // nothing saved is a failure.
    if (now == rule) stale_.reset();
    else Require(stale_ && now == *stale_, "derived attributes " + show(now) + ", the equipment says " + show(rule));

    // Gold and units: only what the rules take and give.
    Require(hero.Money() == money_,
            "gold " + std::to_string(hero.Money()) + ", the rules say " + std::to_string(money_));
    // Compares over the names of both sides. Adding 0 creates entries for names only the model
    // has, so 3 expected potions of which none are left show up as 0 against 3, and an item the
    // model never had shows up against 0.
    Units all = unitsNow();
    const Units have = all;
    for (const auto& [name, n] : units_) all[name] += 0;
    for (const auto& [name, n] : all) {
        const long long got = have.count(name) ? have.at(name) : 0;
        const long long want = units_.count(name) ? units_.at(name) : 0;
        Require(got == want, name + ": " + std::to_string(got) + " units, the rules say " + std::to_string(want));
    }
}

// Sums by item name over all six grids, so moving, swapping or stacking items leaves the totals
// alone, while a lost or doubled unit changes them.
Session::Units Session::unitsNow() {
    Units u;
    DataManager& dm = game_->data();
    for (Grid g : kGrids)
        for (const auto& s : ListOf(dm, g))
            if (s && s->Count() >= 1) u[game::ItemOf(*s).Name()] += s->Count();
    return u;
}

// Picks among the filled slots unless any slot is allowed. With slots 2, 7 and 11 filled, pick 4
// gives 4 % 3 = 1 and so slot 7. If nothing is filled, the pick wraps over the whole list and
// names an empty slot.
int Session::resolve(Grid g, int pick, bool anySlot) {
    const game::SlotList& list = ListOf(game_->data(), g);
    std::vector<int> filled;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->Count() >= 1) filled.push_back(int(i));
    if (anySlot || filled.empty()) return pick % int(list.size());
    return filled[std::size_t(pick) % filled.size()];
}

// Reads the slot as it is now, so a step calls it before and after acting to report both states.
std::string Session::slotAt(Grid g, int i) { return slotText(g, i, *ListOf(game_->data(), g)[std::size_t(i)]); }

// Compares record pointers, because a worn slot is affected just when it shares the very record
// that was changed. The first snapshot is kept through further changes: the hero has recomputed
// nothing since, so its values are still the oldest ones.
void Session::workshopChanged(const std::shared_ptr<DataItem>& item, const Derived& before) {
    for (const auto& s : game_->data().listDataEquip)
        if (s->DataItem() == item && !stale_) stale_ = before;
}

// Moves the model alone, and must run before the tap or press, while the slot still has the count
// from before the drink. An empty slot or another type changes nothing.
void Session::drinkFrom(const DataSlot& slot) {
    if (slot.Count() >= 1 && game::ItemOf(slot).Type() == game::kPotionType) units_[game::ItemOf(slot).Name()] -= 1;
}

// ---------------------------------------------------------------- the steps

std::string Session::pickUp(const Step& s) {
    DataManager& dm = game_->data();
    std::shared_ptr<DataItem> item = catalogue(dm, s.itemKind, s.star);
    if (s.itemKind == kPotion && !s.anySlot) {
        std::vector<int> stars;
        for (const auto& slot : dm.listDataKnapsack)
            if (slot->Count() >= 1 && game::ItemOf(*slot).Type() == game::kPotionType)
                stars.push_back(game::ItemOf(*slot).Star());
        // Takes the grade of a potion stack already in the backpack, so that the pick-up has a
        // chance to join it. With stacks of grades 1, 2 and 2, pick 4 selects the second stack.
        if (!stars.empty()) item = catalogue(dm, kPotion, std::clamp(stars[std::size_t(s.pick) % stars.size()], 1, 5));
    }
    if (s.amount > 1 && item->IsStackable()) {
        // The catalogue record is shared by other slots, so the amount is set on a copy.
        item = std::make_shared<DataItem>(*item);
        item->SetAmount(s.amount);
    }
    // The storing rule on the backpack as it is: the first stack of the item with room, then the first
    // empty slot; what finds no place is lost.
    const game::SlotList& bag = dm.listDataKnapsack;
    // An amount below 1 still counts as one unit.
    const int units = std::max(item->Amount(), 1);
    const bool hasEmpty = game::FirstEmpty(bag) >= 0;
    // The answer when no stack has room: the units go into an empty slot together, or are lost.
    int stored = hasEmpty ? units : 0;
    if (item->IsStackable())
        for (const auto& slot : bag)
            if (slot->Count() >= 1 && slot->Count() < game::kMaxStack && game::ItemOf(*slot).Name() == item->Name()) {
                const int sum = slot->Count() + units;
                const int over = sum - game::kMaxStack;
                // With 98 in the stack and 3 picked up, the sum is 101 and 2 are over. One unit
                // fills the stack and the other two need an empty slot, so 3 are stored with one
                // and 1 without.
                stored = over <= 0 ? units : (game::kMaxStack - slot->Count()) + (hasEmpty ? over : 0);
                // The first stack with room decides; later stacks of the same item do not take the
                // rest.
                break;
            }
    // Cleared so that a full-backpack line found below can come from this pick-up alone.
    game_->world().log().clear();
    // What the loot does when the hero walks into it.
    engine::Ref<engine::GameObject> drop = &game_->world().create("Drop");
    game_->inventory().SaveDataToKnapsack总逻辑(item, drop);
    if (game::Container* grid = game_->inventory().knapsackContainer.get()) grid->RefreshSlot();
    // The drop is checked after a full frame has passed, not straight after the call. A sale in
    // that frame touches the shop alone, and check() settles it.
    game_->idle(1);
    Require(!drop, "the picked-up drop is still in the world");
    const bool lost = stored < units;
    Require(game_->world().log().contains("格子满了 请清理背包") == lost,
            lost ? "units were lost without the full-backpack line" : "the full-backpack line without a loss");
    // Credits what the forecast stored, not what the backpack holds, so a wrong amount in the game
    // shows up in check().
    units_[item->Name()] += stored;
    return "picked up " + std::to_string(units) + " " + item->Name() + ", " + std::to_string(stored) + " stored";
}

// Forecasts no result of its own: whether the drop swaps, stacks or is refused is left to check(),
// which holds the units, slot types and views to the rules.
std::string Session::drag(const Step& s) {
    DataManager& dm = game_->data();
    const int from = resolve(s.from, s.pick, s.anySlot);
    // Kept as a pointer so the search below can leave out the source slot by identity, also when
    // source and target are in the same grid.
    const std::shared_ptr<DataSlot> source = ListOf(dm, s.from)[std::size_t(from)];
    const game::SlotList& targets = ListOf(dm, s.to);
    int to = s.target % int(targets.size());
    // Half of the targets are steered to a slot where something can happen; a plain random target
    // would seldom meet one.
    if (s.target % 2 == 0) {
        if (s.to == Grid::Equip) {
            if (const int own = equipIndexOf(game::ItemOf(*source).Type()); own >= 0) to = own;
        } else {
            // Runs from the end without stopping, so the lowest matching index is the one that
            // remains. Without a match the drawn target stays.
            for (std::size_t i = targets.size(); i-- > 0;)
                if (targets[i] != source && targets[i]->Count() >= 1 &&
                    game::ItemOf(*targets[i]).Name() == game::ItemOf(*source).Name())
                    to = int(i);
        }
    }
    const std::string what = "drag " + slotAt(s.from, from) + " onto " + slotAt(s.to, to);
    const Panel a = PanelOf(s.from), b = PanelOf(s.to);
    game_->showPanels({a, b});
    if (a != b && a != Panel::Bag && b != Panel::Bag) game_->moveLeft(a);  // two right-hand panels, side by side
    // Taken after the panels are open and in place, since moving a panel moves its slots on the
    // screen.
    const glm::vec2 start = HomeDriver::centerOf(game_->holder(s.from, from).gameObject());
    game_->uncover(start);  // the drag start closes the panel, so only where the drag starts matters
    game_->drag(start, HomeDriver::centerOf(game_->holder(s.to, to).gameObject()));
    // The next step expects the scene's own layout, so the moved panel goes back at once.
    game_->restoreLayout();
    return what + ": now " + slotAt(s.from, from) + ", " + slotAt(s.to, to);
}

std::string Session::tap(const Step& s) {
    const int i = resolve(s.from, s.pick, s.anySlot);
    game_->showPanels({PanelOf(s.from)});
    const std::shared_ptr<DataSlot> slot = ListOf(game_->data(), s.from)[std::size_t(i)];
    // Read after showPanels(), which may idle through a sale, and kept as a number because the tap
    // changes the shared record.
    const int count = slot->Count();
    std::string what = "tap " + slotAt(s.from, i);
    // Comes before the tap, while the count still tells whether there is something to drink.
    if (s.from == Grid::Action) drinkFrom(*slot);
    game::SlotHolder& h = game_->holder(s.from, i);
    game_->uncover(HomeDriver::centerOf(h.gameObject()));
    // With the item panel open, a tap on an empty slot moves the shown item
    // there (the drop table's rules, checked by the tap-move tests); this step
    // is the plain tap, so it starts with no item shown.
    if (count == 0) game_->closeInfo();
    game_->tap(HomeDriver::centerOf(h.gameObject()));
    if (s.from == Grid::Action) {
        // Drunk at once; a used-up stack keeps its record.
        Require(ListOf(game_->data(), s.from)[std::size_t(i)] == slot && slot->Count() == std::max(count - 1, 0),
                what + ": the potion bar slot holds " + slotAt(s.from, i) + " after the tap");
        // The panel may be open on another slot from an earlier step; it just must not show this
        // one.
        Require(!game_->infoShown() || game_->inventory().infoPanel->currentSlotHolder.get() != &h,
                what + ": a potion bar tap opened the info panel on its slot");
    } else if (count >= 1) {
        Require(game_->infoShown() && game_->inventory().infoPanel->currentSlotHolder.get() == &h,
                what + ": the info panel did not open on it");
    }
    // The tap has opened the panel on this slot if it held an item, so the button acts on it.
    // After a tap on an empty slot, press() may find no panel and says so.
    if (s.button != Button::None) what += "; " + press(s.button);
    return what;
}

std::string Session::press(Button b) {
    if (!game_->infoShown()) return "no info panel open";
    // One frame more than the tap needs, so the tap's own wait passes at once and no frame runs
    // after the lists are read.
    game_->ensureQuiet(4);  // no sale between the forecast below and the click
    DataManager& dm = game_->data();
    game::InfoPanel& panel = *game_->inventory().infoPanel;
    engine::ui::Button* button = (b == Button::Shop ? panel.btShop : panel.btEquip).get();
    if (!button || !button->gameObject().activeInHierarchy())
        return std::string("the ") + buttonName(b) + " button is hidden";
    const game::SlotHolder* h = panel.currentSlotHolder.get();
    Require(h != nullptr, "the info panel shows no slot");
    // Points at the list entry itself. After the click *entry is whatever the slot holds by then,
    // while the shared pointer copied from it still names the record that was shown.
    std::shared_ptr<DataSlot>* entry = h->Entry();
    Require(entry != nullptr, "the info panel's slot has no entry");
    const std::shared_ptr<DataSlot> shown = *entry;
    const std::string type = game::ItemOf(*shown).Type();
    const int count = shown->Count();
    const std::string what = "press \"" + (b == Button::Shop ? panel.textBtShop : panel.textBtEquip)->text + "\" on " +
                             game::ItemOf(*shown).Name() + " x" + std::to_string(count);
    const bool fromBag = h->slotType == game::SlotType::Knapsack;

    // Where the shown record must land, and the line a full list logs.
    const game::SlotList* dest = nullptr;
    int at = -1;
    const char* fullLine = nullptr;
    if (b == Button::Shop) {
        dest = fromBag ? &dm.listDataShop : &dm.listDataKnapsack;
        // Off the backpack the goods go to the first empty shelf; from elsewhere they go to the
        // first empty backpack slot.
        at = game::FirstEmpty(*dest);
        fullLine = fromBag ? "商店满了" : "背包满了";
    } else if (fromBag && equipIndexOf(type) >= 0) {
        dest = &dm.listDataEquip;
        // The position follows from the type, so it is known even when something is already worn
        // there, and no full-list line applies.
        at = equipIndexOf(type);
    } else if (game::IsEquipSlot(h->slotType)) {
        dest = &dm.listDataKnapsack;
        at = game::FirstEmpty(*dest);
        fullLine = "格子满了";
    } else if (fromBag && type == game::kPotionType) {
        // Drinking moves no record, so there is no destination and just the model loses a unit.
        drinkFrom(*shown);
    }
    game_->world().log().clear();
    game_->tap(HomeDriver::centerOf(button->gameObject()));
    // Compares pointers: the slot record itself has to move, not a copy with the same contents.
    if (dest && at >= 0)
        Require((*dest)[std::size_t(at)] == shown, what + ": the item did not land where the rule puts it");
    // On a full list the record must stay in its slot and the matching line must be in the log.
    if (dest && at < 0)
        Require(*entry == shown && game_->world().log().contains(fullLine),
                what + ": a full list, yet it moved or did not say so");
    if (dest) Require(!game_->infoShown(), what + ": the info panel stayed open");
    // The last unit is a special case: the slot's record is then the named placeholder with count
    // 0, and the panel has closed.
    if (fromBag && b == Button::Equip && type == game::kPotionType && count == 1)
        Require(
            (*entry)->Count() == 0 && game::ItemOf(**entry).Name() == game::kPlaceholderRepaired && !game_->infoShown(),
            what + ": the last potion left no placeholder, or the panel stayed open");
    return what;
}

std::string Session::stock() {
    game_->showPanels({Panel::Shop});
    const glm::vec2 button = HomeDriver::centerOf(game_->object("Canvas/BottomButtons/ShopPanel/一键入库"));
    // May tap the close button and so use up frames, which is why it comes before the wait and the
    // snapshot.
    game_->uncover(button);
    game_->ensureQuiet(4);  // no sale between the forecast below and the click
    // The empty shelves in ascending order take the backpack's items front first, slot record for slot record.
    DataManager& dm = game_->data();
    std::vector<int> shelves, items;
    for (std::size_t i = 0; i < dm.listDataShop.size(); ++i)
        if (dm.listDataShop[i]->Count() == 0) shelves.push_back(int(i));
    for (std::size_t i = 0; i < dm.listDataKnapsack.size(); ++i)
        if (dm.listDataKnapsack[i]->Count() >= 1) items.push_back(int(i));
    // Copies of the lists as they were before the click. They share the slot records, so the
    // pointers show which record went where.
    const game::SlotList shop = dm.listDataShop, bag = dm.listDataKnapsack;
    game_->tap(button);
    // With 3 empty shelves and 5 items, 3 move and the last 2 stay in the backpack.
    const std::size_t moved = std::min(shelves.size(), items.size());
    for (std::size_t k = 0; k < moved; ++k) {
        const auto s = std::size_t(shelves[k]), b = std::size_t(items[k]);
        // A pair swaps: the shelf gets the backpack's record and the backpack slot gets the
        // shelf's empty one.
        Require(dm.listDataShop[s] == bag[b] && dm.listDataKnapsack[b] == shop[s],
                "one-click stocking: " + slotText(Grid::Bag, items[k], *bag[b]) + " did not go to 商店[" +
                    std::to_string(s) + "]");
    }
    // Stocking may stop for two reasons, no empty shelf or no item left, and one of them must
    // hold.
    Require(game::FirstEmpty(dm.listDataShop) < 0 || game::FirstFilled(dm.listDataKnapsack) < 0,
            "one-click stocking left an empty shelf and an item in the backpack");
    return "one-click stocking: " + std::to_string(moved) + " stacks on sale";
}

// The seed makes the next draw hit the wanted shelf, and idle frames draw for nothing but the
// sale. Gold and units are not touched here, since check() books the attempt.
std::string Session::sell(int shelf) {
    const std::string what = "sale attempt on " + slotAt(Grid::Shop, shelf);
    game_->reseed(shelfSeed(shelf));
    // The period is about 300 frames at 60 per second; the extra 10 leave room for rounding.
    Require(game_->idleUntilSale(int(HomeDriver::kSalePeriod / HomeDriver::kDt) + 10), "no sale attempt in 5 s");
    return what;
}

namespace {

// Whether a workshop panel shows its offer (price and button together).
bool offerShown(HomeDriver& game, const std::string& panel) {
    // The two objects must agree, so that one answer can stand for both.
    const bool text = game.object("Canvas/BottomButtons/" + panel + "/TextMoney").activeInHierarchy();
    Require(text == game.object("Canvas/BottomButtons/" + panel + "/Button").activeInHierarchy(),
            panel + ": the price and the button show apart");
    return text;
}

std::string priceShown(HomeDriver& game, const std::string& panel) {
    return game.object("Canvas/BottomButtons/" + panel + "/TextMoney").getComponent<engine::ui::Text>()->text;
}

void tapWorkshop(HomeDriver& game, const std::string& panel, const std::function<void(engine::Random&)>& draws = {}) {
    const glm::vec2 button = HomeDriver::centerOf(game.object("Canvas/BottomButtons/" + panel + "/Button"));
    // The info panel may lie over the button and would take the tap.
    game.uncover(button);
    game.tap(button, draws);
}

}  // namespace

std::string Session::enhance() {
    game_->showPanels({Panel::Enhance});
    // Seventy frames are about 1.17 s. A sale in them is recorded as usual.
    game_->idle(70);  // past the panel's one-second pause
    const std::shared_ptr<DataSlot> slot = game_->data().listData强化[0];
    const std::shared_ptr<DataItem> item = slot->DataItem();
    // A grade 2 item is offered up to level 39, because level 40 is its last.
    const bool offer = slot->Count() >= 1 && item->Level() < 20 * item->Star();
    const std::string what = "enhance " + slotAt(Grid::Enhance, 0);
    Require(offerShown(*game_, "强化Panel") == offer, what + (offer ? ": no offer shown" : ": an offer shown"));
    if (!offer) return what + ": nothing offered";
    // Level 4 costs the minimum of 10, level 37 costs 37.
    const int price = std::max(item->Level(), 10);
    Require(priceShown(*game_, "强化Panel") == "需金币:" + std::to_string(price),
            what + ": the price shows " + priceShown(*game_, "强化Panel"));
    game_->ensureQuiet(4);  // no sale between the price check and the click
    const bool pays = game_->hero().Money() >= price;
    // Kept as a number, since the enhancement changes the shared item record in place.
    const int level = item->Level();
    // Taken before the click: if this item is also worn, these are the values the hero keeps until
    // the next equipment refresh.
    const Derived before = derivedOf(game_->hero());
    // Cleared so that an error sound found after the click belongs to this attempt.
    game_->world().clearAudioPlays();
    tapWorkshop(*game_, "强化Panel");
    if (!pays) {
        // A refusal must leave the level alone and be heard; the unchanged gold is confirmed by
        // check().
        Require(item->Level() == level && played(game_->world(), "Error"), what + ": refused silently, or changed");
        return what + ": not enough gold";
    }
    money_ -= price;
    Require(item->Level() == level + 1, what + ": level " + std::to_string(item->Level()));
    // The attribute that goes with the new level is not compared here; check() does so for each
    // filled slot.
    workshopChanged(item, before);
    return what + ": level " + std::to_string(item->Level()) + " for " + std::to_string(price);
}

std::string Session::forge(int roll) {
    game_->showPanels({Panel::Forge});
    game_->idle(70);  // past the panel's one-second pause
    const std::shared_ptr<DataSlot> slot = game_->data().listData打造[0];
    const std::shared_ptr<DataItem> item = slot->DataItem();
    // A grade 3 item is offered while its critical chance is 0, 1 or 2.
    const bool offer = slot->Count() >= 1 && item->CriticalChance() < item->Star();
    const std::string what = "forge " + slotAt(Grid::Forge, 0);
    Require(offerShown(*game_, "打造Panel") == offer, what + (offer ? ": no offer shown" : ": an offer shown"));
    if (!offer) return what + ": nothing offered";
    const int price = item->Star();
    Require(priceShown(*game_, "打造Panel") == "需金币:" + std::to_string(price) + "     成功率:5%",
            what + ": the price shows " + priceShown(*game_, "打造Panel"));
    // Keeps sales away from the seeded source: a sale drawing first would take the number meant
    // for the forge.
    game_->ensureQuiet(4);
    const bool pays = game_->hero().Money() >= price;
    const int critical = item->CriticalChance();
    const Derived before = derivedOf(game_->hero());
    // Seeded after the wait, so that the forge's draw is the first one and gives exactly this
    // roll.
    game_->reseed(rollSeed(roll));
    game_->world().clearAudioPlays();
    // An attempt draws once from 1 to 100; a refusal draws nothing.
    tapWorkshop(*game_, "打造Panel",
                pays ? [](engine::Random& r) { r.intInclusive(1, 100); } : std::function<void(engine::Random&)>());
    if (!pays) {
        Require(item->CriticalChance() == critical && played(game_->world(), "Error"),
                what + ": refused silently, or changed");
        return what + ": not enough gold";
    }
    // The price is due whether or not the roll succeeds.
    money_ -= price;
    // A 5% chance means rolls 1 to 5 succeed: 5 raises the critical chance by one, 6 leaves it.
    const int want = roll <= 5 ? critical + 1 : critical;
    Require(item->CriticalChance() == want, what + ": critical chance " + std::to_string(item->CriticalChance()) +
                                                " after a roll of " + std::to_string(roll));
    // A failed roll leaves the item as it was, so the hero's values cannot fall behind.
    if (want != critical) workshopChanged(item, before);
    return what + ": rolled " + std::to_string(roll) + " for " + std::to_string(price);
}

std::string Session::reload(bool viaPause) {
    // No frame runs before the old driver goes, so the records cannot change in between. Its
    // untaken sales would be lost with it, which is one more reason to call check() after each
    // step.
    const Records before = recordsOf(game_->data());
    if (viaPause) {
        // Sent to the background and killed there: only what the pause wrote survives.
        game_->world().pause(true);
        // The copy is made before the old world is torn down, because the teardown saves again and
        // would hide anything the pause failed to write.
        const std::filesystem::path copy = testsupport::freshDir("property");
        std::filesystem::copy(
            dir_, copy, std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        game_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        // From here on the session owns the copied folder, and its destructor removes that one.
        dir_ = copy;
    } else {
        // The quit path keeps the same folder, so saves made by the quit and by the teardown both
        // count.
        game_->world().quit();
        game_.reset();
    }
    game_ = std::make_unique<HomeDriver>(dir_);
    // Compared before the first frame, when the new driver has read the files but the inventory
    // manager has not yet started and could alter the records.
    const std::string diff = firstDifference(before, recordsOf(game_->data()));
    Require(diff.empty(), "after the restart " + diff);
    game_->idle(1);  // the inventory manager starts and draws the grids again
    return viaPause ? "saved on pause, killed, restarted" : "quit, restarted";
}

}  // namespace proptest
