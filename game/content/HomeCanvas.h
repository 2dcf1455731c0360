#pragma once
// The one user-interface canvas "Canvas", authored with the home scene and
// kept across scene loads: the home screen's panels and tab bar, the loading
// screen, and the battle HUD (hidden at home).

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Widgets.h"

namespace game {

struct HomeCanvas {
    engine::GameObject* canvas = nullptr;
    engine::ui::Slider* music = nullptr;   // settings: 背景音乐
    engine::ui::Slider* battle = nullptr;  // settings: 战斗音效
    engine::ui::Slider* ui = nullptr;      // settings: 界面音效
    engine::GameObject* moneyText = nullptr;
    engine::GameObject* clearedPanel = nullptr;
};

// Level texts of the adventure panel's buttons, in order; "100" is the boss.
inline constexpr const char* kLevelButtons[] = {"1", "10", "20", "30", "40", "50", "60", "70", "80", "90"};

HomeCanvas buildHomeCanvas(engine::World& world);

}  // namespace game
