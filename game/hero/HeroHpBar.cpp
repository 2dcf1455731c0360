#include "hero/HeroHpBar.h"

#include <algorithm>
#include <cmath>

#include "data/DataManager.h"
#include "engine/World.h"

namespace game {

bool HeroHpBar::IsLow(int current, int maximum) {
    if (maximum <= 0) return false;
    // In 64 bits: the record may hold any int.
    return static_cast<long long>(current) * 4 < static_cast<long long>(maximum);
}

std::string HeroHpBar::Numbers(int current, int maximum) {
    return std::to_string(current) + "/" + std::to_string(maximum);
}

float HeroHpBar::Share(int current, int maximum) {
    if (maximum <= 0) return 0.0f;
    return std::clamp(static_cast<float>(static_cast<double>(current) / static_cast<double>(maximum)), 0.0f, 1.0f);
}

void HeroHpBar::Update() {
    const DataManager* dm = DataManager::Instance.get();
    const DataPlayer* hero = dm ? dm->Hero() : nullptr;
    if (!hero) return;
    const int current = hero->CurrentHp(), maximum = hero->MaxHp();
    // The text only changes with the numbers, so a quiet frame builds no string.
    if (!shownOnce_ || current != shownCurrent_ || maximum != shownMaximum_) {
        shownOnce_ = true;
        shownCurrent_ = current;
        shownMaximum_ = maximum;
        if (engine::ui::Text* t = numbers.get()) {
            t->text = Numbers(current, maximum);
            // Long numbers (a save's extremes) get a smaller size to stay on the bar.
            const std::size_t n = t->text.size();
            t->fontSize = n <= 9 ? 26 : n <= 13 ? 20 : 14;
        }
        if (engine::ui::Image* f = fill.get()) f->setFillAmount(Share(current, maximum));
    }

    const bool low = IsLow(current, maximum);
    pulse_ = low ? pulse_ + world().deltaTime() : 0.0f;
    // 0..1 and back, kPulseRate times a second; starts at its bright end.
    const float wave = low ? 0.5f + 0.5f * std::cos(pulse_ * kPulseRate * 6.2831853f) : 0.0f;
    if (engine::ui::Image* f = fill.get()) f->color = low ? glm::mix(fillColor, pulseColor, wave) : fillColor;
    if (engine::ui::Image* edge = edgeWarning.get()) edge->color.w = low ? 0.35f + 0.35f * wave : 0.0f;
}

}  // namespace game
