#include "content/LootLook.h"

#include <algorithm>
#include <string_view>

#include "content/HeroModels.h"
#include "data/Catalogue.h"

namespace game {

std::string itemShownName(const DataItem& item) {
    struct Kind {
        std::string_view type, name;
    };
    static constexpr Kind kKinds[] = {{"Sword", "剑"}, {"Glove", "手套"}, {"Shield", "盾"}, {"Armor", "甲"},
                                      {"Helmet", "盔"}, {"Boot", "靴"},   {"Axe", "斧"},    {"Bow", "弓"},
                                      {"Hammer", "锤"}, {"Staff", "杖"}};
    static constexpr std::string_view kMaterials[] = {"木", "铁", "钢", "秘银", "黄金"};
    if (item.Type() == kPotionType) return "生命药水";
    for (const Kind& k : kKinds)
        if (item.Type() == k.type)
            return std::string(kMaterials[std::clamp(item.Star(), 1, 5) - 1]) + std::string(k.name);
    return item.Name();
}

std::string starText(int grade) {
    std::string out;
    for (int i = 0; i < std::clamp(grade, 0, 5); ++i) out += "★";
    return out;
}

glm::vec4 gradeColour(int grade) { return heromodels::starColor(grade); }

}  // namespace game
