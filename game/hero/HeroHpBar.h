#pragma once
// The hero's hit points in the battle HUD, beside the level: a bar and its
// "current/maximum" numbers, read from the hero record every frame. Below a
// quarter of the maximum the bar pulses and the screen's edge glows red.
//
// Lifetime: on the battle HUD's level panel of the persistent canvas; it
// shows only while that panel does (in battle).

#include <string>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/ui/Graphic.h"

namespace game {

class HeroHpBar : public engine::Component {
public:
    // Pulses per second of the warning.
    static constexpr float kPulseRate = 1.6f;

    // ---- authored
    engine::Ref<engine::ui::Image> fill;         // filled horizontally
    engine::Ref<engine::ui::Text> numbers;       // "current/maximum"
    engine::Ref<engine::ui::Image> edgeWarning;  // the red screen edge, see-through otherwise
    glm::vec4 fillColor{0.85f, 0.16f, 0.12f, 1.0f};
    glm::vec4 pulseColor{1.0f, 0.62f, 0.45f, 1.0f};  // the bright end of the pulse

    void Update() override;

    // Below a quarter of the maximum (0 included); never for a maximum of 0 or less.
    static bool IsLow(int current, int maximum);
    // "current/maximum", as the bar shows them.
    static std::string Numbers(int current, int maximum);
    // The bar's fill: current / maximum within 0..1 (0 for a maximum of 0 or less).
    static float Share(int current, int maximum);

private:
    int shownCurrent_ = 0;
    int shownMaximum_ = 0;
    bool shownOnce_ = false;
    float pulse_ = 0.0f;  // seconds of warning so far
};

}  // namespace game
