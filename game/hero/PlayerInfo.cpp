/*
 * Copies the hero record's level and experience to the HUD, once in Start and again on each
 * RefreshUI call.
 */
#include "hero/PlayerInfo.h"

#include <string>

#include "data/DataManager.h"
#include "flow/GameManager.h"

namespace game {

void PlayerInfo::Start() {
    if (GameManager* gm = GameManager::Instance.get()) gm->RegisterPlayerInfo(this);
    RefreshUI();
}

void PlayerInfo::RefreshUI() {
    DataManager* dm = DataManager::Instance.get();
    const DataPlayer* hero = dm ? dm->Hero() : nullptr;
    if (!hero) return;
    if (engine::ui::Text* t = textLevel.get()) t->text = "Level:" + std::to_string(hero->Level());
    // The casts keep the fraction: 30 of 120 fills 0.25.
    if (engine::ui::Image* bar = expBar.get())
        bar->setFillAmount(static_cast<float>(hero->CurrentExp()) / static_cast<float>(hero->UpgradeNeedExp()));
}

}  // namespace game
