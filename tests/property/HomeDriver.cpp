/*
 * Runs the home scene frame by frame and keeps a second random source in step with the world's, so
 * that a draw shows up as a byte difference between the two. idle() explains such a difference as
 * one sale attempt and records it, while inputFrame() accepts just the draws its caller replays.
 * Taps and drags call ensureQuiet() first, which idles past a sale that is too close, and then
 * spend a fixed number of input frames. The grid helpers map a slot to its list, slot type, panel
 * and on-screen holder. Mismatches are thrown as RuleBroken through Require().
 */
#include "HomeDriver.h"

#include <cstring>
#include <type_traits>

#include "content/Content.h"
#include "engine/GameObject.h"
#include "inventory/Container.h"
#include "inventory/InfoPanel.h"
#include "inventory/SlotLists.h"
#include "support/TestWorld.h"

namespace proptest {

namespace {

// In the order of the equipment list's positions, so position 4 is the helmet.
constexpr game::SlotType kEquipTypes[] = {game::SlotType::Sword, game::SlotType::Glove,  game::SlotType::Shield,
                                          game::SlotType::Armor, game::SlotType::Helmet, game::SlotType::Boot};

const char* panelPath(Panel p) {
    switch (p) {
        case Panel::Bag: return "Canvas/BottomButtons/背包Panel";
        case Panel::Shop: return "Canvas/BottomButtons/ShopPanel";
        case Panel::Enhance: return "Canvas/BottomButtons/强化Panel";
        case Panel::Forge: return "Canvas/BottomButtons/打造Panel";
    }
    return "";
}

const char* tabPath(Panel p) {
    switch (p) {
        case Panel::Bag: return "Canvas/BottomButtons/TabBar/Tab背包";
        case Panel::Shop: return "Canvas/BottomButtons/TabBar/Tab商店";
        case Panel::Enhance: return "Canvas/BottomButtons/TabBar/Tab强化";
        case Panel::Forge: return "Canvas/BottomButtons/TabBar/Tab打造";
    }
    return "";
}

// The random source is a plain state of four words, compared as bytes.
static_assert(std::is_trivially_copyable_v<engine::Random>);

}  // namespace

const char* GridName(Grid g) {
    switch (g) {
        case Grid::Bag: return "背包";
        case Grid::Shop: return "商店";
        case Grid::Equip: return "装备";
        case Grid::Action: return "药品栏";
        case Grid::Enhance: return "强化";
        case Grid::Forge: return "打造";
    }
    return "?";
}

game::SlotList& ListOf(game::DataManager& dm, Grid g) {
    switch (g) {
        case Grid::Bag: return dm.listDataKnapsack;
        case Grid::Shop: return dm.listDataShop;
        case Grid::Equip: return dm.listDataEquip;
        case Grid::Action: return dm.listDataAction;
        case Grid::Enhance: return dm.listData强化;
        case Grid::Forge: return dm.listData打造;
    }
    return dm.listDataKnapsack;
}

// The index matters for the equipment grid alone, where it wraps at six: 7 gives the glove type of
// position 1.
game::SlotType SlotTypeOf(Grid g, int index) {
    switch (g) {
        case Grid::Bag: return game::SlotType::Knapsack;
        case Grid::Shop: return game::SlotType::Shop;
        case Grid::Equip: return kEquipTypes[index % 6];
        case Grid::Action: return game::SlotType::Action;
        case Grid::Enhance: return game::SlotType::强化;
        case Grid::Forge: return game::SlotType::打造;
    }
    return game::SlotType::Knapsack;
}

Panel PanelOf(Grid g) {
    switch (g) {
        case Grid::Shop: return Panel::Shop;
        case Grid::Enhance: return Panel::Enhance;
        case Grid::Forge: return Panel::Forge;
        default: return Panel::Bag;
    }
}

// ---------------------------------------------------------------- the world

HomeDriver::HomeDriver(const std::filesystem::path& dir) : world_(std::make_unique<engine::World>()) {
    testsupport::prepareWorld(*world_, dir);
    world_->loadSceneNow(game::kHomeScene);
    // The sale routine started with the scene, at time 0: its first attempt comes 5 s later.
    mirror_ = world_->random();
}

HomeDriver::~HomeDriver() { world_.reset(); }

game::DataManager& HomeDriver::data() {
    game::DataManager* dm = game::DataManager::Instance.get();
    Require(dm != nullptr, "no live data manager");
    return *dm;
}

game::InventoryManager& HomeDriver::inventory() {
    game::InventoryManager* im = game::InventoryManager::Instance.get();
    Require(im != nullptr, "no live inventory manager");
    return *im;
}

// ---------------------------------------------------------------- frames

bool HomeDriver::drew() const { return std::memcmp(&world_->random(), &mirror_, sizeof mirror_) != 0; }

// Steps one frame at a time, because the mirror accounts for a single draw per frame and the
// shelves must be read just before it.
void HomeDriver::idle(int frames) {
    for (int f = 0; f < frames; ++f) {
        game::SlotList& shop = data().listDataShop;
        // Copies the pointers, not the records. A sale lowers the count inside the shared record,
        // so the counts are saved separately below.
        const game::SlotList before = shop;
        std::vector<int> counts;
        for (const auto& s : shop) counts.push_back(s ? s->Count() : 0);
        world_->step(kDt);
        if (!drew()) continue;
        // Replaying the draw names the shelf and brings the mirror level with the world again; a
        // second draw in the same frame would leave them apart.
        const int a = mirror_.intExclusive(0, static_cast<int>(counts.size()));
        Require(!drew(), "a frame without input drew more than one sale attempt from the random source");
        nextSale_ = world_->time().time + kSalePeriod;
        const std::size_t i = static_cast<std::size_t>(a);
        Require(shop[i] == before[i], "a sale replaced 商店[" + std::to_string(a) + "]'s record");
        // A shelf of 3 must drop to 2, and an empty one stays at 0.
        const int expected = counts[i] >= 1 ? counts[i] - 1 : counts[i];
        Require(shop[i]->Count() == expected, "商店[" + std::to_string(a) + "] holds " +
                                                  std::to_string(shop[i]->Count()) + " after a sale attempt, not " +
                                                  std::to_string(expected));
        sales_.push_back({a, before[i], counts[i]});
    }
}

bool HomeDriver::idleUntilSale(int limit) {
    const std::size_t seen = sales_.size();
    // Taken before the loop, since idle() moves nextSale_ on when the attempt comes.
    const double due = nextSale_;
    for (int f = 0; f < limit; ++f) {
        idle(1);
        if (sales_.size() > seen) return true;
        // The routine waits 5 s between attempts; one more frame is slack.
        Require(world_->time().time < due + 2.0 * kDt, "no sale attempt came 5 s after the last one");
    }
    return false;
}

void HomeDriver::ensureQuiet(int frames) {
    // One frame is kept in reserve: for a tap's 3 frames the sale must be more than 4/60 s away.
    // With a sale due at 5.00 s, a start at 4.90 passes, while 4.95 idles through the sale first.
    if (world_->time().time + (frames + 1) * double(kDt) < nextSale_) return;
    Require(idleUntilSale(frames + 3), "a sale attempt was due but none came");
}

// Steps first and replays afterwards, so the mirror must end in the same state as the world. A
// sale falling in this frame would fail the check, which is why tap() and drag() call
// ensureQuiet() beforehand.
void HomeDriver::inputFrame(const std::function<void(engine::Random&)>& draws) {
    world_->step(kDt);
    if (draws) draws(mirror_);
    Require(!drew(), "a frame with input drew from the random source other than expected");
}

// Both sources change together; seeding one alone would look like a draw in the next frame.
void HomeDriver::reseed(std::uint64_t seed) {
    world_->random().reseed(seed);
    mirror_.reseed(seed);
}

std::vector<SaleAttempt> HomeDriver::takeSales() {
    std::vector<SaleAttempt> out;
    out.swap(sales_);
    return out;
}

// ---------------------------------------------------------------- screen

game::SlotHolder& HomeDriver::holder(Grid g, int index) {
    // The equipment slot type differs by position, so the index selects the type as well as the
    // holder within the container.
    game::Container* grid = inventory().ContainerOf(SlotTypeOf(g, index));
    game::SlotHolder* h = grid ? grid->Holder(static_cast<std::size_t>(index)) : nullptr;
    Require(h != nullptr, std::string("no slot ") + GridName(g) + "[" + std::to_string(index) + "]");
    return *h;
}

glm::vec2 HomeDriver::centerOf(engine::GameObject& o) { return engine::ui::rectOf(o).screenRect().center(); }

engine::GameObject& HomeDriver::object(const std::string& path) {
    engine::GameObject* o = world_->findAny(path);
    Require(o != nullptr, "no object " + path);
    return *o;
}

void HomeDriver::showPanels(std::initializer_list<Panel> wanted) {
    bool changed = false;
    for (Panel p : {Panel::Bag, Panel::Shop, Panel::Enhance, Panel::Forge}) {
        bool want = false;
        for (Panel w : wanted) want = want || w == p;
        // A tab press toggles its panel, so one already in the wanted state is left alone. Naming
        // a panel twice does no harm, since the wanted list is just searched.
        if (object(panelPath(p)).activeSelf() == want) continue;
        auto* tab = object(tabPath(p)).getComponent<engine::ui::Button>();
        Require(tab != nullptr, std::string("no tab button ") + tabPath(p));
        tab->press();
        changed = true;
    }
    // A frame for the panels to start and the potion bar to dock in the backpack panel.
    if (changed) idle(2);
}

void HomeDriver::moveLeft(Panel p) {
    // moved_ has room for one layout, so a panel moved earlier goes back before this one is saved.
    restoreLayout();
    engine::GameObject& panel = object(panelPath(p));
    engine::ui::RectTransform& r = engine::ui::rectOf(panel);
    moved_ = Saved{&panel, r.anchorMin(), r.anchorMax(), r.pivot(), r.anchoredPosition(), r.sizeDelta()};
    r.set({0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.5f}, {20, -20}, {600, 720});
}

void HomeDriver::restoreLayout() {
    if (!moved_) return;
    engine::ui::rectOf(*moved_->panel)
        .set(moved_->anchorMin, moved_->anchorMax, moved_->pivot, moved_->position, moved_->size);
    moved_.reset();
}

bool HomeDriver::infoShown() {
    game::InfoPanel* panel = inventory().infoPanel.get();
    return panel && panel->gameObject().activeInHierarchy();
}

void HomeDriver::uncover(glm::vec2 point) {
    // infoShown() comes first because it also covers a missing panel.
    if (infoShown() && engine::ui::rectOf(inventory().infoPanel->gameObject()).containsScreenPoint(point)) closeInfo();
}

void HomeDriver::closeInfo() {
    if (!infoShown()) return;
    // This is a full tap and may idle through a sale first, so shop counts read before it can be
    // out of date.
    tap(centerOf(object("Canvas/BottomButtons/InfoPanel/Close")));
    Require(!infoShown(), "the info panel's close button did not close it");
}

// ---------------------------------------------------------------- pointer

void HomeDriver::tap(glm::vec2 at, const std::function<void(engine::Random&)>& clickDraws) {
    // Covers the three input frames below; the click's draws are replayed on the release frame.
    ensureQuiet(3);
    world_->input().press(at);
    inputFrame();
    world_->input().release();
    inputFrame(clickDraws);
    inputFrame();
}

void HomeDriver::drag(glm::vec2 from, glm::vec2 to) {
    ensureQuiet(5);
    world_->input().press(from);
    inputFrame();
    // A short sideways move starts the drag while the pointer is still near the source, before it
    // jumps to the target.
    world_->input().pointer = from + glm::vec2(25.0f, 0.0f);
    inputFrame();
    world_->input().pointer = to;
    inputFrame();
    world_->input().release();
    inputFrame();
    inputFrame();
}

}  // namespace proptest
