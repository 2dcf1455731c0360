/*
 * Turns pointer events and direct calls into state changes of buttons, toggles and sliders, and
 * tells listeners about them. Pointer input is checked against isInteractable, while the value
 * setters skip that check, so code can still move a disabled widget. Slider changes made here run
 * through set, which clamps, redraws and then notifies; a pointer reaches it by way of a position
 * normalised to 0..1. Fill and handle are placed by anchors derived afresh from the value.
 */
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

// ---------------------------------------------------------------- Selectable

bool Selectable::isInteractable() const {
    return interactable && isActiveAndEnabled() && groupStateOf(gameObject()).interactable;
}

void Selectable::OnPointerDown(PointerEventData&) { pressed_ = isInteractable(); }

void Selectable::OnPointerUp(PointerEventData&) { pressed_ = false; }

// ---------------------------------------------------------------- Button

void Button::OnPointerClick(PointerEventData&) { press(); }

void Button::press() {
    if (isInteractable()) onClick.invoke();
}

// ---------------------------------------------------------------- Toggle

void Toggle::setIsOn(bool on) { set(on, true); }

void Toggle::setIsOnWithoutNotify(bool on) { set(on, false); }

void Toggle::set(bool on, bool notify) {
    // Done before the equality test, so a call with the unchanged value still brings the graphic
    // into line with it.
    if (Graphic* g = graphic.get()) g->setEnabled(on);
    if (on == isOn_) return;
    // Stored before the event fires: a listener that sets the same value again returns early
    // instead of looping.
    isOn_ = on;
    if (notify) onValueChanged.invoke(on);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (isInteractable()) setIsOn(!isOn_);
}

// ---------------------------------------------------------------- Slider

float Slider::clampValue(float v) const {
    // std::clamp needs lo <= hi, and the two bounds may be crossed, for instance between a
    // setMinValue and the setMaxValue that follows.
    const float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    return wholeNumbers_ ? std::round(v) : v;
}

void Slider::set(float v, bool notify) {
    // NaN equals nothing, so it would pass the equality test below and be stored.
    if (std::isnan(v)) return;
    v = clampValue(v);
    if (v == value_) {
        // The value may be the same while the range around it has moved, which shifts its
        // normalised position.
        updateVisuals();
        return;
    }
    value_ = v;
    updateVisuals();
    if (notify) onValueChanged.invoke(value_);
}

void Slider::setValue(float v) { set(v, true); }

void Slider::setValueWithoutNotify(float v) { set(v, false); }

void Slider::setMinValue(float v) {
    if (std::isnan(v)) return;
    min_ = v;
    set(value_, true);
}

void Slider::setMaxValue(float v) {
    if (std::isnan(v)) return;
    max_ = v;
    set(value_, true);
}

void Slider::setWholeNumbers(bool on) {
    wholeNumbers_ = on;
    set(value_, true);
}

float Slider::normalizedValue() const {
    if (max_ == min_) return 0.0f;
    // Crossed bounds work too: min 10, max 0 and value 7 give -3 / -10 = 0.3.
    return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float n) {
    if (std::isnan(n)) return;
    setValue(min_ + (max_ - min_) * std::clamp(n, 0.0f, 1.0f));
}

void Slider::updateVisuals() {
    const float n = normalizedValue();
    const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    if (RectTransform* f = fillRect.get()) {
        glm::vec2 lo(0.0f), hi(1.0f);
        const int axis = horizontal ? 0 : 1;
        // With n = 0.25 a reversed fill spans 0.75..1 of its parent, a plain one 0..0.25.
        if (reversed) lo[axis] = 1.0f - n;
        else hi[axis] = n;
        f->setAnchors(lo, hi);
    }
    if (RectTransform* h = handleRect.get()) {
        glm::vec2 lo(0.0f), hi(1.0f);
        const int axis = horizontal ? 0 : 1;
        // Both anchors meet at one point on the sliding axis; across it the handle stays stretched
        // over 0..1.
        lo[axis] = hi[axis] = reversed ? 1.0f - n : n;
        h->setAnchors(lo, hi);
    }
}

void Slider::setFromPointer(glm::vec2 screenPoint) {
    // The area the value spans: the fill's parent if there is one, else the slider itself.
    RectTransform* area = nullptr;
    if (RectTransform* f = fillRect.get()) area = f->parentRect();
    if (!area) area = &rectOf(gameObject());
    const Rect r = area->screenRect();
    const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const float span = horizontal ? r.width : r.height;
    // Written as a negation so that a NaN span is turned away along with zero and negative ones.
    if (!(span > 0.0f)) return;
    float n = horizontal ? (screenPoint.x - r.x) / span : (screenPoint.y - r.y) / span;
    if (reversed) n = 1.0f - n;
    setNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (isInteractable()) setFromPointer(data.position);
}

void Slider::OnInitializePotentialDrag(PointerEventData& data) { data.useDragThreshold = false; }

void Slider::OnDrag(PointerEventData& data) {
    if (isInteractable()) setFromPointer(data.position);
}

}  // namespace engine::ui
