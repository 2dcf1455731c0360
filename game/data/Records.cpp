/*
 * Defines the constructors of the item, slot, hero and enemy records and the two factories for
 * empty slots. Values go into the fields as passed, with no range check and no derived totals, so
 * a caller must work out such figures as the current attack itself. MakeEmptySlot builds on
 * MakePlaceholderItem, which gives each empty slot an item object of its own.
 */
#include "data/Records.h"

namespace game {

// The number fields keep the zeros of their default initialisers, and the item is not stackable.
DataItem::DataItem(std::string type, std::string name) : type(std::move(type)), name(std::move(name)) {}

DataItem::DataItem(std::string type, std::string name, int value, int level, int attribute, int criticalChance,
                   int amount, bool isStackable, int star)
    : type(std::move(type)),
      name(std::move(name)),
      value(value),
      level(level),
      attribute(attribute),
      criticalChance(criticalChance),
      amount(amount),
      isStackable(isStackable),
      star(star) {}

DataItemRef MakePlaceholderItem(const std::string& word) { return std::make_shared<game::DataItem>(word, word); }

DataSlot::DataSlot(DataItemRef dataItem, int count) : dataItem(std::move(dataItem)), count(count) {}

// Count 0 is what marks the slot empty; the placeholder item is there so that readers of the slot
// find an item and not a null reference.
std::shared_ptr<DataSlot> MakeEmptySlot(const std::string& word) {
    return std::make_shared<DataSlot>(MakePlaceholderItem(word), 0);
}

// Neighbouring parameters share a type, so two swapped arguments still compile; check calls
// against this order.
DataPlayer::DataPlayer(int maxHp, int currentHp, int baseHp, int currentAttack, int baseAttack, int currentDefence,
                       int baseDefence, double attackSpeed, double attackDistance, int criticalChance, bool isCritical,
                       int level, int upgradeNeedExp, int currentExp, int money)
    : maxHp(maxHp),
      currentHp(currentHp),
      baseHp(baseHp),
      currentAttack(currentAttack),
      baseAttack(baseAttack),
      currentDefence(currentDefence),
      baseDefence(baseDefence),
      attackSpeed(attackSpeed),
      attackDistance(attackDistance),
      criticalChance(criticalChance),
      isCritical(isCritical),
      level(level),
      upgradeNeedExp(upgradeNeedExp),
      currentExp(currentExp),
      money(money) {}

DataEnemy::DataEnemy(int maxHp, int currentHp, int attack, int defence, float attackSpeed, float attackDistance,
                     int criticalChance, bool isCritical, int exp)
    : maxHp(maxHp),
      currentHp(currentHp),
      attack(attack),
      defence(defence),
      attackSpeed(attackSpeed),
      attackDistance(attackDistance),
      criticalChance(criticalChance),
      isCritical(isCritical),
      exp(exp) {}

}  // namespace game
