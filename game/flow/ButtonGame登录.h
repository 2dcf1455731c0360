#pragma once
// The start screen's enter-game button: lets the player into the home scene
// only with the privacy-policy toggle ticked; otherwise shows the reminder
// for 3 s. Its sounds go through its own audio source.

#include <memory>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Widgets.h"

namespace game {

class ButtonGame登录 : public engine::Component {
public:
    // Authored with the scene.
    engine::Ref<engine::GameObject> 隐私政策提示Panel;
    engine::Ref<engine::ui::Toggle> toggle隐私政策;
    std::shared_ptr<const engine::AudioClip> clipChose;
    std::shared_ptr<const engine::AudioClip> clipError;
    // On this component's own object, found when the scene starts.
    engine::Ref<engine::ui::Button> bt登录;
    engine::Ref<engine::AudioSource> audioUI;

    static constexpr const char* kHomeScene = "GameHome";
    static constexpr float kReminderSeconds = 3.0f;

    void Awake() override;
    void Start() override;

    // The click handler: enters the home scene, or shows the reminder.
    void OnClick登录();
    // Hides the reminder; called by name through a delayed call.
    void Hide隐私政策();

private:
    void play(const std::shared_ptr<const engine::AudioClip>& clip);
};

}  // namespace game
