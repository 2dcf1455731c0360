/*
 * Builds the line that announces a workshop's next result and writes it into a text on every
 * update. The kind selects both the list to read and the wording, and an item at its limit gets a
 * message naming that limit instead of a price.
 */
#include "workshop/WorkshopPreview.h"

#include <algorithm>

#include "data/DataManager.h"
#include "inventory/ItemNames.h"
#include "inventory/SlotLists.h"
#include "workshop/强化Panel.h"
#include "workshop/打造Panel.h"

namespace game {

std::string EnhancePreview(const DataItem& item) {
    if (item.Level() >= LevelCap(item)) return "已到本品级上限 " + std::to_string(LevelCap(item)) + " 级";
    const std::string price = "  需金币:" + std::to_string(std::max(item.Level(), 强化Panel::kMinPrice));
    const std::string_view name = attributeNameOf(item.Type());
    // Widened because a saturated new value minus a negative stored one could overflow an int. A
    // level 4 Sword with attribute 20 gives 5 * 5 - 20 = 5.
    const long long gain = static_cast<long long>(EnhancedAttribute(item, item.Level() + 1)) - item.Attribute();
    // A type without a rule gets its current attribute back, so its gain is 0 and the line names
    // the level instead.
    if (name.empty() || gain == 0) return "+1 → 等级 " + std::to_string(item.Level() + 1) + price;
    return "+1 → " + std::string(name) + " " + (gain > 0 ? "+" : "") + std::to_string(gain) + price;
}

std::string ForgePreview(const DataItem& item) {
    if (item.CriticalChance() >= item.Star()) return "暴击率已到上限 " + std::to_string(item.Star());
    return "成功率 " + std::to_string(打造Panel::kSuccessChance) + "%  每次需金币:" + std::to_string(item.Star()) +
           "  成功 → 暴击率 +1";
}

void WorkshopPreview::Update() {
    engine::ui::Text* t = text.get();
    const DataManager* dm = DataManager::Instance.get();
    if (!t) return;
    const SlotList* list = !dm ? nullptr : kind == Kind::Enhance ? &dm->listData强化 : &dm->listData打造;
    const bool filled = list && !list->empty() && list->front() && list->front()->Count() >= 1;
    if (!filled) {
        t->text.clear();
        return;
    }
    const DataItem& item = ItemOf(*list->front());
    t->text = kind == Kind::Enhance ? EnhancePreview(item) : ForgePreview(item);
}

}  // namespace game
