#pragma once
// What the property tests play on the home scene: the state a run starts
// from, the steps of play and their generators, and a session that plays
// the steps on the real game and checks the inventory's rules after each.
//
// The session's model is small: the units of each item name and the gold
// the rules allow. Pick-ups add what the storing rule keeps, drinks take one
// unit, a sale takes one unit and pays its value, the workshops take their
// price; every other step only moves units between slots.

#include <rapidcheck.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "HomeDriver.h"
#include "data/DataManager.h"
#include "data/Records.h"

namespace proptest {

// The item kinds: 0 to 9 the equipment in catalogue order (Sword ... Staff), 10 a potion.
inline constexpr int kPotion = 10;

// Something put in a slot before the first step.
struct Placement {
    Grid grid = Grid::Bag;
    int index = 0;  // taken modulo the list's length
    int kind = 0;   // the equipment grid, the potion bar and the workshops hold their own kinds
    int star = 1;
    int count = 1;        // potions only; equipment comes one at a time
    int level = 1;        // a copy's level, in per cent of its grade's cap (1 to 100)
    int critical = 0;     // a copy's critical chance
    bool shared = false;  // the catalogue record itself (level 1, no critical chance), as loot brings it
};

struct StartState {
    int money = 0;
    std::vector<Placement> placements;
};

enum class Kind { PickUp, Drag, Tap, Press, Stock, Sell, Enhance, Forge, Reload };
enum class Button { None, Equip, Shop };

// One step of play. A slot is picked as the pick-th filled slot of its grid
// (any slot when `anySlot`, or when the grid has no item), so most steps
// act on an item whatever came before.
struct Step {
    Kind kind = Kind::PickUp;
    Grid from = Grid::Bag;  // drag source, tapped grid
    Grid to = Grid::Bag;    // drop grid
    int pick = 0;
    bool anySlot = false;
    int target = 0;                // a drop's slot; even numbers aim at the dragged item's own equipment slot, or
                                   // elsewhere at the last other stack of the same item
    Button button = Button::None;  // what a tap presses on the info panel it opened, or Press presses
    int itemKind = 0;              // pick-up; a potion with `anySlot` false is the pick-th potion stack's kind
    int star = 1;
    int amount = 1;
    int roll = 1;           // forge: the draw from 1 to 100
    bool viaPause = false;  // reload: from the files written on pause (the run killed there), else on quit
};

std::ostream& operator<<(std::ostream& os, const Placement& p);
std::ostream& operator<<(std::ostream& os, const StartState& s);
std::ostream& operator<<(std::ostream& os, const Step& s);

rc::Gen<StartState> genStartState();
rc::Gen<Step> genStep();

// The hero's four derived values.
struct Derived {
    long long maxHp = 0, attack = 0, defence = 0, critical = 0;
    bool operator==(const Derived&) const = default;
};

// Unsets the save-key variable for its life, so a run uses the built-in key, and puts it back.
class SaveKeyGuard {
public:
    SaveKeyGuard();
    ~SaveKeyGuard();
    SaveKeyGuard(const SaveKeyGuard&) = delete;
    SaveKeyGuard& operator=(const SaveKeyGuard&) = delete;

private:
    std::optional<std::string> saved_;
};

// One run of the game under test, over a temporary folder of its own, with
// what the rules say its units and gold must be.
class Session {
public:
    explicit Session(const StartState& start);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Plays one step; returns what it did, in the game's terms.
    std::string play(const Step& s);
    // Accounts for the sales the last step's frames saw, then checks every rule (throws on a broken one).
    void check();

    HomeDriver& game() { return *game_; }

private:
    using Units = std::map<std::string, long long>;

    Units unitsNow();
    int resolve(Grid g, int pick, bool anySlot);
    std::string slotAt(Grid g, int i);
    void workshopChanged(const std::shared_ptr<game::DataItem>& item, const Derived& before);
    void drinkFrom(const game::DataSlot& slot);

    std::string pickUp(const Step& s);
    std::string drag(const Step& s);
    std::string tap(const Step& s);
    std::string press(Button b);
    std::string stock();
    std::string sell(int shelf);
    std::string enhance();
    std::string forge(int roll);
    std::string reload(bool viaPause);

    SaveKeyGuard key_;
    std::filesystem::path dir_;
    std::unique_ptr<HomeDriver> game_;
    int hp_ = 0;
    Derived base_;
    Units units_;
    long long money_ = 0;
    // While a workshop change to a worn record awaits an equipment refresh,
    // the hero keeps the values it had before it (see check()).
    std::optional<Derived> stale_;
};

}  // namespace proptest
