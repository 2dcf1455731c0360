#pragma once
// Drives the real home scene for the property tests: a world over a test
// folder, the home panels opened by their tabs, and taps and drags through
// the input state and the UI event system.
//
// Every frame's random draws are matched against a mirror of the world's
// random source. In the home scene only the shop's sale routine and the
// forge draw, so a draw in a frame without input is a sale attempt, and the
// mirror tells which shelf it drew. Frames with input are kept clear of sale
// attempts (idle frames come first when one is due), so what a tap or a drop
// did and what a sale did never mix in one frame.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "data/DataManager.h"
#include "data/Records.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "inventory/InventoryManager.h"
#include "inventory/SlotHolder.h"

namespace proptest {

// The six slot grids of the inventory.
enum class Grid { Bag, Shop, Equip, Action, Enhance, Forge };
inline constexpr Grid kGrids[] = {Grid::Bag, Grid::Shop, Grid::Equip, Grid::Action, Grid::Enhance, Grid::Forge};

// The home panels a tab opens that hold grids (the equipment and the potion bar sit in the backpack panel).
enum class Panel { Bag, Shop, Enhance, Forge };

const char* GridName(Grid g);
game::SlotList& ListOf(game::DataManager& dm, Grid g);
// The slot type of entry `index` of a grid (the equipment grid has one per position).
game::SlotType SlotTypeOf(Grid g, int index);
Panel PanelOf(Grid g);

// A broken rule, or a step the scene did not take as the rules say.
class RuleBroken : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws RuleBroken(what) unless ok; a property reports it as its failure.
inline void Require(bool ok, const std::string& what) {
    if (!ok) throw RuleBroken(what);
}

// A sale attempt seen in a frame without input: the shelf drawn and what it held before the frame.
struct SaleAttempt {
    int shelf = 0;
    std::shared_ptr<game::DataSlot> record;
    int countBefore = 0;
};

class HomeDriver {
public:
    static constexpr float kDt = 1.0f / 60.0f;
    static constexpr double kSalePeriod = 5.0;  // seconds between two sale attempts

    // A world over `dir` (data directory and preferences), in the home scene
    // as built, before its first frame: the save files are read by then.
    explicit HomeDriver(const std::filesystem::path& dir);
    // Tears the world down (its data manager saves on the way out).
    ~HomeDriver();
    HomeDriver(const HomeDriver&) = delete;
    HomeDriver& operator=(const HomeDriver&) = delete;

    engine::World& world() { return *world_; }
    game::DataManager& data();
    game::InventoryManager& inventory();
    game::DataPlayer& hero() { return *data().Hero(); }

    // ---- frames
    // Frames without input; each sale attempt in them is checked and kept in sales().
    void idle(int frames = 1);
    // Idle frames until the next sale attempt (at most `limit`); false when none came.
    bool idleUntilSale(int limit);
    // Makes sure no sale attempt falls in the next `frames` frames, idling past one that is due.
    void ensureQuiet(int frames);
    // One frame with input; `draws` replays on the mirror what the frame must draw (nothing by default).
    void inputFrame(const std::function<void(engine::Random&)>& draws = {});
    // Reseeds the world's random source and its mirror.
    void reseed(std::uint64_t seed);
    // Sale attempts seen since the last take, oldest first.
    std::vector<SaleAttempt> takeSales();

    // ---- screen
    game::SlotHolder& holder(Grid g, int index);
    static glm::vec2 centerOf(engine::GameObject& o);
    engine::GameObject& object(const std::string& path);
    // Opens exactly these home panels (tabs toggle theirs), others closed.
    void showPanels(std::initializer_list<Panel> wanted);
    // Sets a right-hand panel on the left half, so two right-hand panels show side by side.
    void moveLeft(Panel p);
    // Puts a moved panel back where the scene had it.
    void restoreLayout();
    bool infoShown();
    // Closes the item info panel with its own button, if it is open.
    void closeInfo();
    // Closes the item info panel if it covers this point, as a player would to reach what is under it.
    void uncover(glm::vec2 point);

    // ---- pointer
    // Press, release, and a frame for what the tap opened.
    void tap(glm::vec2 at, const std::function<void(engine::Random&)>& clickDraws = {});
    // From a point, past the drag threshold, to another point, released there.
    void drag(glm::vec2 from, glm::vec2 to);

private:
    bool drew() const;

    std::unique_ptr<engine::World> world_;
    engine::Random mirror_;
    double nextSale_ = kSalePeriod;
    std::vector<SaleAttempt> sales_;
    struct Saved {
        engine::GameObject* panel;
        glm::vec2 anchorMin, anchorMax, pivot, position, size;
    };
    std::optional<Saved> moved_;
};

}  // namespace proptest
