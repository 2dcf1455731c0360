#pragma once
// The player's touch settings, kept in the preferences beside the volumes (a
// missing key reads as its default, so a fresh install and one after the D
// key look the same): the joystick's size and opacity, the left-handed layout
// and the floating joystick. TouchLayout applies them to the battle HUD every
// frame; FloatingStick is the half of the screen that catches the thumb.

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"

namespace game {

struct TouchSettings {
    // Preference keys; values are floats like every preference (toggles 0 or 1).
    static constexpr const char* kSizeKey = "摇杆大小";
    static constexpr const char* kOpacityKey = "摇杆透明度";
    static constexpr const char* kLeftHandedKey = "左手模式";
    static constexpr const char* kFloatingKey = "浮动摇杆";
    // Slider positions 0..1 that give the authored size and the ring's authored alpha (0.75).
    static constexpr float kDefaultSize = 0.5f;
    static constexpr float kDefaultOpacity = 0.6875f;

    float size = kDefaultSize;
    float opacity = kDefaultOpacity;
    bool leftHanded = false;
    bool floating = false;

    static TouchSettings read(const engine::Prefs& prefs);
    // The joystick's size as a factor of the authored one (0.6 to 1.4).
    float sizeFactor() const;
    // The ring's alpha (0.2 to 1); the knob is a little more solid.
    float ringAlpha() const;
    float knobAlpha() const;
};

// Writes one setting and stores the preferences at once, as the volume sliders do.
void StoreTouchSetting(engine::Prefs& prefs, const char* key, float value);

// The battle HUD's corner zones follow the settings: the joystick sits bottom
// left (bottom right when left-handed) at its size and opacity, the return
// button in the opposite corner, and the floating zone is shown only when the
// floating joystick is on and the HUD shows.
class TouchLayout : public engine::Component {
public:
    // ---- authored
    engine::Ref<engine::ui::Joystick> joystick;
    engine::Ref<engine::ui::Graphic> ring, knob;          // the joystick's images
    engine::Ref<engine::ui::RectTransform> returnButton;  // the HUD's 回城
    engine::Ref<engine::GameObject> hud;                  // "Game森林"
    engine::Ref<engine::GameObject> floatZone;            // the FloatingStick's object
    glm::vec2 stickSize{320.0f};                          // authored size and corner gap
    glm::vec2 stickGap{80.0f};
    glm::vec2 returnAt{-150.0f, 260.0f};  // the return button's centre from the bottom-right corner

    void Update() override;
    // Applies the settings now (Update does it every frame).
    void apply(const TouchSettings& s);
    // Where the joystick rests: its anchored position for the current settings.
    glm::vec2 homePosition() const { return home_; }
    bool leftHanded() const { return leftHanded_; }

private:
    glm::vec2 home_{0.0f};
    bool leftHanded_ = false;
};

// Half of the screen under the HUD (the left half, or the right one when
// left-handed): a finger landing there that no other element takes moves the
// joystick's centre under it and owns the stick until it lifts, when the
// stick goes back to its corner.
class FloatingStick : public engine::Component,
                      public engine::ui::IPointerDownHandler,
                      public engine::ui::IPointerUpHandler,
                      public engine::ui::IInitializePotentialDragHandler,
                      public engine::ui::IDragHandler {
public:
    engine::Ref<TouchLayout> layout;  // authored

    void OnPointerDown(engine::ui::PointerEventData& data) override;
    void OnPointerUp(engine::ui::PointerEventData& data) override;
    void OnInitializePotentialDrag(engine::ui::PointerEventData& data) override;
    void OnDrag(engine::ui::PointerEventData& data) override;

private:
    bool holding_ = false;
};

}  // namespace game
