/*
 * Derives the pause state from three facts: whether the panel is active, and the two flags for
 * lost focus and background. The buttons, the P key and the application events each change one of
 * them and end in apply(), which works out game time and mute afresh, so no caller has to know why
 * time was stopped before.
 */
#include "flow/PauseController.h"

#include "engine/World.h"
#include "flow/Button回城.h"
#include "flow/GameManager.h"

namespace game {

// Update has to keep running while the panel stops time, or P could open the panel but not close
// it.
void PauseController::Awake() { setRunsWhilePaused(true); }

void PauseController::Start() {
    if (auto* b = pauseButton.get()) b->onClick.addListener([this] { Open(); });
    if (auto* b = btContinue.get()) b->onClick.addListener([this] { Continue(); });
    if (auto* b = btHome.get()) b->onClick.addListener([this] { ReturnHome(); });
    for (int i = 0; i < 3; ++i)
        if (auto* s = sliders[i].get())
            s->onValueChanged.addListener([this, i](float v) {
                // The settings slider's own handler stores the preference and sets the volume.
                if (auto* target = settingsSliders[i].get()) target->setValue(v);
            });
}

void PauseController::Update() {
    const GameManager* gm = GameManager::Instance.get();
    const bool dead = gm && gm->isDeath;
    // An active state equal to `dead` is the wrong one, so setActive is called only on a change.
    if (auto* b = pauseButton.get())
        if (b->gameObject().activeSelf() == dead) b->gameObject().setActive(!dead);
    if (world().input().keyDown(engine::Key::P)) {
        if (isOpen()) Continue();
        else Open();
    }
}

bool PauseController::canOpen() const {
    const engine::GameObject* hud = battleHud.get();
    const GameManager* gm = GameManager::Instance.get();
    return pausePanel.get() && hud && hud->activeInHierarchy() && !(gm && gm->isDeath);
}

bool PauseController::isOpen() const {
    const engine::GameObject* panel = pausePanel.get();
    return panel && panel->activeSelf();
}

void PauseController::Open() {
    if (!canOpen()) return;
    // Copied without notifying, since the listeners from Start would write the values straight
    // back to the settings sliders.
    for (int i = 0; i < 3; ++i)
        if (auto* s = sliders[i].get())
            if (auto* from = settingsSliders[i].get()) s->setValueWithoutNotify(from->value());
    pausePanel->setActive(true);
    apply();
}

void PauseController::Continue() {
    if (engine::GameObject* panel = pausePanel.get()) panel->setActive(false);
    apply();
}

void PauseController::ReturnHome() {
    Continue();
    if (Button回城* back = returnButton.get()) back->OnButton回城();
}

void PauseController::OnApplicationFocus(bool focused) {
    unfocused_ = !focused;
    // Open does nothing outside a battle, so apply() still has to follow to stop time.
    if (!focused) Open();
    apply();
}

void PauseController::OnApplicationPause(bool paused) {
    background_ = paused;
    if (paused) Open();
    apply();
}

void PauseController::apply() {
    world().setGameTimePaused(isOpen() || unfocused_ || background_);
    world().setAudioMuted(unfocused_ || background_);
}

}  // namespace game
