/*
 * Restores a dead hero, requests the home scene and swaps the battle controls for the home panels,
 * all in one handler that the death panel's button calls as well.
 */
#include "flow/Button回城.h"

#include "audio/AudioManager.h"
#include "data/DataManager.h"
#include "engine/World.h"
#include "flow/GameManager.h"

namespace game {

void Button回城::Start() {
    bt回城 = gameObject().getComponent<engine::ui::Button>();
    if (auto* b = bt回城.get()) b->onClick.addListener([this] { OnButton回城(); });
}

void Button回城::OnButton回城() {
    GameManager* gm = GameManager::Instance.get();
    // A living hero goes home with the health it has.
    if (gm && gm->isDeath) {
        if (DataManager* dm = DataManager::Instance.get()) {
            // With an empty player list at() throws instead of reading past the end.
            auto& hero = dm->listDataPlayer.at(0);
            hero->SetCurrentHp(hero->MaxHp());
        }
        // Cleared even without a DataManager, so the death flag does not follow the player home.
        gm->isDeath = false;
    }
    world().loadScene(kHomeScene);
    gameObject().setActive(false);
    for (auto* ref : {&一键入库Go, &shopPanel, &imageHead, &bottomButtonPanle})
        if (auto* o = ref->get()) o->setActive(true);
    for (auto* ref : {&actionPanel, &joystickPanel, &playerInfoPlayer, &rawImage})
        if (auto* o = ref->get()) o->setActive(false);
    if (AudioManager* audio = AudioManager::Instance.get()) audio->BgHome();
}

}  // namespace game
