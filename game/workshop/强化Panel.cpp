/*
 * Runs the enhance workshop: each update prices the item in the slot and shows or hides the offer,
 * and a click charges that price and raises the item. The click uses the needMoney left by the
 * last update but checks the item, cap and gold again for itself. The level drives everything
 * else, as price and attribute are both worked out from it.
 */
#include "workshop/强化Panel.h"

#include <algorithm>
#include <string>

#include "audio/AudioManager.h"
#include "data/Saturating.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "inventory/InfoPanel.h"
#include "inventory/InventoryManager.h"
#include "workshop/Workshop.h"

namespace game {

// Computed from the level alone, so repeated calls do not add up: a level 6 Sword gets 30 whatever
// it had before.
int EnhancedAttribute(const DataItem& item, int level) {
    const std::string& type = item.Type();
    if (type == "Sword" || type == "Glove") return MulSaturating(level, 5);
    if (type == "Shield" || type == "Armor") return MulSaturating(level, 3);
    if (type == "Helmet" || type == "Boot") return MulSaturating(level, 25);
    return item.Attribute();
}

int LevelCap(const DataItem& item) { return MulSaturating(强化Panel::kLevelsPerStar, item.Star()); }

void 强化Panel::Start() {
    // The listener holds a handle instead of this, so a click after the panel is gone does
    // nothing.
    if (engine::ui::Button* b = bt强化.get())
        b->onClick.addListener([self = engine::Ref<强化Panel>(this)] {
            if (强化Panel* p = self.get()) p->OnButton强化();
        });
}

void 强化Panel::showOffer(bool on) {
    if (engine::ui::Text* t = textMoney.get()) t->gameObject().setActive(on);
    if (engine::ui::Button* b = bt强化.get()) b->gameObject().setActive(on);
}

void 强化Panel::Update() {
    timing += world().deltaTime();
    const DataItem* item = WorkshopItem(&DataManager::listData强化);
    // timing starts at 0, so the offer also stays hidden for the first second of the panel's life.
    if (timing < kPause || !item) {
        showOffer(false);
        return;
    }
    // Level 4 costs 10 gold, level 25 costs 25.
    needMoney = std::max(item->Level(), kMinPrice);
    判断是否可以强化(LevelCap(*item));
}

void 强化Panel::判断是否可以强化(int tempLevel) {
    const DataItem* item = WorkshopItem(&DataManager::listData强化);
    if (!item || item->Level() >= tempLevel) {
        showOffer(false);
        return;
    }
    if (engine::ui::Text* t = textMoney.get()) t->text = "需金币:" + std::to_string(needMoney);
    showOffer(true);
}

void 强化Panel::OnButton强化() {
    // Reset before the checks, so a refused click hides the offer as well.
    timing = 0.0f;
    AudioManager* audio = AudioManager::Instance.get();
    DataItem* item = WorkshopItem(&DataManager::listData强化);
    DataPlayer* hero = WorkshopHero();
    // Only an offered enhancement can be bought: an item in the slot, below its cap.
    const bool offered = item && item->Level() < LevelCap(*item);
    if (!hero || !offered || hero->Money() < needMoney) {
        if (audio) audio->Error();
        return;
    }
    PayGold(needMoney);
    // The level is below the cap here, so adding one cannot overflow. It must rise before the next
    // line, which reads the new level.
    item->SetLevel(item->Level() + 1);
    item->SetAttribute(EnhancedAttribute(*item, item->Level()));
    if (InfoPanel* panel = infoPanel.get())
        if (InventoryManager* im = InventoryManager::Instance.get()) panel->SetSlotType(FirstHolder(im->强化Container));
    if (audio) audio->装备升级();
}

}  // namespace game
