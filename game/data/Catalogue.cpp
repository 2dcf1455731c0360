#include "data/Catalogue.h"

namespace game {
namespace {

// Potions: attribute is the share of maximum hit points one restores, in per cent.
struct PotionRow {
    int value;
    int attribute;
    int star;
};
constexpr PotionRow kPotions[] = {{5, 10, 1}, {10, 30, 2}, {20, 50, 3}, {40, 70, 4}, {80, 100, 5}};

// Equipment kinds in list order; the attribute does not grow with the star.
struct KindRow {
    const char* type;
    int attribute;  // attack (Sword, Glove), defence (Shield, Armor), hit points (Helmet, Boot), unused (the rest)
};
constexpr KindRow kKinds[] = {{"Sword", 5}, {"Glove", 5}, {"Shield", 3}, {"Armor", 3},  {"Helmet", 25},
                              {"Boot", 25}, {"Axe", 5},   {"Bow", 5},    {"Hammer", 5}, {"Staff", 5}};

// Sale price of every piece of equipment, by star 1 to 5.
constexpr int kStarValue[] = {10, 25, 50, 70, 120};

}  // namespace

std::string ItemName(const std::string& type, int star) { return type + "Star" + std::to_string(star); }

ItemList MakePotions() {
    ItemList list;
    for (const PotionRow& p : kPotions)
        list.push_back(std::make_shared<DataItem>(kPotionType, ItemName(kPotionType, p.star), p.value, 0, p.attribute,
                                                  0, 1, true, p.star));
    return list;
}

ItemList MakeStarList(int star) {
    ItemList list;
    if (star < 1 || star > 5) return list;
    for (const KindRow& k : kKinds)
        list.push_back(std::make_shared<DataItem>(k.type, ItemName(k.type, star), kStarValue[star - 1], 1, k.attribute,
                                                  0, 1, false, star));
    return list;
}

std::shared_ptr<DataPlayer> MakeNewHero() {
    return std::make_shared<DataPlayer>(50, 50, 50, 10, 10, 6, 6, 0.8, 2.0, 0, false, 1, 10, 0, 10);
}

}  // namespace game
