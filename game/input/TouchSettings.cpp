/*
 * Reads the touch preferences and lays out the battle HUD's controls from them. TouchLayout reads
 * them again every frame and rewrites a rect only where it differs, so a changed setting shows
 * without any notification. FloatingStick forwards a finger's events to the same joystick. The
 * stick's owner is the state they share: while there is one, the layout leaves the position alone.
 */
#include "input/TouchSettings.h"

#include <algorithm>

#include "engine/World.h"

namespace game {

using engine::ui::rectOf;

namespace {

float unit(const engine::Prefs& prefs, const char* key, float fallback) {
    const float v = prefs.getFloat(key, fallback);
    // NaN is the one value unequal to itself, and std::clamp would let it through.
    if (v != v) return fallback;  // a hand-edited file may hold anything
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

TouchSettings TouchSettings::read(const engine::Prefs& prefs) {
    TouchSettings s;
    s.size = unit(prefs, kSizeKey, kDefaultSize);
    s.opacity = unit(prefs, kOpacityKey, kDefaultOpacity);
    // Toggles are floats, so 0.5 is the cut: 1 reads as on, 0 or a missing key as off.
    s.leftHanded = prefs.getFloat(kLeftHandedKey, 0.0f) >= 0.5f;
    s.floating = prefs.getFloat(kFloatingKey, 0.0f) >= 0.5f;
    return s;
}

// The default 0.5 gives 0.6 + 0.4 = 1.0, the authored size.
float TouchSettings::sizeFactor() const { return 0.6f + 0.8f * size; }
float TouchSettings::ringAlpha() const { return 0.2f + 0.8f * opacity; }
// At the default opacity the ring has 0.75 and the knob 0.85; from opacity 0.875 up the knob is
// held at 1.
float TouchSettings::knobAlpha() const { return std::min(1.0f, ringAlpha() + 0.1f); }

void StoreTouchSetting(engine::Prefs& prefs, const char* key, float value) {
    prefs.setFloat(key, value);
    prefs.save();
}

void TouchLayout::Update() { apply(TouchSettings::read(world().prefs())); }

void TouchLayout::apply(const TouchSettings& s) {
    leftHanded_ = s.leftHanded;
    // Both corners measured from the bottom edge; x mirrors.
    const glm::vec2 side = s.leftHanded ? glm::vec2(1.0f, 0.0f) : glm::vec2(0.0f, 0.0f);
    const float mirror = s.leftHanded ? -1.0f : 1.0f;
    const glm::vec2 size = stickSize * s.sizeFactor();
    // The resting centre: gap plus half the size. A 320 stick with a gap of 80 rests at 80 + 160 =
    // 240 on both axes, with x at -240 when left-handed.
    home_ = {mirror * (stickGap.x + size.x * 0.5f), stickGap.y + size.y * 0.5f};
    if (engine::ui::Joystick* stick = joystick.get()) {
        engine::ui::RectTransform& r = rectOf(stick->gameObject());
        if (r.sizeDelta() != size) r.setSizeDelta(size);
        // A held stick stays where the thumb put it (a floating one) until it is let go.
        if (!stick->owner() && (r.anchorMin() != side || r.anchoredPosition() != home_)) {
            r.set(side, side, glm::vec2(0.5f), home_, size);
        }
        if (engine::ui::RectTransform* h = stick->handle.get()) {
            // Keeps the knob in proportion: 140 on a 320 stick, 196 on one of 448.
            const glm::vec2 knobSize = size * (140.0f / 320.0f);
            if (h->sizeDelta() != knobSize) h->setSizeDelta(knobSize);
        }
    }
    if (engine::ui::Graphic* g = ring.get()) g->color.w = s.ringAlpha();
    if (engine::ui::Graphic* g = knob.get()) g->color.w = s.knobAlpha();
    if (engine::ui::RectTransform* b = returnButton.get()) {
        const glm::vec2 corner = s.leftHanded ? glm::vec2(0.0f, 0.0f) : glm::vec2(1.0f, 0.0f);
        const glm::vec2 want{mirror * returnAt.x, returnAt.y};
        if (b->anchorMin() != corner || b->anchoredPosition() != want) {
            b->setAnchors(corner, corner);
            b->setAnchoredPosition(want);
        }
    }
    if (engine::GameObject* zone = floatZone.get()) {
        const engine::GameObject* h = hud.get();
        const bool show = s.floating && h && h->activeInHierarchy();
        engine::ui::RectTransform& r = rectOf(*zone);
        const glm::vec2 lo = s.leftHanded ? glm::vec2(0.5f, 0.0f) : glm::vec2(0.0f, 0.0f);
        const glm::vec2 hi = s.leftHanded ? glm::vec2(1.0f, 1.0f) : glm::vec2(0.5f, 1.0f);
        if (r.anchorMin() != lo || r.anchorMax() != hi) {
            r.setAnchors(lo, hi);
            // The anchors already span half of the parent, so a zero sizeDelta makes the zone
            // exactly that half.
            r.setSizeDelta(glm::vec2(0.0f));
            r.setAnchoredPosition(glm::vec2(0.0f));
        }
        if (zone->activeSelf() != show) zone->setActive(show);
    }
}

void FloatingStick::OnPointerDown(engine::ui::PointerEventData& data) {
    TouchLayout* l = layout.get();
    engine::ui::Joystick* stick = l ? l->joystick.get() : nullptr;
    if (!stick || !stick->isActiveAndEnabled() || stick->owner()) return;
    // Moved before the press is forwarded, so the stick takes the press with its centre already
    // under the finger.
    rectOf(stick->gameObject()).setScreenPosition(data.position);
    stick->OnPointerDown(data);
    // Set only if the stick accepted this pointer; drags and the release are forwarded on that
    // condition.
    holding_ = stick->owner() == data.pointerId;
}

void FloatingStick::OnInitializePotentialDrag(engine::ui::PointerEventData& data) { data.useDragThreshold = false; }

void FloatingStick::OnDrag(engine::ui::PointerEventData& data) {
    TouchLayout* l = layout.get();
    if (engine::ui::Joystick* stick = l ? l->joystick.get() : nullptr; stick && holding_) stick->OnDrag(data);
}

void FloatingStick::OnPointerUp(engine::ui::PointerEventData& data) {
    TouchLayout* l = layout.get();
    engine::ui::Joystick* stick = l ? l->joystick.get() : nullptr;
    if (!stick || !holding_) return;
    holding_ = false;
    // The release comes before the layout update, because apply does not reposition a stick that
    // has an owner.
    stick->OnPointerUp(data);
    l->Update();  // straight back to its corner
}

}  // namespace game
