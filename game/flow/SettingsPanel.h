#pragma once
// The home screen's settings panel beyond its three volume sliders: each
// slider's value as a number, 恢复默认音量 (the D key's effect, for phones
// without keys) and the touch settings (joystick size and opacity, the
// left-handed layout, the floating joystick), which it keeps in the
// preferences as they change.

#include <string>

#include "engine/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"

namespace game {

class SettingsPanel : public engine::Component {
public:
    // ---- authored
    engine::Ref<engine::ui::Slider> volumes[3];  // music, battle, interface (the audio manager's)
    engine::Ref<engine::ui::Text> volumeTexts[3];
    engine::Ref<engine::ui::Button> btDefaults;  // 恢复默认音量
    engine::Ref<engine::ui::Slider> stickSize, stickOpacity;
    engine::Ref<engine::ui::Text> stickSizeText, stickOpacityText;
    engine::Ref<engine::ui::Toggle> leftHanded, floating;

    // The touch widgets from the preferences, then the handlers that store their changes.
    void Start() override;
    // The numbers follow the sliders (also when the pause panel moves them).
    void Update() override;

    // The D key's effect, with the panel showing the defaults it leads to.
    void RestoreDefaults();

    // "50" for a volume of 0.5: a fraction 0..1 as a whole number of `whole` (per cent by default).
    static std::string percent(float value, int whole = 100);

private:
    void showTouchSettings();
};

}  // namespace game
