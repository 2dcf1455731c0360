#pragma once
// The hero's level and experience bar in the battle HUD. Registers with the
// game manager on its first frame and stays registered while it lives.

#include "engine/Component.h"
#include "engine/ui/Graphic.h"

namespace game {

class PlayerInfo : public engine::Component {
public:
    engine::Ref<engine::ui::Text> textLevel;  // authored
    engine::Ref<engine::ui::Image> expBar;    // authored, filled

    // Registers with the game manager, then RefreshUI.
    void Start() override;
    // "Level:" and the level; the bar at currentExp / upgradeNeedExp.
    void RefreshUI();
};

}  // namespace game
