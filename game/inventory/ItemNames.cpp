/*
 * Turns an item's type and grade into the texts the player sees. The type is looked up in the
 * kKinds table through kindOf, and the name, slot position and attribute functions read the row
 * found; the two name functions handle potions before the lookup.
 */
#include "inventory/ItemNames.h"
#include "data/Catalogue.h"

#include <algorithm>

namespace game {

namespace {

// One row per item type; type is the key and must match the record's text exactly.
struct Kind {
    std::string_view type, name, attribute;
    int equipPosition;  // -1: no slot
};

// The six with a slot come in the equipment list's order.
constexpr Kind kKinds[] = {{"Sword", "剑", "攻击力", 0}, {"Glove", "手套", "攻击力", 1}, {"Shield", "盾", "防御力", 2},
                           {"Armor", "甲", "防御力", 3}, {"Helmet", "盔", "生命值", 4},  {"Boot", "靴", "生命值", 5},
                           {"Axe", "斧", "攻击力", -1},  {"Bow", "弓", "攻击力", -1},    {"Hammer", "锤", "攻击力", -1},
                           {"Staff", "杖", "攻击力", -1}};
// Indexed by grade minus 1, so the order matters.
constexpr std::string_view kMaterials[] = {"木", "铁", "钢", "秘银", "黄金"};

const Kind* kindOf(std::string_view type) {
    for (const Kind& k : kKinds)
        if (type == k.type) return &k;
    return nullptr;
}

}  // namespace

std::string itemShownName(const DataItem& item) {
    if (item.Type() == kPotionType) return "生命药水";
    // The clamp keeps the index within 0 to 4: a Sword of grade 3 reads "钢剑", and grade 0 reads
    // "木剑" like grade 1.
    if (const Kind* k = kindOf(item.Type()))
        return std::string(kMaterials[std::clamp(item.Star(), 1, 5) - 1]) + std::string(k->name);
    return item.Name();
}

std::string itemKindName(const DataItem& item) {
    if (item.Type() == kPotionType) return "药水";
    if (const Kind* k = kindOf(item.Type())) return std::string(k->name);
    return item.Type();
}

int equipPositionOf(std::string_view type) {
    const Kind* k = kindOf(type);
    return k ? k->equipPosition : -1;
}

std::string_view attributeNameOf(std::string_view type) {
    const Kind* k = kindOf(type);
    return k ? k->attribute : std::string_view();
}

std::string starText(int grade) {
    std::string out;
    // Grade 0 gives no star here, although the shown name treats it as 1.
    for (int i = 0; i < std::clamp(grade, 0, 5); ++i) out += "★";
    return out;
}

}  // namespace game
