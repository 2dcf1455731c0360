#pragma once
// The hero's attribute panel: base and current values from the hero record.
// Registers with the game manager on its first frame.

#include "engine/Component.h"
#include "engine/ui/Graphic.h"

namespace game {

class EquipAttribute : public engine::Component {
public:
    // All authored.
    engine::Ref<engine::ui::Text> textHpBase;
    engine::Ref<engine::ui::Text> textAtBase;
    engine::Ref<engine::ui::Text> textDfBase;
    engine::Ref<engine::ui::Text> textHpMax;
    engine::Ref<engine::ui::Text> textAtCurrent;
    engine::Ref<engine::ui::Text> textDfCurrent;
    engine::Ref<engine::ui::Text> text暴击;      // critical chance, no percent sign
    engine::Ref<engine::ui::Text> text攻速;      // attack interval, one decimal
    engine::Ref<engine::ui::Text> text攻击范围;  // attack range, one decimal

    // Registers with the game manager, then RefreshUI.
    void Start() override;
    // Writes the nine texts from the hero record.
    void RefreshUI();
};

// A number with one decimal ("f1"): 0.8 -> "0.8", 2 -> "2.0".
std::string fixed1(double value);

}  // namespace game
