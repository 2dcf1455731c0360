// The inventory on the canvas: backpack, equipment, shop and potion-bar grids
// and the item panel. The backpack panel sits on the left and the shop and
// workshop panels on the right, so that items can be dragged between them.
#include <string>

#include "content/Content.h"
#include "content/HeroModels.h"
#include "content/HomeCanvas.h"
#include "content/Icons.h"
#include "content/InventoryContent.h"
#include "content/UiKit.h"
#include "engine/ui/UI.h"
#include "inventory/Button一键入库.h"
#include "inventory/InfoPanel.h"
#include "inventory/InventoryManager.h"
#include "inventory/SlotSelection.h"

namespace game {

using engine::GameObject;
using namespace engine::ui;

namespace {

// Two sizes of the same layout. The touch one has every slot at least 48 dp
// on a 6.5-inch 2400 x 1080 phone (about 405 dpi: 121.5 of the canvas's 1080
// units), and the bag and a side panel still side by side at 2:1 and 16:9,
// so items drag between them. Desktop shapes keep the compact one.
struct Metrics {
    float bagWidth, sideWidth, panelHeight, panelY;  // panel sizes; centre height from the middle
    float slot, pitch;                               // backpack, action bar (and, for touch, all grids)
    float shopSlot, shopPitch;
    float equipSlot, equipPitch;
    glm::vec2 equipAt;       // the equipment grid's top-left corner in the bag panel
    glm::vec2 labelEquipAt;  // "装备"
    glm::vec2 bagAt;         // the backpack grid's top-left corner
    glm::vec2 labelActionAt, labelActionSize;
    glm::vec2 dockAt, dockSize;  // the potion bar's place in the bag panel
    float gridTop;               // the shop grid's top below its panel's top
    float stockY, buttonHeight;  // 一键入库; the height of the item panel's buttons
};

// The item panel's anchored positions from the canvas's right edge: its own
// place, and beside an open side panel when its left edge then stays clear of
// the backpack grid (desktop shapes: the grid ends 880 units from the canvas's
// left, so only 20:9 and 2:1 have room). The touch layout, used only on phone
// shapes, always docks beside the side panel, where it covers at most the
// backpack's right-hand columns and never the shop's rows.
struct InfoPlace {
    glm::vec2 alone, beside;
    float besideMinLeft;
};
InfoPlace infoPlace(const Metrics& m, bool touch) {
    if (touch) return {{-30.0f, 150.0f}, {-(m.sideWidth + 20.0f), 150.0f}, 0.0f};
    return {{-30.0f, 150.0f}, {-(m.sideWidth + 25.0f), 150.0f}, 900.0f};
}

constexpr float kTouchSlot = 122.0f, kTouchPitch = 126.0f, kMargin = 24.0f, kHeader = 100.0f;
constexpr float kTouchGrid = 6.0f * kTouchPitch, kTouchEquip = 2.0f * kTouchPitch;
constexpr float kTouchHeight = kHeader + 5.0f * kTouchPitch + 14.0f + kTouchPitch + kMargin;

const Metrics kDesktop{1280.0f,   600.0f,    720.0f,     -20.0f,     92.0f,       100.0f,      88.0f,
                       96.0f,     100.0f,    110.0f,     {30, -135}, {140, -110}, {280, -100}, {140, 62},
                       {220, 50}, {580, 62}, {500, 100}, 100.0f,     70.0f,       80.0f};
const Metrics kTouch{
    kMargin + kTouchEquip + 18.0f + kTouchGrid + kMargin,
    kMargin + kTouchGrid + kMargin,
    kTouchHeight,
    165.0f + kTouchHeight * 0.5f - 540.0f,  // from just above the tab bar (its top at 160)
    kTouchSlot,
    kTouchPitch,
    kTouchSlot,
    kTouchPitch,
    kTouchSlot,
    kTouchPitch,
    {kMargin, -kHeader},
    {kMargin + kTouchEquip * 0.5f, -60},
    {kMargin + kTouchEquip + 18.0f, -kHeader},
    {kMargin + kTouchEquip + 18.0f + (kTouchGrid - 5.0f * kTouchPitch) * 0.5f, kMargin + kTouchPitch * 0.5f},
    {kTouchGrid - 5.0f * kTouchPitch, 50},
    {kMargin + kTouchEquip + 18.0f + kTouchGrid - 2.5f * kTouchPitch, kMargin + kTouchPitch * 0.5f},
    {5.0f * kTouchPitch, kTouchPitch},
    kHeader,
    kMargin + kTouchPitch * 0.5f,
    122.0f};

// Left: the backpack panel; right: the shop and workshop panels.
void placeBag(GameObject& bag, const Metrics& m) {
    rectOf(bag).set({0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.5f}, {m.bagWidth > 1200.0f ? 20.0f : 10.0f, m.panelY},
                    {m.bagWidth, m.panelHeight});
}
void placeSide(GameObject& panel, const Metrics& m) {
    rectOf(panel).set({1.0f, 0.5f}, {1.0f, 0.5f}, {1.0f, 0.5f}, {-10, m.panelY}, {m.sideWidth, m.panelHeight});
}

// The six equipment slots in list order (sword, gloves, shield, armour,
// helmet, boots), laid out as two columns: head to foot, and the hands.
Container& buildEquipment(engine::World& w, GameObject& bag, const Metrics& m) {
    ui::label(w, &bag.transform(), "LabelEquip", "装备", {0.0f, 1.0f}, m.labelEquipAt, {220, 50}, 34, ui::kGold);
    const glm::vec2 size{2.0f * m.equipPitch, 3.0f * m.equipPitch};
    GameObject& grid = ui::node(w, &bag.transform(), "EquipGrid", {0.0f, 1.0f}, m.equipAt, size, {0.0f, 1.0f});
    Container& container = grid.addComponent<Container>();
    struct Place {
        SlotType type;
        glm::vec2 cell;  // column and row from the grid's top-left corner
    };
    const Place places[] = {{SlotType::Sword, {1, 0}}, {SlotType::Glove, {1, 2}},  {SlotType::Shield, {1, 1}},
                            {SlotType::Armor, {0, 1}}, {SlotType::Helmet, {0, 0}}, {SlotType::Boot, {0, 2}}};
    for (const Place& p : places) {
        const glm::vec2 at{m.equipPitch * (0.5f + p.cell.x), -m.equipPitch * (0.5f + p.cell.y)};
        GameObject& slot = buildSlot(w, &grid.transform(), std::string("Slot") + std::string(EquipTypeOf(p.type)),
                                     p.type, {0.0f, 1.0f}, at, m.equipSlot);
        container.listSlotGo.push_back(&slot);
    }
    return container;
}

// The info panel at the right edge, over where the shop and workshop panels
// show: the name (in its grade's colour), stars, kind, the four lines and two
// buttons. Under it, taking no taps, the worn item of the same slot and the
// difference. SlotSelection docks it beside an open side panel where there is
// room (see infoPlace).
InfoPanel& buildInfoPanel(engine::World& w, engine::Transform* parent, const Metrics& m, glm::vec2 at) {
    const bool touch = ui::touchSized(w);  // the layout m was chosen by
    GameObject& panel =
        ui::node(w, parent, "InfoPanel", {1.0f, 0.5f}, at, {560, touch ? 520.0f : 460.0f}, {1.0f, 0.5f});
    ui::image(panel, {0.16f, 0.18f, 0.14f, 1.0f});
    Button& close =
        touch
            ? ui::button(w, &panel.transform(), "Close", "关闭", {1.0f, 1.0f}, {-66, -66}, {122, 122}, ui::kButton, 32)
            : ui::button(w, &panel.transform(), "Close", "关闭", {1.0f, 1.0f}, {-70, -36}, {110, 56}, ui::kButton, 28);
    close.onClick.addListener([p = engine::Ref<GameObject>(panel)] {
        if (GameObject* o = p.get()) o->setActive(false);
    });

    InfoPanel& info = panel.addComponent<InfoPanel>();
    for (int g = 0; g <= 5; ++g) info.gradeColours[std::size_t(g)] = g == 0 ? ui::kWhite : heromodels::starColor(g);
    auto line = [&](engine::Transform* in, const char* name, const char* text, glm::vec2 at, float width,
                    int size = 30) {
        Text& t = ui::label(w, in, name, text, {0.5f, 1.0f}, at, {width, 44}, size);
        t.raycastTarget = false;
        return &t;
    };
    info.textName = line(&panel.transform(), "TextName", "", {-60, -36}, 400, 36);
    for (int i = 0; i < 5; ++i) {
        GameObject& star = ui::node(w, &panel.transform(), "Star" + std::to_string(i), {0.5f, 1.0f},
                                    {50.0f * float(i - 2), -92}, {42, 42});
        Image& img = star.addComponent<Image>(starSprite());
        img.raycastTarget = false;
        info.arrayStar[std::size_t(i)] = &img;
    }
    info.textKind = line(&panel.transform(), "TextKind", "", {0, -142}, 520);
    info.textValue = line(&panel.transform(), "TextValue", "售价:0", {-130, -195}, 260);
    info.textLevel = line(&panel.transform(), "TextLevel", "等级:1", {130, -195}, 260);
    info.text暴击率 = line(&panel.transform(), "Text暴击率", "暴击率:0", {-130, -245}, 260);
    info.textAttrubute = line(&panel.transform(), "TextAttrubute", "攻击力:+0", {130, -245}, 260);

    // The worn item and the difference, under the panel; it takes no taps.
    GameObject& compare = ui::node(w, &panel.transform(), "Compare", {0.5f, 0.0f}, {0, 0}, {560, 290}, {0.5f, 1.0f});
    ui::image(compare, {0.12f, 0.14f, 0.11f, 1.0f}).raycastTarget = false;
    engine::Transform* c = &compare.transform();
    line(c, "TextWornCaption", "已装备", {0, -30}, 520, 28)->color = ui::kGold;
    info.textWornName = line(c, "TextWornName", "", {0, -75}, 520);
    info.textWornAttribute = line(c, "TextWornAttribute", "", {-130, -120}, 260);
    info.textWorn暴击率 = line(c, "TextWorn暴击率", "", {130, -120}, 260);
    line(c, "TextDiffCaption", "换上后", {0, -175}, 520, 28)->color = ui::kGold;
    info.textDiffAttribute = line(c, "TextDiffAttribute", "", {-130, -230}, 260, 36);
    info.textDiff暴击率 = line(c, "TextDiff暴击率", "", {130, -230}, 260, 36);
    info.compareGo = &compare;

    Button& equip = ui::button(w, &panel.transform(), "BtEquip", "装  备", {0.5f, 0.0f}, {-130, touch ? 75.0f : 60.0f},
                               {220, m.buttonHeight}, ui::kButtonHot, 34);
    Button& shop = ui::button(w, &panel.transform(), "BtShop", "放入商店", {0.5f, 0.0f}, {130, touch ? 75.0f : 60.0f},
                              {220, m.buttonHeight}, ui::kButton, 34);
    info.btEquip = &equip;
    info.btShop = &shop;
    info.textBtEquip = equip.transform().find("Text")->gameObject().getComponent<Text>();
    info.textBtShop = shop.transform().find("Text")->gameObject().getComponent<Text>();
    panel.setActive(false);
    return info;
}

}  // namespace

void buildInventoryPanels(engine::World& w, HomeCanvas& canvas) {
    if (!canvas.canvas || !canvas.bagPanel || !canvas.shopPanel || !canvas.actionPanel || !canvas.bottomBar) return;
    GameObject& bag = *canvas.bagPanel;
    GameObject& shop = *canvas.shopPanel;
    const Metrics& m = ui::touchSized(w) ? kTouch : kDesktop;
    placeBag(bag, m);
    for (GameObject* side : {canvas.shopPanel, canvas.enhancePanel, canvas.forgePanel})
        if (side) placeSide(*side, m);

    GameObject& managerObject = w.create("InventoryManager");
    InventoryManager& im = managerObject.addComponent<InventoryManager>();

    im.equipContainer = &buildEquipment(w, bag, m);
    im.knapsackContainer = &buildGrid(w, &bag.transform(), "KnapsackGrid", SlotType::Knapsack, int(kKnapsackSlots), 6,
                                      m.pitch, m.slot, {0.0f, 1.0f}, m.bagAt, {0.0f, 1.0f});

    // The potion bar: docked under the backpack at home, in the action panel in battle.
    ui::label(w, &bag.transform(), "LabelAction", "药水栏", {0.0f, 0.0f}, m.labelActionAt, m.labelActionSize, 34,
              ui::kGold);
    GameObject& homeDock = ui::node(w, &bag.transform(), "ActionDock", {0.0f, 0.0f}, m.dockAt, m.dockSize);
    Container& action =
        buildGrid(w, &canvas.actionPanel->transform(), "ActionGrid", SlotType::Action, int(kActionSlots),
                  int(kActionSlots), m.pitch, m.slot, {0.5f, 0.5f}, {0, 0}, {0.5f, 0.5f});
    im.actionContainer = &action;
    ActionBarDock& dock = managerObject.addComponent<ActionBarDock>();
    dock.grid = &rectOf(action.gameObject());
    dock.homeDock = &rectOf(homeDock);
    dock.battleDock = &rectOf(*canvas.actionPanel);
    dock.homeScene = kHomeScene;

    im.shopContainer = &buildGrid(w, &shop.transform(), "ShopGrid", SlotType::Shop, int(kShopSlots), 6, m.shopPitch,
                                  m.shopSlot, {0.5f, 1.0f}, {0, -m.gridTop}, {0.5f, 1.0f});
    if (GameObject* stock = canvas.stockButton) {
        rectOf(*stock).set({0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.5f}, {0, m.stockY}, {300, m.buttonHeight + 10.0f});
        stock->addComponent<Button一键入库>();
    }

    // Above every home panel, and hidden with them on the way to battle.
    const InfoPlace place = infoPlace(m, ui::touchSized(w));
    im.infoPanel = &buildInfoPanel(w, &canvas.bottomBar->transform(), m, place.alone);
    SlotSelection& selection = managerObject.addComponent<SlotSelection>();
    selection.infoPanel = im.infoPanel;
    for (GameObject* side : {canvas.shopPanel, canvas.enhancePanel, canvas.forgePanel})
        if (side) selection.sidePanels.emplace_back(side);
    selection.alonePosition = place.alone;
    selection.besidePosition = place.beside;
    selection.besideMinLeft = place.besideMinLeft;

    // The drag layer: the last child of the canvas, drawn above everything.
    GameObject& layer = ui::fill(w, &canvas.canvas->transform(), "CanvasDrag");
    im.canvasDrag = &rectOf(layer);
}

}  // namespace game
