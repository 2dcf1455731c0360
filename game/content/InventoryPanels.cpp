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

constexpr float kBagWidth = 1280.0f;
constexpr float kSideWidth = 600.0f;
constexpr float kPanelHeight = 720.0f;
constexpr float kSlot = 92.0f;   // backpack, action bar
constexpr float kPitch = 100.0f;
// The item panel's anchored positions from the canvas's right edge: its own
// place, and beside a side panel when its left edge then stays right of the
// backpack grid (which ends 880 units from the canvas's left).
constexpr glm::vec2 kInfoAlone{-30.0f, 150.0f};
constexpr glm::vec2 kInfoBeside{-(kSideWidth + 25.0f), 150.0f};
constexpr float kInfoBesideMinLeft = 900.0f;

// Left half: the backpack panel; right: the shop and workshop panels.
void placeBag(GameObject& bag) {
    rectOf(bag).set({0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.5f}, {20, -20}, {kBagWidth, kPanelHeight});
}
void placeSide(GameObject& panel) {
    rectOf(panel).set({1.0f, 0.5f}, {1.0f, 0.5f}, {1.0f, 0.5f}, {-10, -20}, {kSideWidth, kPanelHeight});
}

// The six equipment slots in list order (sword, gloves, shield, armour,
// helmet, boots), laid out as two columns: head to foot, and the hands.
Container& buildEquipment(engine::World& w, GameObject& bag) {
    ui::label(w, &bag.transform(), "LabelEquip", "装备", {0.0f, 1.0f}, {140, -110}, {220, 50}, 34, ui::kGold);
    GameObject& grid = ui::node(w, &bag.transform(), "EquipGrid", {0.0f, 1.0f}, {140, -300}, {220, 330});
    Container& container = grid.addComponent<Container>();
    struct Place {
        SlotType type;
        glm::vec2 at;  // from the grid's top-left corner
    };
    const Place places[] = {{SlotType::Sword, {165, -55}},  {SlotType::Glove, {165, -275}},
                            {SlotType::Shield, {165, -165}}, {SlotType::Armor, {55, -165}},
                            {SlotType::Helmet, {55, -55}},   {SlotType::Boot, {55, -275}}};
    for (const Place& p : places) {
        GameObject& slot = buildSlot(w, &grid.transform(), std::string("Slot") + std::string(EquipTypeOf(p.type)),
                                     p.type, {0.0f, 1.0f}, p.at, 100.0f);
        container.listSlotGo.push_back(&slot);
    }
    return container;
}

// The info panel at the right edge, over where the shop and workshop panels
// show: the name (in its grade's colour), stars, kind, the four lines and two
// buttons. Under it, taking no taps, the worn item of the same slot and the
// difference. Where the screen is wide enough (20:9, 2:1) SlotSelection docks
// it on the left of an open side panel so it never covers that panel's rows;
// at 16:9 there is no room beside, and it keeps its place.
InfoPanel& buildInfoPanel(engine::World& w, engine::Transform* parent) {
    GameObject& panel = ui::node(w, parent, "InfoPanel", {1.0f, 0.5f}, kInfoAlone, {560, 460}, {1.0f, 0.5f});
    ui::image(panel, {0.16f, 0.18f, 0.14f, 1.0f});
    Button& close = ui::button(w, &panel.transform(), "Close", "关闭", {1.0f, 1.0f}, {-70, -36}, {110, 56}, ui::kButton, 28);
    close.onClick.addListener([p = engine::Ref<GameObject>(panel)] {
        if (GameObject* o = p.get()) o->setActive(false);
    });

    InfoPanel& info = panel.addComponent<InfoPanel>();
    for (int g = 0; g <= 5; ++g) info.gradeColours[std::size_t(g)] = g == 0 ? ui::kWhite : heromodels::starColor(g);
    auto line = [&](engine::Transform* in, const char* name, const char* text, glm::vec2 at, float width, int size = 30) {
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

    Button& equip = ui::button(w, &panel.transform(), "BtEquip", "装  备", {0.5f, 0.0f}, {-130, 60}, {220, 80},
                               ui::kButtonHot, 34);
    Button& shop = ui::button(w, &panel.transform(), "BtShop", "放入商店", {0.5f, 0.0f}, {130, 60}, {220, 80},
                              ui::kButton, 34);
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
    placeBag(bag);
    for (GameObject* side : {canvas.shopPanel, canvas.enhancePanel, canvas.forgePanel})
        if (side) placeSide(*side);

    GameObject& managerObject = w.create("InventoryManager");
    InventoryManager& im = managerObject.addComponent<InventoryManager>();

    im.equipContainer = &buildEquipment(w, bag);
    im.knapsackContainer = &buildGrid(w, &bag.transform(), "KnapsackGrid", SlotType::Knapsack, int(kKnapsackSlots), 6,
                                      kPitch, kSlot, {0.0f, 1.0f}, {280, -100}, {0.0f, 1.0f});

    // The potion bar: docked under the backpack at home, in the action panel in battle.
    ui::label(w, &bag.transform(), "LabelAction", "药水栏", {0.0f, 0.0f}, {140, 62}, {220, 50}, 34, ui::kGold);
    GameObject& homeDock = ui::node(w, &bag.transform(), "ActionDock", {0.0f, 0.0f}, {580, 62}, {500, 100});
    Container& action = buildGrid(w, &canvas.actionPanel->transform(), "ActionGrid", SlotType::Action,
                                  int(kActionSlots), int(kActionSlots), kPitch, kSlot, {0.5f, 0.5f}, {0, 0},
                                  {0.5f, 0.5f});
    im.actionContainer = &action;
    ActionBarDock& dock = managerObject.addComponent<ActionBarDock>();
    dock.grid = &rectOf(action.gameObject());
    dock.homeDock = &rectOf(homeDock);
    dock.battleDock = &rectOf(*canvas.actionPanel);
    dock.homeScene = kHomeScene;

    im.shopContainer = &buildGrid(w, &shop.transform(), "ShopGrid", SlotType::Shop, int(kShopSlots), 6, 96.0f, 88.0f,
                                  {0.5f, 1.0f}, {0, -100}, {0.5f, 1.0f});
    if (GameObject* stock = canvas.stockButton) {
        rectOf(*stock).set({0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.5f}, {0, 70}, {300, 90});
        stock->addComponent<Button一键入库>();
    }

    // Above every home panel, and hidden with them on the way to battle.
    im.infoPanel = &buildInfoPanel(w, &canvas.bottomBar->transform());
    SlotSelection& selection = managerObject.addComponent<SlotSelection>();
    selection.infoPanel = im.infoPanel;
    for (GameObject* side : {canvas.shopPanel, canvas.enhancePanel, canvas.forgePanel})
        if (side) selection.sidePanels.emplace_back(side);
    selection.alonePosition = kInfoAlone;
    selection.besidePosition = kInfoBeside;
    selection.besideMinLeft = kInfoBesideMinLeft;

    // The drag layer: the last child of the canvas, drawn above everything.
    GameObject& layer = ui::fill(w, &canvas.canvas->transform(), "CanvasDrag");
    im.canvasDrag = &rectOf(layer);
}

}  // namespace game
