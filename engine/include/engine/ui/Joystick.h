#pragma once
// An on-screen joystick at a fixed place. A finger (or the mouse) that goes
// down inside its rectangle owns it until released; while owned, the pointer's
// offset from the rectangle's centre gives the two axes, each in -1..1 and
// together inside the unit circle; on release both snap back to exactly 0.
// Other fingers are ignored while it is owned, so they can tap elsewhere.
// With no pointer on it, the arrow keys drive it (keyboardInput).

#include <glm/glm.hpp>
#include <optional>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/EventSystem.h"

namespace engine::ui {

class RectTransform;

enum class AxisOptions { Both, Horizontal, Vertical };

class Joystick : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IInitializePotentialDragHandler,
                 public IDragHandler {
public:
    // Distance for a full deflection, as a fraction of the rectangle's half size.
    float handleRange = 1.0f;
    // Deflections below this length (0..1) read as 0.
    float deadZone = 0.0f;
    AxisOptions axisOptions = AxisOptions::Both;
    bool keyboardInput = true;
    // The knob, moved with the deflection (anchored position), if set.
    Ref<RectTransform> handle;

    // Readings of this moment; exactly 0 at rest.
    float horizontal() const { return direction().x; }
    float vertical() const { return direction().y; }
    glm::vec2 direction() const;
    // The pointer that owns the stick, if any.
    std::optional<int> owner() const;

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

private:
    void follow(glm::vec2 screenPoint);
    void reset() const;
    glm::vec2 keyboard() const;

    mutable std::optional<int> owner_;
    mutable glm::vec2 input_{0.0f};
};

}  // namespace engine::ui
