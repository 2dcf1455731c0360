#pragma once
// The one user-interface canvas "Canvas", authored with the home scene and
// kept across scene loads: the home screen's panels and tab bar, the loading
// screen, and the battle HUD (hidden at home).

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
    engine::ui::Slider* music = nullptr;   // settings: 背景音乐
    engine::ui::Slider* battle = nullptr;  // settings: 战斗音效
    engine::ui::Slider* ui = nullptr;      // settings: 界面音效
    engine::GameObject* moneyText = nullptr;
    engine::GameObject* clearedPanel = nullptr;
    engine::Ref<Button回城> returnButton;  // "回城Panel": the battle HUD's return
};

// Level texts of the adventure panel's buttons, in order; "100" is the boss.
inline constexpr const char* kLevelButtons[] = {"1", "10", "20", "30", "40", "50", "60", "70", "80", "90"};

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
void buildAdventureMarks(engine::World& world, engine::GameObject& panel, const std::vector<engine::ui::Button*>& levels,
                         engine::ui::Button& boss);
void buildBattleMap(engine::World& world, HomeCanvas& canvas);        // the minimap, goal line and boss arrow
void buildResultsPanel(engine::World& world, HomeCanvas& canvas);     // the results card after a battle

}  // namespace game
