#pragma once
// Interactive widgets: Button, Toggle and Slider, on a common Selectable base
// (an interactable flag and a pressed state). They react to the pointer
// through the event system and tell the game through their events.

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Event.h"
#include "engine/ui/EventSystem.h"

namespace engine::ui {

class Graphic;
class RectTransform;

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // the graphic that shows the widget (for the renderer)

    // Interactable here and in every canvas group above, and active.
    bool isInteractable() const;
    // Held down by a pointer that pressed it.
    bool pressed() const { return pressed_; }

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

private:
    bool pressed_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;

    void OnPointerClick(PointerEventData& data) override;
    // Runs the click as if tapped (does nothing when not interactable).
    void press();
};

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Event<bool> onValueChanged;
    Ref<Graphic> graphic;  // the check mark: enabled while on

    bool isOn() const { return isOn_; }
    // Sets the state; fires onValueChanged when it changes.
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);

    void OnPointerClick(PointerEventData& data) override;

private:
    void set(bool on, bool notify);
    bool isOn_ = false;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
public:
    Event<float> onValueChanged;
    // Stretched to the value along the slider's axis (anchors), if set.
    Ref<RectTransform> fillRect;
    // Moved to the value along the axis (anchors), if set.
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    // Changing the range clamps the value again (and notifies if that moves it).
    void setMinValue(float v);
    void setMaxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void setWholeNumbers(bool on);

    float value() const { return value_; }
    // Clamps to the range (rounds for whole numbers; a NaN is ignored) and fires
    // onValueChanged with the new value when the value changes.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    // Value as a fraction of the range, 0..1.
    float normalizedValue() const;
    void setNormalizedValue(float n);

    void OnPointerDown(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

    // Puts the fill and handle rectangles where the value says.
    void updateVisuals();

private:
    void set(float v, bool notify);
    float clampValue(float v) const;
    void setFromPointer(glm::vec2 screenPoint);

    float min_ = 0.0f;
    float max_ = 1.0f;
    float value_ = 0.0f;
    bool wholeNumbers_ = false;
};

}  // namespace engine::ui
