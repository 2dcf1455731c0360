/*
 * StartCo runs two routines in sequence: ProgressBar fills the slider for show, and only when it
 * passes 90% does LoadScene begin the real load. LoadScene then drives the same slider from the
 * load's progress and waits for a press. That press lets the scene activate, swaps the panels over
 * and resets the slider for the next run.
 */
#include "flow/LoadPanel.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "audio/AudioManager.h"

namespace game {
namespace {

// Progress × 100 as a decimal number with up to 7 significant digits and no
// trailing zeros, then "%".
std::string percentText(float progress) {
    // A progress of 0.125 prints as "12.5%".
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", double(progress * 100.0f));
    return std::string(buf) + "%";
}

}  // namespace

void LoadPanel::StartCo() { startRoutine(ProgressBar(), "ProgressBar"); }

engine::Routine LoadPanel::ProgressBar() {
    for (;;) {
        engine::ui::Slider* slider = loadSlider.get();
        if (!slider) co_return;
        if (slider->value() > 0.9f) break;
        co_await engine::WaitSeconds{0.1f};
        // Fetched again because the slider may have been destroyed during the wait.
        slider = loadSlider.get();
        if (!slider) co_return;
        // One frame's time is added per wait, not the time waited: at 60 frames a second, filling
        // from 0 takes about 55 steps, over 5 s.
        slider->setValue(slider->value() + world().deltaTime());
        if (auto* text = loadText.get()) text->text = std::to_string(static_cast<int>(slider->value() * 100.0f)) + "%";
    }
    startRoutine(LoadScene(), "LoadScene");
}

engine::Routine LoadPanel::LoadScene() {
    load_ = world().loadSceneAsync(kBattleScene);
    // Without this the battle scene could take over as soon as it is ready, before the player
    // taps.
    load_->allowSceneActivation = false;
    while (!load_->isDone) {
        const float progress = load_->progress;
        if (auto* s = loadSlider.get()) s->setValue(progress);
        if (auto* t = loadText.get()) t->text = percentText(progress);
        if (progress >= 0.9f) {
            // This overwrites the progress set above within the same frame, so the bar looks full
            // while it waits.
            if (auto* s = loadSlider.get()) s->setValue(1.0f);
            if (auto* t = loadText.get()) t->text = kLoadReadyText;
            if (world().input().pointerDown) {
                load_->allowSceneActivation = true;
                for (auto* ref : {&actionPanel, &joystickPanel, &playerInfoPlayer, &rawImage, &回城Panel})
                    if (auto* o = ref->get()) o->setActive(true);
                // Hiding the screen ends this routine once it next waits; the
                // steps below still run now.
                gameObject().setActive(false);
                for (auto* ref : {&imageHead, &一键入库Go})
                    if (auto* o = ref->get()) o->setActive(false);
                // ProgressBar leaves its loop at once when the slider is above 0.9, so without
                // this reset the next loading screen would skip the show fill.
                if (auto* s = loadSlider.get()) s->setValue(0.0f);
                if (AudioManager* audio = AudioManager::Instance.get()) audio->BgAttack();
                co_return;
            }
        }
        co_await engine::NextFrame{};
    }
}

}  // namespace game
