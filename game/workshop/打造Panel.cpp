/*
 * Runs the forge workshop: each update sets the price from the item's stars and shows or hides the
 * offer, and a click rolls for one more point of critical chance. The click checks item, limit and
 * gold again before rolling, using the price the last update stored.
 */
#include "workshop/打造Panel.h"

#include <string>

#include "audio/AudioManager.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "inventory/InfoPanel.h"
#include "inventory/InventoryManager.h"
#include "workshop/Workshop.h"

namespace game {

void 打造Panel::Start() {
    if (engine::ui::Button* b = bt打造.get())
        b->onClick.addListener([self = engine::Ref<打造Panel>(this)] {
            if (打造Panel* p = self.get()) p->OnButton打造();
        });
}

void 打造Panel::showOffer(bool on) {
    if (engine::ui::Text* t = textMoney.get()) t->gameObject().setActive(on);
    if (engine::ui::Button* b = bt打造.get()) b->gameObject().setActive(on);
}

void 打造Panel::Update() {
    timing += world().deltaTime();
    const DataItem* item = WorkshopItem(&DataManager::listData打造);
    if (timing < kPause || !item) {
        showOffer(false);
        return;
    }
    needMoney = item->Star();
    // An item with 0 stars and 0 critical chance gets no offer, since its limit is already
    // reached.
    if (item->CriticalChance() < item->Star()) {
        if (engine::ui::Text* t = textMoney.get())
            t->text = "需金币:" + std::to_string(needMoney) + "     成功率:" + std::to_string(kSuccessChance) + "%";
        showOffer(true);
    } else {
        showOffer(false);
    }
}

void 打造Panel::OnButton打造() {
    // Refused clicks restart the pause too, as this comes before the checks.
    timing = 0.0f;
    AudioManager* audio = AudioManager::Instance.get();
    DataItem* item = WorkshopItem(&DataManager::listData打造);
    DataPlayer* hero = WorkshopHero();
    // Only an offered attempt can be bought: an item in the slot, below its star count.
    const bool offered = item && item->CriticalChance() < item->Star();
    if (!hero || !offered || hero->Money() < needMoney) {
        if (audio) audio->Error();
        return;
    }
    const int r = world().random().intInclusive(1, 100);
    // Rolls of 1 to 5 succeed, 6 to 100 fail.
    if (r <= kSuccessChance) {
        // The chance was below the star count, so one more point can reach it but not pass it.
        item->SetCriticalChance(item->CriticalChance() + 1);
        if (InfoPanel* panel = infoPanel.get())
            if (InventoryManager* im = InventoryManager::Instance.get())
                panel->SetSlotType(FirstHolder(im->打造Container));
        if (audio) audio->装备升级();
    } else if (audio) {
        audio->装备重铸失败();
    }
    // Placed after both branches, so a 4-star item costs 4 gold whether the roll won or lost.
    PayGold(needMoney);
}

}  // namespace game
