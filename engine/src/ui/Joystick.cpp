/*
 * Turns the drag of one pointer, or the arrow keys while no pointer holds the stick, into a vector
 * no longer than 1. The pointer handlers claim the stick for a pointer id, follow it and let go on
 * its release. direction() also drops an owner that is no longer held, so even the const readers
 * can reset the state and recentre the handle.
 */
#include "engine/ui/Joystick.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

glm::vec2 Joystick::direction() const {
    if (!isActiveAndEnabled()) {
        reset();
        return glm::vec2(0.0f);
    }
    // The owning finger may have been lifted while the stick was hidden (no release reached it).
    if (owner_ && !world().service<EventSystem>().pointerHeld(*owner_)) reset();
    if (owner_) return input_;
    return keyboardInput ? keyboard() : glm::vec2(0.0f);
}

std::optional<int> Joystick::owner() const {
    // Called only for its side effect of dropping a stale owner.
    direction();
    return owner_;
}

glm::vec2 Joystick::keyboard() const {
    const InputState& in = world().input();
    glm::vec2 v(0.0f);
    if (in.keyHeld(Key::Left)) v.x -= 1.0f;
    if (in.keyHeld(Key::Right)) v.x += 1.0f;
    if (in.keyHeld(Key::Down)) v.y -= 1.0f;
    if (in.keyHeld(Key::Up)) v.y += 1.0f;
    if (axisOptions == AxisOptions::Horizontal) v.y = 0.0f;
    if (axisOptions == AxisOptions::Vertical) v.x = 0.0f;
    const float len = glm::length(v);
    // Right and Up together give (1, 1), which is cut to about (0.71, 0.71) so that diagonals are
    // not faster.
    return len > 1.0f ? v / len : v;
}

void Joystick::reset() const {
    owner_.reset();
    input_ = glm::vec2(0.0f);
    if (RectTransform* h = handle.get()) h->setAnchoredPosition(glm::vec2(0.0f));
}

void Joystick::follow(glm::vec2 screenPoint) {
    const RectTransform& r = rectOf(gameObject());
    const Rect sr = r.screenRect();
    // With a handleRange of 1, a stick 200 pixels wide has a radius of 100, so a finger 50 pixels
    // right of the centre gives 0.5.
    const glm::vec2 radius = sr.size() * 0.5f * std::max(handleRange, 1e-6f);
    if (!(radius.x > 0.0f && radius.y > 0.0f)) return;
    glm::vec2 v = (screenPoint - sr.center()) / radius;
    if (axisOptions == AxisOptions::Horizontal) v.y = 0.0f;
    if (axisOptions == AxisOptions::Vertical) v.x = 0.0f;
    const float len = glm::length(v);
    if (len > 1.0f) v /= len;
    if (len < deadZone) v = glm::vec2(0.0f);
    input_ = v;
    if (RectTransform* h = handle.get()) h->setAnchoredPosition(v * r.size() * 0.5f * handleRange);
}

void Joystick::OnPointerDown(PointerEventData& data) {
    direction();         // drops a stale owner
    if (owner_) return;  // another finger holds the stick
    owner_ = data.pointerId;
    follow(data.position);
}

// EventSystem turns the threshold on again at each press, so it is cleared here each time.
void Joystick::OnInitializePotentialDrag(PointerEventData& data) { data.useDragThreshold = false; }

void Joystick::OnDrag(PointerEventData& data) {
    if (owner_ && *owner_ == data.pointerId) follow(data.position);
}

void Joystick::OnPointerUp(PointerEventData& data) {
    if (owner_ && *owner_ == data.pointerId) reset();
}

}  // namespace engine::ui
