/*
 * Gates the move to the home scene behind the privacy toggle. Awake registers the hiding method
 * under a text name and the click handler passes that name to the delayed call, so the two texts
 * must match.
 */
#include "flow/ButtonGame登录.h"

#include "engine/World.h"

namespace game {

void ButtonGame登录::Awake() {
    registerOperation("Hide隐私政策", [this] { Hide隐私政策(); });
}

void ButtonGame登录::Start() {
    bt登录 = gameObject().getComponent<engine::ui::Button>();
    audioUI = gameObject().getComponent<engine::AudioSource>();
    if (engine::ui::Button* b = bt登录.get()) b->onClick.addListener([this] { OnClick登录(); });
}

void ButtonGame登录::OnClick登录() {
    engine::ui::Toggle* toggle = toggle隐私政策.get();
    // A missing toggle counts as not ticked, and the player stays on the start screen.
    if (toggle && toggle->isOn()) {
        // A reminder left from an earlier refused click goes away at once.
        Hide隐私政策();
        play(clipChose);
        world().loadScene(kHomeScene);
    } else {
        if (engine::GameObject* panel = 隐私政策提示Panel.get()) panel->setActive(true);
        invoke("Hide隐私政策", kReminderSeconds);
        play(clipError);
    }
}

void ButtonGame登录::Hide隐私政策() {
    if (engine::GameObject* panel = 隐私政策提示Panel.get()) panel->setActive(false);
}

void ButtonGame登录::play(const std::shared_ptr<const engine::AudioClip>& clip) {
    engine::AudioSource* source = audioUI.get();
    if (!source) return;
    source->clip = clip;
    source->play();
}

}  // namespace game
