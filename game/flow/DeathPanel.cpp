/*
 * Each frame compares the death flag with the panel's own visibility and acts only when they
 * differ, so the cause is composed once per death and the blow forgotten once per revival.
 */
#include "flow/DeathPanel.h"

#include "engine/World.h"
#include "flow/Button回城.h"
#include "flow/GameManager.h"

namespace game {

void DeathPanel::Start() {
    if (auto* b = btHome.get())
        b->onClick.addListener([this] {
            if (Button回城* back = returnButton.get()) back->OnButton回城();
        });
}

void DeathPanel::Update() {
    engine::GameObject* p = panel.get();
    if (!p) return;
    const GameManager* gm = GameManager::Instance.get();
    const bool dead = gm && gm->isDeath;
    if (dead == p->activeSelf()) return;
    HeroBlows& blows = world().service<HeroBlows>();
    if (dead) {
        if (engine::ui::Text* t = textCause.get()) t->text = Cause(blows);
    } else {
        // Otherwise a later death without a noted blow would name this one's attacker.
        blows.forget();
    }
    p->setActive(dead);
}

std::string DeathPanel::Cause(const HeroBlows& blows) const {
    if (!blows.known) return kUnknownCause;
    const HeroBlows::Blow& b = blows.last;
    std::string name = shownName ? shownName(b.attacker) : std::string();
    // The template's own name stands in when there is no naming function or it returns nothing.
    if (name.empty()) name = b.attacker;
    std::string stars;
    for (int i = 0; i < b.star && i < 5; ++i) stars += "★";
    if (!stars.empty()) name += " " + stars;
    return "最后一击：" + name + "（伤害 " + std::to_string(b.damage) + "）";
}

}  // namespace game
