/*
 * Turns a tap on a level or boss button into a stored level text and a switch from this panel to
 * the loading screen.
 */
#include "flow/冒险Panel.h"

#include "flow/GameManager.h"
#include "flow/LoadPanel.h"

namespace game {

void 冒险Panel::Start() {
    for (auto& ref : listButtonGo)
        if (engine::ui::Button* button = ref.get()) {
            // Copied into the listener, as this local is gone by the time of a tap.
            const std::string level = button->gameObject().name();
            button->onClick.addListener([this, level] { OnButtonClick(level); });
        }
    if (engine::ui::Button* boss = btBoss.get()) boss->onClick.addListener([this] { OnButtonBoss(); });
}

void 冒险Panel::OnButtonClick(const std::string& tempLevel) {
    // Stored before StartCo, so loading starts with the new choice in place.
    if (GameManager* gm = GameManager::Instance.get()) gm->currentEnemyLevel = tempLevel;
    if (auto* p = loadPanel.get()) p->setActive(true);
    gameObject().setActive(false);
    if (auto* bar = bottomButtonGo.get()) bar->setActive(false);
    if (auto* p = loadPanel.get())
        if (auto* screen = p->getComponent<LoadPanel>()) screen->StartCo();
}

void 冒险Panel::OnButtonBoss() { OnButtonClick("100"); }

}  // namespace game
