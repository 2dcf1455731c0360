#pragma once
// The one user-interface canvas "Canvas", authored with the home scene and
// kept across scene loads: the home screen's panels and tab bar, the loading
// screen, and the battle HUD (hidden at home).

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Widgets.h"

namespace game {

class Button回城;

// The canvas's panels, for the authoring of the systems that fill them.
struct HomeCanvas {
    engine::GameObject* canvas = nullptr;
    engine::GameObject* bottomBar = nullptr;     // "BottomButtons": tabs and home panels
    engine::GameObject* bagPanel = nullptr;      // "背包Panel": backpack, equipment, attributes
    engine::GameObject* shopPanel = nullptr;     // "ShopPanel"
    engine::GameObject* stockButton = nullptr;   // "一键入库" in the shop panel
    engine::GameObject* enhancePanel = nullptr;  // "强化Panel"
    engine::GameObject* forgePanel = nullptr;    // "打造Panel"
    engine::GameObject* actionPanel = nullptr;   // "ActionPanel": the potion bar in battle
    engine::GameObject* hudPanel = nullptr;      // "Game森林": the battle HUD with the joystick
    engine::GameObject* playerInfo = nullptr;    // "PlayerInfo": level and experience in battle
    engine::GameObject* mapBox = nullptr;        // "RawImage": the framed minimap box in battle
    engine::ui::Slider* music = nullptr;         // settings: 背景音乐
    engine::ui::Slider* battle = nullptr;        // settings: 战斗音效
    engine::ui::Slider* ui = nullptr;            // settings: 界面音效
    engine::GameObject* moneyText = nullptr;
    engine::GameObject* clearedPanel = nullptr;
    engine::Ref<Button回城> returnButton;  // "回城Panel": the battle HUD's return
};

// Level texts of the adventure panel's buttons, in order; the boss's level
// (kBossLevel, "100") has the button kBossButton instead.
inline constexpr const char* kLevelButtons[] = {"1", "10", "20", "30", "40", "50", "60", "70", "80", "90"};

// Names and paths of the canvas's objects that the runners, the bot and the
// tests find by name. The builder names the objects with these, so renaming
// one breaks the build rather than a run.
inline constexpr const char* kCanvasName = "Canvas";
inline constexpr const char* kHudName = "Game森林";  // the battle HUD
inline constexpr const char* kJoystickName = "Fixed Joystick";
inline constexpr const char* kJoystickPath = "Canvas/Game森林/Fixed Joystick";
inline constexpr const char* kReturnButtonName = "回城Panel";  // the battle HUD's return home
inline constexpr const char* kReturnButtonPath = "Canvas/回城Panel";
inline constexpr const char* kAdventurePanelName = "冒险Panel";
inline constexpr const char* kAdventurePanelPath = "Canvas/BottomButtons/冒险Panel";
inline constexpr const char* kBossButton = "Boss";
inline constexpr const char* kLoadPanelName = "LoadPanel";  // the loading screen
inline constexpr const char* kLoadPanelPath = "Canvas/LoadPanel";
inline constexpr const char* kLoadTextName = "LoadText";  // its progress, then LoadPanel's kLoadReadyText
inline constexpr const char* kLoadTextPath = "Canvas/LoadPanel/LoadText";

// True when path is the names joined by '/' (the paths above are spelt out
// so that they read as they are found; these checks keep them in step).
constexpr bool JoinsNames(std::string_view path, std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) {
        if (path.substr(0, name.size()) != name) return false;
        path.remove_prefix(name.size());
        if (path.empty()) return true;
        if (path.front() != '/') return false;
        path.remove_prefix(1);
    }
    return false;
}
static_assert(JoinsNames(kJoystickPath, {kCanvasName, kHudName, kJoystickName}));
static_assert(JoinsNames(kReturnButtonPath, {kCanvasName, kReturnButtonName}));
static_assert(JoinsNames(kAdventurePanelPath, {kCanvasName, "BottomButtons", kAdventurePanelName}));
static_assert(JoinsNames(kLoadPanelPath, {kCanvasName, kLoadPanelName}));
static_assert(JoinsNames(kLoadTextPath, {kCanvasName, kLoadPanelName, kLoadTextName}));

// The path of the adventure panel's button for a level ("1" ... "90", or the boss's "100").
std::string LevelButtonPath(std::string_view level);

HomeCanvas buildHomeCanvas(engine::World& world);

// The parts of the canvas each system authors, called by buildHomeCanvas
// once the panels exist and before they are hidden.
void buildHeroHud(engine::World& world, HomeCanvas& canvas);          // level, experience, attributes
void buildInventoryPanels(engine::World& world, HomeCanvas& canvas);  // grids, slots, item panel
void buildWorkshopPanels(engine::World& world, HomeCanvas& canvas);   // enhance and forge
void buildBattlePanels(engine::World& world, HomeCanvas& canvas);     // pause button, pause and death panels
// The first-run guide: its banner on the home panels and its root object (called by the home scene).
void buildFirstRunGuide(engine::World& world, HomeCanvas& canvas);
// Won and recommended marks on the adventure panel's level buttons and boss button.
void buildAdventureMarks(engine::World& world, engine::GameObject& panel,
                         const std::vector<engine::ui::Button*>& levels, engine::ui::Button& boss);
void buildBattleMap(engine::World& world, HomeCanvas& canvas);     // the minimap, goal line and boss arrow
void buildResultsPanel(engine::World& world, HomeCanvas& canvas);  // the results card after a battle

}  // namespace game
