/*
 * Keeps the settings widgets, their number texts and the stored preferences in step. Start loads
 * the touch widgets from the preferences and then attaches the handlers that store each change.
 * Update reads the sliders every frame, so the numbers are right whoever moved them.
 * RestoreDefaults wipes the preferences and loads the touch widgets again.
 */
#include "flow/SettingsPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "flow/GameManager.h"
#include "input/TouchSettings.h"

namespace game {

namespace {

// The value a volume has when its preference is missing.
constexpr float kDefaultVolume = 0.5f;

// Called every frame, so the text is assigned only when it differs.
void setText(const engine::Ref<engine::ui::Text>& t, const std::string& s) {
    if (engine::ui::Text* text = t.get(); text && text->text != s) text->text = s;
}

}  // namespace

std::string SettingsPanel::percent(float value, int whole) {
    // Only NaN differs from itself; it is shown as 0, because clamp would let it through to the
    // rounding.
    if (!(value == value)) value = 0.0f;
    return std::to_string(static_cast<int>(std::lround(std::clamp(value, 0.0f, 1.0f) * float(whole))));
}

void SettingsPanel::Start() {
    showTouchSettings();
    // The handler keeps the key as a pointer, not a copy, so the key must outlive the listener.
    auto store = [this](const char* key) {
        return [this, key](float v) { StoreTouchSetting(world().prefs(), key, v); };
    };
    auto storeToggle = [this](const char* key) {
        return [this, key](bool on) { StoreTouchSetting(world().prefs(), key, on ? 1.0f : 0.0f); };
    };
    if (auto* s = stickSize.get()) s->onValueChanged.addListener(store(TouchSettings::kSizeKey));
    if (auto* s = stickOpacity.get()) s->onValueChanged.addListener(store(TouchSettings::kOpacityKey));
    if (auto* t = leftHanded.get()) t->onValueChanged.addListener(storeToggle(TouchSettings::kLeftHandedKey));
    if (auto* t = floating.get()) t->onValueChanged.addListener(storeToggle(TouchSettings::kFloatingKey));
    if (auto* b = btDefaults.get()) b->onClick.addListener([this] { RestoreDefaults(); });
}

// Set without notifying: otherwise each handler would store the value just read, and after
// RestoreDefaults that would fill the wiped preferences again.
void SettingsPanel::showTouchSettings() {
    const TouchSettings s = TouchSettings::read(world().prefs());
    if (auto* w = stickSize.get()) w->setValueWithoutNotify(s.size);
    if (auto* w = stickOpacity.get()) w->setValueWithoutNotify(s.opacity);
    if (auto* w = leftHanded.get()) w->setIsOnWithoutNotify(s.leftHanded);
    if (auto* w = floating.get()) w->setIsOnWithoutNotify(s.floating);
}

// The size factor is halved and scaled by 200 because percent clamps its fraction to 1: a factor
// of 1.5 becomes 0.75 and shows 150%, and the display reaches 200%.
void SettingsPanel::Update() {
    for (int i = 0; i < 3; ++i)
        if (const auto* s = volumes[i].get()) setText(volumeTexts[i], percent(s->value()));
    // The stick's size against the authored one, and its ring's opacity.
    if (const auto* s = stickSize.get())
        setText(stickSizeText, percent(TouchSettings{.size = s->value()}.sizeFactor() / 2.0f, 200) + "%");
    if (const auto* s = stickOpacity.get())
        setText(stickOpacityText, percent(TouchSettings{.opacity = s->value()}.ringAlpha()) + "%");
}

void SettingsPanel::RestoreDefaults() {
    // The sliders' own handlers set the sources' volumes (and store them); the
    // deletion after them leaves the preferences as the D key leaves them.
    for (const auto& v : volumes)
        if (auto* s = v.get()) s->setValue(kDefaultVolume);
    if (GameManager* gm = GameManager::Instance.get()) gm->DeletePreferences();
    else {
        // With no game manager the wipe is done here, and it removes every preference, not just
        // those on this panel.
        world().prefs().deleteAll();
        world().prefs().save();
    }
    showTouchSettings();
}

}  // namespace game
