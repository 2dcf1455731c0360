#pragma once
// The return-to-town button of the battle HUD: revives a dead hero, loads the
// home scene and switches the canvas back to its home panels.

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Widgets.h"

namespace game {

class Button回城 : public engine::Component {
public:
    // Authored with the scene.
    engine::Ref<engine::GameObject> actionPanel;
    engine::Ref<engine::GameObject> joystickPanel;
    engine::Ref<engine::GameObject> playerInfoPlayer;
    engine::Ref<engine::GameObject> imageHead;
    engine::Ref<engine::GameObject> rawImage;
    engine::Ref<engine::GameObject> 一键入库Go;
    engine::Ref<engine::GameObject> bottomButtonPanle;
    engine::Ref<engine::GameObject> shopPanel;
    // The button on this component's own object, found when the scene starts.
    engine::Ref<engine::ui::Button> bt回城;

    static constexpr const char* kHomeScene = "GameHome";

    void OnButton回城();
    void Start() override;
};

}  // namespace game
