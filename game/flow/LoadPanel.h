#pragma once
// The loading screen into the battle: a show fill of the bar, then the real
// background load of the battle scene, held at 90% until the player taps.

#include <memory>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"

namespace game {

// What the progress text says once the battle has loaded and waits for a tap.
inline constexpr const char* kLoadReadyText = "加载完成 请点击任意位置";

class LoadPanel : public engine::Component {
public:
    // Authored with the scene.
    engine::Ref<engine::GameObject> actionPanel;
    engine::Ref<engine::GameObject> joystickPanel;
    engine::Ref<engine::GameObject> playerInfoPlayer;
    engine::Ref<engine::GameObject> imageHead;
    engine::Ref<engine::GameObject> rawImage;
    engine::Ref<engine::GameObject> 回城Panel;
    engine::Ref<engine::GameObject> 一键入库Go;
    engine::Ref<engine::ui::Slider> loadSlider;
    engine::Ref<engine::ui::Text> loadText;

    static constexpr const char* kBattleScene = "Game森林";

    // Starts the loading sequence.
    void StartCo();

    // The show fill: the bar rises by the frame time every 0.1 s until past 90%.
    engine::Routine ProgressBar();
    // The real load, once a frame, until the player taps at 90% or more.
    engine::Routine LoadScene();

private:
    std::shared_ptr<engine::AsyncLoad> load_;
};

}  // namespace game
