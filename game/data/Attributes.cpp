/*
 * Derives the hero's fighting values from base values and worn items. Everything is recomputed
 * from the base on each call, so repeated calls do not add up bonuses.
 */
#include "data/Attributes.h"

#include <cstdint>

#include "data/Saturating.h"

namespace game {
namespace {

const DataItem* ItemAt(const std::vector<std::shared_ptr<DataSlot>>& equip, std::size_t i) {
    if (i >= equip.size() || !equip[i]) return nullptr;
    return equip[i]->DataItem().get();
}

std::int64_t AttributeAt(const std::vector<std::shared_ptr<DataSlot>>& equip, std::size_t i) {
    const DataItem* item = ItemAt(equip, i);
    return item ? item->Attribute() : 0;
}

}  // namespace

void ApplyEquipmentAttributes(DataPlayer& hero, const std::vector<std::shared_ptr<DataSlot>>& equip,
                              std::string_view mode) {
    hero.SetMaxHp(Clamp32(std::int64_t(hero.BaseHp()) + AttributeAt(equip, 4) + AttributeAt(equip, 5)));
    // Must follow SetMaxHp, whose new value it reads; a mode other than the restore text leaves
    // current hit points alone.
    if (mode == kRestoreCurrentHp) hero.SetCurrentHp(hero.MaxHp());
    hero.SetCurrentAttack(Clamp32(std::int64_t(hero.BaseAttack()) + AttributeAt(equip, 0) + AttributeAt(equip, 1)));
    hero.SetCurrentDefence(Clamp32(std::int64_t(hero.BaseDefence()) + AttributeAt(equip, 2) + AttributeAt(equip, 3)));
    std::int64_t critical = 0;
    // Unlike the pairs above, all six slots count here: 10 + 10 + 15 gives 35, stored as 30.
    for (std::size_t i = 0; i < 6; ++i)
        if (const DataItem* item = ItemAt(equip, i)) critical += item->CriticalChance();
    hero.SetCriticalChance(critical >= kMaxCriticalChance ? kMaxCriticalChance : Clamp32(critical));
}

}  // namespace game
