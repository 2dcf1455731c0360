#pragma once
// The adventure panel: level buttons (each named after the level text it
// selects) and the boss button. A choice stores the level on the game
// manager and opens the loading screen.

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Widgets.h"

namespace game {

class 冒险Panel : public engine::Component {
public:
    // Authored with the scene.
    engine::Ref<engine::GameObject> loadPanel;
    engine::Ref<engine::GameObject> bottomButtonGo;
    std::vector<engine::Ref<engine::ui::Button>> listButtonGo;
    engine::Ref<engine::ui::Button> btBoss;

    void OnButtonClick(const std::string& tempLevel);
    void OnButtonBoss();

    void Start() override;
};

}  // namespace game
