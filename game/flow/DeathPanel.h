#pragma once
// The word that the hero is down: while the game manager's death flag is set
// the screen dims and a panel says "你倒下了", names what dealt the last blow
// and offers 回城, the return button's own return (which revives the hero).
// Input stays stopped meanwhile, as the death flag already makes it; the dim
// takes no taps, so the HUD's return button and potion bar work as before.
//
// Lifetime: on the persistent canvas's root; the panel itself sits in the
// battle HUD, so it never shows outside a battle.

#include <functional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "hero/HeroBlows.h"

namespace game {

class Button回城;

class DeathPanel : public engine::Component {
public:
    static constexpr const char* kTitle = "你倒下了";
    static constexpr const char* kUnknownCause = "伤势过重";

    // ---- authored
    engine::Ref<engine::GameObject> panel;  // the dim and the panel; hidden
    engine::Ref<engine::ui::Text> textCause;
    engine::Ref<engine::ui::Button> btHome;
    engine::Ref<Button回城> returnButton;
    // The shown name of an enemy template ("GoblinStar2" → "哥布林").
    std::function<std::string(std::string_view)> shownName;

    void Start() override;
    // Shows the panel when the hero is down, hides it (and forgets the blow) once it stands again.
    void Update() override;

    // "最后一击：哥布林 ★★（伤害 12）", or the unknown cause when no killing blow was noted.
    std::string Cause(const HeroBlows& blows) const;
};

}  // namespace game
