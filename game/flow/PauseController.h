#pragma once
// Pausing the battle: the HUD's pause button, and the application losing the
// focus or going to the background, stop the world's game time (enemies,
// routines, the shop's sales, every timer) and show the pause panel with 继续,
// the three volume sliders (they move the settings panel's, so the same
// preferences change the same way) and 回城 (the return button's own return).
// Without the focus, or in the background, the sound is muted too; the focus
// coming back unmutes it and, unless the panel is up, lets time run again.
// Outside a battle a focus loss only stops time; no panel shows.
//
// Lifetime: on the persistent canvas's root, which is always shown, so it
// hears the focus and background events in every scene. It runs while paused.

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Widgets.h"

namespace game {

class Button回城;

class PauseController : public engine::Component {
public:
    // ---- authored
    engine::Ref<engine::GameObject> pausePanel;   // full screen, above everything; hidden
    engine::Ref<engine::ui::Button> pauseButton;  // in the battle HUD
    engine::Ref<engine::ui::Button> btContinue;   // 继续
    engine::Ref<engine::ui::Button> btHome;       // 回城
    engine::Ref<Button回城> returnButton;         // the battle HUD's return button
    engine::Ref<engine::GameObject> battleHud;    // shown in battle only
    // The panel's sliders and the settings panel's, in the order music, battle, interface.
    engine::Ref<engine::ui::Slider> sliders[3];
    engine::Ref<engine::ui::Slider> settingsSliders[3];

    void Awake() override;
    void Start() override;
    // The P key toggles the panel in battle; the pause button hides while the hero is down.
    void Update() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;

    // Shows the panel and stops game time (in battle, with the hero standing).
    void Open();
    // Hides the panel; time runs again once the application has the focus.
    void Continue();
    // Hides the panel, lets time run and returns to town as the return button does.
    void ReturnHome();
    bool isOpen() const;

private:
    bool canOpen() const;
    void apply();

    bool unfocused_ = false;
    bool background_ = false;
};

}  // namespace game
