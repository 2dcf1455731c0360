/*
 * Writes the hero record's values into the panel's texts, once at start and again whenever other
 * code calls RefreshUI.
 */
#include "hero/EquipAttribute.h"

#include <cstdio>
#include <string>

#include "data/DataManager.h"
#include "flow/GameManager.h"

namespace game {

std::string fixed1(double value) {
    // snprintf cuts a longer result to 63 characters instead of writing past the buffer.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", value);
    return buf;
}

void EquipAttribute::Start() {
    // Registering lets code that holds only the game manager, such as the hero's level-up, refresh
    // this panel.
    if (GameManager* gm = GameManager::Instance.get()) gm->RegisterEquipAttribute(this);
    RefreshUI();
}

void EquipAttribute::RefreshUI() {
    DataManager* dm = DataManager::Instance.get();
    const DataPlayer* hero = dm ? dm->Hero() : nullptr;
    // With no hero record the texts keep what they showed before.
    if (!hero) return;
    auto set = [](const engine::Ref<engine::ui::Text>& ref, const std::string& s) {
        if (engine::ui::Text* t = ref.get()) t->text = s;
    };
    set(textHpBase, std::to_string(hero->BaseHp()));
    set(textAtBase, std::to_string(hero->BaseAttack()));
    set(textDfBase, std::to_string(hero->BaseDefence()));
    set(textHpMax, std::to_string(hero->MaxHp()));
    set(textAtCurrent, std::to_string(hero->CurrentAttack()));
    set(textDfCurrent, std::to_string(hero->CurrentDefence()));
    set(text暴击, std::to_string(hero->CriticalChance()));
    set(text攻速, fixed1(hero->AttackSpeed()));
    set(text攻击范围, fixed1(hero->AttackDistance()));
}

}  // namespace game
