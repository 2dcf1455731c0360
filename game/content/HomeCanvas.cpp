/*
 * Builds the game's one canvas in a single pass: the home screen with its tabbed panels, the
 * loading screen and the battle HUD. Objects are made first and their controllers then get
 * pointers to the panels they switch, because many of those are created after one another in
 * stacking order. The finished pointers go into a HomeCanvas, which the other systems' builders
 * receive to add their own contents. Only after that are the tab panels, the loading screen and
 * the battle parts hidden, leaving the plain home screen.
 */
#include "content/HomeCanvas.h"

#include <string>
#include <vector>

#include "content/Sprites.h"
#include "content/UiKit.h"
#include "enemies/EnemyController.h"
#include "engine/ui/UI.h"
#include "flow/BottomButtonController.h"
#include "flow/Button回城.h"
#include "flow/Button许可.h"
#include "flow/CanvasController.h"
#include "flow/LoadPanel.h"
#include "flow/SettingsPanel.h"
#include "flow/TitleController.h"
#include "flow/冒险Panel.h"
#include "input/TouchSettings.h"
#include "inventory/MoneyController.h"

namespace game {

using engine::GameObject;
using engine::Transform;
using namespace engine::ui;

namespace {

// A framed panel in the middle of the screen with its caption on a plate at the top.
GameObject& framedPanel(engine::World& w, Transform* parent, const std::string& name, const std::string& caption) {
    // The caller gets the panel still active and fills it; buildHomeCanvas hides it at the end.
    // The caption hangs from the top edge, 58 below it, so it stays there if the panel's height
    // changes.
    GameObject& p = ui::node(w, parent, name, ui::kCenter, {0, 40}, {1500, 760});
    ui::panel(p);
    // The plate and the caption share one object, so the caption keeps its path.
    GameObject& c = ui::node(w, &p.transform(), "Caption", {0.5f, 1.0f}, {0, -58}, {340, 84});
    // Neither plate nor text is a raycast target, so the caption never takes a tap.
    ui::sliced(c, sprites::plate()).raycastTarget = false;
    Text& text = c.addComponent<Text>(caption, 50, glm::vec4(0.26f, 0.14f, 0.04f, 1.0f));
    text.raycastTarget = false;
    text.shadowColor = {1.0f, 0.95f, 0.75f, 0.5f};
    text.shadowOffset = {0.0f, -2.0f};
    return p;
}

// One row of the tab bar: the object's name, the text shown under the icon, and the icon.
struct Tab {
    const char* name;
    const char* caption;
    sprites::TabIcon icon;
};

}  // namespace

// Level "30" gives the panel's path plus "/30", while kBossLevel gives it plus "/Boss", since that
// button isn't named after its level. The level isn't checked against kLevelButtons, so "25" gives
// a path that no button here has. The choice yields a string_view, which has to become a
// std::string before it can be appended.
std::string LevelButtonPath(std::string_view level) {
    return std::string(kAdventurePanelPath) + "/" + std::string(level == kBossLevel ? kBossButton : level);
}

HomeCanvas buildHomeCanvas(engine::World& w) {
    HomeCanvas out;
    GameObject& root = ui::screenCanvas(w, kCanvasName);
    root.addComponent<CanvasController>();
    out.canvas = &root;
    // Siblings stack in the order they are made, later ones on top, so moving a block below also
    // changes what covers what and which object gets a tap.
    Transform* top = &root.transform();

    // ---- the home screen
    GameObject& head = ui::node(w, top, "ImageHead", ui::kTopLeft, {24, -18}, {170, 170}, {0, 1});
    // The portrait hangs on the canvas and not on the bottom bar, so hiding the bar leaves it
    // visible. That is why it is passed to the loading screen and the return button as imageHead.
    ui::image(head, ui::kWhite).sprite = sprites::portrait();
    // The plate sits on the portrait's lower rim, clear of the panels below it.
    GameObject& name = ui::node(w, &head.transform(), "Name", {0.5f, 0.0f}, {0, 28}, {146, 48});
    ui::sliced(name, sprites::plate()).raycastTarget = false;
    Text& nameText = name.addComponent<Text>("勇者", 30, glm::vec4(0.26f, 0.14f, 0.04f, 1.0f));
    nameText.raycastTarget = false;

    // The bottom bar holds the tabs and, above them, the panels they open, so
    // hiding the bar on the way to battle hides every home panel with it.
    GameObject& bottom = ui::fill(w, top, "BottomButtons");
    // The title and the gold show on the home screen only.
    Text& title = ui::label(w, &bottom.transform(), "Title", "森林冒险", {0.5f, 1.0f}, {0, -70}, {900, 110}, 84,
                            {0.2f, 0.35f, 0.2f, 1.0f});
    title.gameObject().addComponent<TitleController>();

    // On phones the taller side panels reach up beside it: narrower, it keeps
    // clear of their caption plates.
    const bool touch = ui::touchSized(w);
    // The label's width is derived from this, less 100 for the coin and the margins: 124 on touch
    // screens and 240 elsewhere.
    const float moneyWidth = touch ? 224.0f : 340.0f;
    GameObject& money = ui::node(w, &bottom.transform(), "Money", ui::kTopRight, {touch ? -16.0f : -24.0f, -28},
                                 {moneyWidth, 84}, {1, 1});
    ui::inset(money);
    GameObject& coin = ui::node(w, &money.transform(), "Coin", {0.0f, 0.5f}, {touch ? 40.0f : 46.0f, 0}, {70, 70});
    ui::image(coin, ui::kWhite).sprite = sprites::coin();
    // On touch screens the label covers 84..208 of the 224 wide box, clear of the coin, which ends
    // at 75. A change to the box's width or the coin's offset needs this offset checked too.
    Text& moneyText = ui::label(w, &money.transform(), "MoneyText", "0", ui::kCenter, {touch ? 34.0f : 30.0f, 0},
                                {moneyWidth - 100.0f, 80}, touch ? 40 : 44, ui::kGold);
    MoneyController& moneyController = moneyText.gameObject().addComponent<MoneyController>();
    out.moneyText = &moneyText.gameObject();

    // The bar spans the whole width (and a little past the screen's edges, so
    // only its top frame shows); the tabs stay centred within 1920 units.
    GameObject& bar = ui::node(w, &bottom.transform(), "TabBar", {0.0f, 0.0f}, {0, -24}, {0, 184}, {0.5f, 0.0f});
    rectOf(bar).setAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    // With the anchors stretched from the left to the right edge, the x here is added to the
    // parent's width: 48 is 24 past each side, so a 1920 wide screen gets a bar of 1968. The y is
    // still the plain height.
    rectOf(bar).setSizeDelta({48, 184});
    ui::panel(bar);

    // The panels are children of the bottom bar's object and are made after the tab bar, so an
    // open one lies over it where they meet.
    GameObject& bag = framedPanel(w, &bottom.transform(), "背包Panel", "背包");
    GameObject& shop = framedPanel(w, &bottom.transform(), "ShopPanel", "商店");
    // Lives in the shop panel, but is kept by reference because the loading screen and the return
    // button each get it as a switch target of its own.
    Button& stock = ui::button(w, &shop.transform(), "一键入库", "一键入库", {1.0f, 0.0f}, {-180, 70}, {300, 90},
                               ui::kButtonHot, 40);
    GameObject& enhance = framedPanel(w, &bottom.transform(), "强化Panel", "强化");
    GameObject& forge = framedPanel(w, &bottom.transform(), "打造Panel", "打造");
    GameObject& adventure = framedPanel(w, &bottom.transform(), kAdventurePanelName, "冒险");
    GameObject& settings = framedPanel(w, &bottom.transform(), "设置Panel", "设置");
    // The gold shows over the side panels' top corner (they reach up to it).
    money.transform().setAsLastSibling();

    using sprites::TabIcon;
    const Tab tabs[] = {{"Tab背包", "背包", TabIcon::Bag},    {"Tab商店", "商店", TabIcon::Coin},
                        {"Tab强化", "强化", TabIcon::Hammer}, {"Tab打造", "打造", TabIcon::Anvil},
                        {"Tab冒险", "冒险", TabIcon::Swords}, {"Tab设置", "设置", TabIcon::Gear}};
    // Paired with tabs by index: entry i is the panel that tab i opens. A new tab needs its row,
    // its panel at the same index and a higher loop count. The same array is used at the end to
    // hide the panels.
    GameObject* panels[] = {&bag, &shop, &enhance, &forge, &adventure, &settings};
    for (int i = 0; i < 6; ++i) {
        // The 2.5 is the middle of the indices 0..5, so the tabs lie evenly about the centre at
        // -790, -474, -158, 158, 474 and 790. At 296 wide they leave gaps of 20 and reach 938 to
        // either side, inside half of 1920. The button's own caption is empty because the icon and
        // the text are added as children.
        Button& tab = ui::button(w, &bar.transform(), tabs[i].name, "", {0.5f, 0.0f}, {316.0f * (float(i) - 2.5f), 98},
                                 {296, 132}, {0.50f, 0.38f, 0.24f, 1.0f});
        GameObject& icon = ui::node(w, &tab.transform(), "Image", {0.5f, 0.60f}, {0, 0}, {84, 84});
        Image& iconImage = ui::image(icon, ui::kWhite);
        iconImage.sprite = sprites::tabIcon(tabs[i].icon);
        // A tap on the icon has to reach the button behind it.
        iconImage.raycastTarget = false;
        ui::label(w, &tab.transform(), "Text", tabs[i].caption, {0.5f, 0.16f}, {0, 0}, {280, 46}, 34);
        auto& controller = tab.gameObject().addComponent<BottomButtonController>();
        controller.targetPanel = panels[i];
    }

    // Settings: the three volumes with their numbers on the left, the touch settings on the right.
    SettingsPanel& settingsController = settings.addComponent<SettingsPanel>();
    // The order matters three times: it sets the rows from top to bottom, the indices in
    // SettingsPanel's volumes and volumeTexts, and which slider becomes out.music, out.battle and
    // out.ui below.
    const char* volumeNames[] = {"背景音乐", "战斗音效", "界面音效"};
    Slider* volumes[3] = {};
    for (int i = 0; i < 3; ++i) {
        // Rows at 200, 74 and -52. Label, slider and number share the y, so a row moves as one.
        const float y = 200.0f - 126.0f * float(i);
        ui::label(w, &settings.transform(), std::string("Label") + volumeNames[i], volumeNames[i], ui::kCenter,
                  {-600, y}, {200, 70}, 40);
        volumes[i] = &ui::slider(w, &settings.transform(), std::string("Slider") + volumeNames[i], ui::kCenter,
                                 {-300, y}, {340, 44});
        Text& number = ui::label(w, &settings.transform(), std::string("Value") + volumeNames[i], "50", ui::kCenter,
                                 {-70, y}, {100, 70}, 40, ui::kGold);
        number.alignment = TextAnchor::MiddleRight;
        settingsController.volumes[i] = volumes[i];
        settingsController.volumeTexts[i] = &number;
    }
    out.music = volumes[0];
    out.battle = volumes[1];
    out.ui = volumes[2];
    settingsController.btDefaults = &ui::button(w, &settings.transform(), "Button恢复默认音量", "恢复默认音量",
                                                ui::kCenter, {-370, -175}, {420, 122}, ui::kButton, 40);
    ui::label(w, &settings.transform(), "Hint", "按 D 键恢复默认音量", ui::kCenter, {-370, -300}, {700, 50}, 30,
              {0.8f, 0.8f, 0.8f, 1.0f});

    // The last two members are pointers to members of SettingsPanel. They let one loop build both
    // rows although each row's slider and text end up in differently named fields.
    struct TouchRow {
        const char* name;
        const char* caption;
        engine::Ref<Slider> SettingsPanel::*slider;
        engine::Ref<Text> SettingsPanel::*value;
    };
    const TouchRow touchRows[] = {
        {"摇杆大小", "摇杆大小", &SettingsPanel::stickSize, &SettingsPanel::stickSizeText},
        {"摇杆透明度", "摇杆透明度", &SettingsPanel::stickOpacity, &SettingsPanel::stickOpacityText}};
    for (int i = 0; i < 2; ++i) {
        // The same heights as the volume rows, so the left and right columns line up.
        const float y = 200.0f - 126.0f * float(i);
        const TouchRow& row = touchRows[i];
        ui::label(w, &settings.transform(), std::string("Label") + row.name, row.caption, ui::kCenter, {120, y},
                  {210, 70}, 38);
        // The dot binds tighter than the .* operator, so row.slider is read first and then applied
        // to settingsController; no brackets are needed.
        settingsController.*row.slider = &ui::slider(w, &settings.transform(), std::string("Slider") + row.name,
                                                     ui::kCenter, {400, y}, {280, 44}, {0.45f, 0.85f, 0.35f, 1.0f});
        Text& number = ui::label(w, &settings.transform(), std::string("Value") + row.name, "100%", ui::kCenter,
                                 {630, y}, {130, 70}, 38, ui::kGold);
        number.alignment = TextAnchor::MiddleRight;
        settingsController.*row.value = &number;
    }
    // Takes the third row's height, -52. The toggles are 122 high and 123 apart, which leaves a
    // gap of 1, so neither can grow without overlapping the other.
    settingsController.leftHanded = &ui::toggle(w, &settings.transform(), "Toggle左手模式", "左手模式（摇杆在右）",
                                                ui::kCenter, {370, -52}, {620, 122}, 38);
    settingsController.floating = &ui::toggle(w, &settings.transform(), "Toggle浮动摇杆", "浮动摇杆（按下处即摇杆）",
                                              ui::kCenter, {370, -175}, {620, 122}, 38);
    // The libraries' licence notices, where the platform can show them.
    ui::button(w, &settings.transform(), "Button许可", "开源许可", ui::kCenter, {370, -300}, {260, 122}, ui::kButton,
               34)
        .gameObject()
        .addComponent<Button许可>();

    // ---- the loading screen
    GameObject& loading = ui::fill(w, top, kLoadPanelName);
    // Fully opaque, so the home screen made before it can't show through while a level loads.
    ui::image(loading, {0.05f, 0.09f, 0.05f, 1.0f});
    GameObject& loadFrame = ui::node(w, &loading.transform(), "Frame", ui::kCenter, {0, 20}, {1400, 420});
    ui::panel(loadFrame).raycastTarget = false;
    // The frame's top edge is at 230, so the emblem, centred at 232, sits across it. It is made
    // after the frame in order to be drawn over it.
    GameObject& emblem = ui::node(w, &loading.transform(), "Emblem", ui::kCenter, {0, 232}, {150, 150});
    Image& emblemImage = ui::image(emblem, ui::kWhite);
    emblemImage.sprite = sprites::tabIcon(sprites::TabIcon::Swords);
    emblemImage.raycastTarget = false;
    ui::label(w, &loading.transform(), "Tip", "森林深处，怪物正在集结……", ui::kCenter, {0, 120}, {1300, 80}, 48);
    Slider& loadSlider = ui::slider(w, &loading.transform(), "LoadSlider", ui::kCenter, {0, -60}, {1200, 40},
                                    {0.45f, 0.85f, 0.35f, 1.0f});
    // This slider is a progress bar: the player mustn't be able to drag it.
    loadSlider.interactable = false;
    Text& loadText = ui::label(w, &loading.transform(), kLoadTextName, "0%", ui::kCenter, {0, -140}, {1200, 70}, 44);
    LoadPanel& loadPanel = loading.addComponent<LoadPanel>();

    // ---- the battle HUD, hidden at home
    // The floating joystick's half of the screen lies under everything else of
    // the HUD (the potion bar too), so it only takes the taps they leave.
    GameObject& floatZone = ui::fill(w, top, "FloatingStickZone");
    // Invisible at alpha 0, but still an image that taps can hit, which gives the zone an area to
    // receive them.
    ui::image(floatZone, {0.0f, 0.0f, 0.0f, 0.0f});
    GameObject& action = ui::node(w, top, "ActionPanel", {0.5f, 0.0f}, {0, 24}, {700, 150}, {0.5f, 0.0f});
    ui::panel(action);
    GameObject& hud = ui::fill(w, top, kHudName);
    GameObject& stickArea = ui::node(w, &hud.transform(), kJoystickName, ui::kBottomLeft, {80, 80}, {320, 320}, {0, 0});
    // The ring stays a raycast target, because the Joystick component is on the same object and
    // gets its touches through it.
    Image& ringImage = ui::image(stickArea, {1.0f, 1.0f, 1.0f, 0.75f});
    ringImage.sprite = sprites::ring();
    GameObject& knob = ui::node(w, &stickArea.transform(), "Handle", ui::kCenter, {0, 0}, {140, 140});
    Image& knobImage = ui::image(knob, {0.96f, 0.92f, 0.80f, 0.85f});
    knobImage.sprite = sprites::disc();
    // The knob lies over the ring; as a target it would catch the finger before the joystick's own
    // object does.
    knobImage.raycastTarget = false;
    Joystick& stick = stickArea.addComponent<Joystick>();
    stick.handle = &rectOf(knob);
    stick.deadZone = 0.1f;
    GameObject& info =
        ui::node(w, top, "PlayerInfo", ui::kTopLeft, {24, -24}, {ui::touchSized(w) ? 540.0f : 520.0f, 140}, {0, 1});
    ui::panel(info);
    GameObject& raw = ui::node(w, top, "RawImage", ui::kTopRight, {-24, -24}, {260, 260}, {1, 1});
    ui::panel(raw);
    // The return button is its own 回城Panel: the loading screen shows it,
    // and the button hides itself on the way home.
    Button& back = ui::button(w, top, kReturnButtonName, "回城", ui::kBottomRight, {-150, 260},
                              {220, ui::touchHeight(w, 100)}, ui::kButtonRed, 44);
    Button回城& backController = back.gameObject().addComponent<Button回城>();
    // The player's touch settings move and size the stick and mirror the corners.
    TouchLayout& touchLayout = root.addComponent<TouchLayout>();
    // TouchLayout is on the canvas root, which stays active when the HUD's panels are hidden. It
    // gets the pieces by reference, since they are spread over several parents.
    touchLayout.joystick = &stick;
    touchLayout.ring = &ringImage;
    touchLayout.knob = &knobImage;
    touchLayout.returnButton = &rectOf(back.gameObject());
    touchLayout.hud = &hud;
    touchLayout.floatZone = &floatZone;
    // Repeats the offset given to the return button when it was made. The two must change
    // together, or the layout would start from another corner offset than the one built.
    touchLayout.returnAt = {-150, 260};
    floatZone.addComponent<FloatingStick>().layout = &touchLayout;
    // Hidden here and not with the other battle parts at the end. Neither the loading screen nor
    // the return button gets the zone directly; it is passed to TouchLayout.
    floatZone.setActive(false);

    GameObject& cleared = ui::fill(w, top, "通关Panel");
    ui::image(cleared, {0.0f, 0.0f, 0.0f, 0.7f});
    ui::label(w, &cleared.transform(), "Text", "恭喜通关！", ui::kCenter, {0, 40}, {1200, 160}, 110, ui::kGold);
    Button& closeCleared =
        ui::button(w, &cleared.transform(), "Close", "确定", ui::kCenter, {0, -140}, {260, ui::touchHeight(w, 100)});
    // The listener holds a Ref and not a plain reference, and tests it on each click, so a click
    // does nothing once the panel is gone.
    closeCleared.onClick.addListener([c = engine::Ref<GameObject>(cleared)] {
        if (GameObject* o = c.get()) o->setActive(false);
    });
    out.clearedPanel = &cleared;

    // ---- wiring of the authored references
    // The loading screen and the return button switch the same panels between home and battle.
    auto wireSwitchedPanels = [&](auto& c) {
        // Being generic, the lambda works for both controllers without a common base, as long as
        // each has all six of these fields. A panel to be switched on both ways is added here
        // once, so that leaving home and coming back stay in step.
        c.actionPanel = &action;
        c.joystickPanel = &hud;
        c.playerInfoPlayer = &info;
        c.imageHead = &head;
        c.rawImage = &raw;
        c.一键入库Go = &stock.gameObject();
    };
    wireSwitchedPanels(loadPanel);
    // Beyond the shared panels, the loading screen needs the return button, which appears for the
    // battle, and its own progress widgets.
    loadPanel.回城Panel = &back.gameObject();
    loadPanel.loadSlider = &loadSlider;
    loadPanel.loadText = &loadText;

    wireSwitchedPanels(backController);
    // The way home also needs the bottom bar, which the level panel is given below as well, and
    // the shop panel.
    backController.bottomButtonPanle = &bottom;
    backController.shopPanel = &shop;

    冒险Panel& levels = adventure.addComponent<冒险Panel>();
    levels.loadPanel = &loading;
    levels.bottomButtonGo = &bottom;
    // Ten is the length of kLevelButtons, laid out in two rows of five. Index 7 is column 2 of row
    // 1, so level "70" lands at x 0, y -30. The level text is also the object's name, which
    // LevelButtonPath relies on.
    for (int i = 0; i < 10; ++i) {
        const float x = -520.0f + 260.0f * float(i % 5);
        const float y = 140.0f - 170.0f * float(i / 5);
        Button& b =
            ui::button(w, &adventure.transform(), kLevelButtons[i], std::string("第 ") + kLevelButtons[i] + " 关",
                       ui::kCenter, {x, y}, {230, 130}, ui::kButtonGreen, 40);
        levels.listButtonGo.push_back(&b);
    }
    Button& boss = ui::button(w, &adventure.transform(), kBossButton, "挑战首领", ui::kCenter, {0, -250},
                              {420, ui::touchHeight(w, 120)}, ui::kButtonRed, 48);
    // The boss button is kept apart from listButtonGo, so that list holds just the numbered levels
    // in the order of kLevelButtons.
    levels.btBoss = &boss;
    {
        // buildAdventureMarks takes plain pointers, so they are drawn from the list's entries
        // first. The order is kept, and the vector is needed only for this call.
        std::vector<Button*> levelButtons;
        for (auto& b : levels.listButtonGo) levelButtons.push_back(b.get());
        buildAdventureMarks(w, adventure, levelButtons, boss);
    }

    // The builders below receive out, so a field they use has to be set before the first of them
    // is called.
    out.bottomBar = &bottom;
    out.bagPanel = &bag;
    out.shopPanel = &shop;
    out.stockButton = &stock.gameObject();
    out.enhancePanel = &enhance;
    out.forgePanel = &forge;
    out.actionPanel = &action;
    out.hudPanel = &hud;
    out.playerInfo = &info;
    out.mapBox = &raw;
    out.returnButton = &backController;
    // These calls add to the stacking order as well: what a later builder puts directly on the
    // canvas covers what an earlier one put there.
    buildHeroHud(w, out);
    buildBattleMap(w, out);
    buildResultsPanel(w, out);
    buildInventoryPanels(w, out);
    buildWorkshopPanels(w, out);
    // Last: the pause panel lies over everything.
    buildBattlePanels(w, out);
    // Reuses the tabs' array, so a panel added for a new tab is hidden too. The bottom bar itself
    // stays active, which leaves the title, the gold and the tabs in view.
    for (GameObject* p : panels) p->setActive(false);

    // A new battle part made directly on the canvas has to be listed here, or it would show on the
    // home screen from the start.
    for (GameObject* o : {&loading, &action, &hud, &info, &raw, &back.gameObject(), &cleared}) o->setActive(false);
    (void)moneyController;
    return out;
}

}  // namespace game
