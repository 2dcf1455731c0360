#pragma once
// The game's plain records: items, slots, the hero and an enemy's combat
// statistics, plus the slot and enemy-state enumerations. Records carry no
// rules; every rule that changes them lives with the system that owns it.
//
// Ownership: records are shared references (std::shared_ptr). One DataItem
// may be held at once by a catalogue list, an item lying in the world and
// several slots, and a change made through any holder is seen by all.

#include <memory>
#include <string>

namespace game {

// The kind of a slot object in the user interface.
enum class SlotType {
    Shop = 0,
    Knapsack = 1,
    Action = 2,
    Sword = 3,
    Shield = 4,
    Helmet = 5,
    Glove = 6,
    Armor = 7,
    Boot = 8,
    强化 = 9,
    打造 = 10,
};

// An enemy's behaviour state; GURD (guarding its post) is spelled so on purpose.
enum class EnemyStates { GURD = 0, PATROL = 1, CHASE = 2, DEATH = 3 };

// One kind of item with its statistics.
class DataItem {
public:
    DataItem() = default;
    DataItem(std::string type, std::string name);
    DataItem(std::string type, std::string name, int value, int level, int attribute, int criticalChance, int amount,
             bool isStackable, int star);

    const std::string& Type() const { return type; }
    void SetType(std::string v) { type = std::move(v); }
    const std::string& Name() const { return name; }
    void SetName(std::string v) { name = std::move(v); }
    int Value() const { return value; }
    void SetValue(int v) { value = v; }
    int Level() const { return level; }
    void SetLevel(int v) { level = v; }
    int Attribute() const { return attribute; }
    void SetAttribute(int v) { attribute = v; }
    int CriticalChance() const { return criticalChance; }
    void SetCriticalChance(int v) { criticalChance = v; }
    int Amount() const { return amount; }
    void SetAmount(int v) { amount = v; }
    bool IsStackable() const { return isStackable; }
    void SetIsStackable(bool v) { isStackable = v; }
    int Star() const { return star; }
    void SetStar(int v) { star = v; }

private:
    std::string type;
    std::string name;
    int value = 0;           // sale price in gold
    int level = 0;           // enhance level: 1 for new equipment, 0 for potions
    int attribute = 0;       // attack, defence or hit points; % of max hit points for a potion
    int criticalChance = 0;  // per cent
    int amount = 0;          // units one pick-up adds to the backpack
    bool isStackable = false;
    int star = 0;  // grade 1 to 5
};

// Declared outside DataSlot so the slot's DataItem() property does not change
// what the name DataItem means inside the class.
using DataItemRef = std::shared_ptr<DataItem>;

// The placeholder words an empty slot's item carries.
inline constexpr const char* kPlaceholderNewGame = "vuzo";
inline constexpr const char* kPlaceholderRepaired = "Vuzo";

// A placeholder item of its own for an empty slot: type and name `word`, all numbers 0.
DataItemRef MakePlaceholderItem(const std::string& word);

// A container slot: an item and how many of it; count 0 means empty.
class DataSlot {
public:
    DataSlot() = default;
    DataSlot(DataItemRef dataItem, int count);

    const DataItemRef& DataItem() const { return dataItem; }
    void SetDataItem(DataItemRef v) { dataItem = std::move(v); }
    int Count() const { return count; }
    void SetCount(int v) { count = v; }

private:
    DataItemRef dataItem;  // never absent in a slot the game made
    int count = 0;
};

// A new empty slot holding its own placeholder item.
std::shared_ptr<DataSlot> MakeEmptySlot(const std::string& word = kPlaceholderNewGame);

// The hero's statistics, level, experience and gold.
class DataPlayer {
public:
    DataPlayer() = default;
    DataPlayer(int maxHp, int currentHp, int baseHp, int currentAttack, int baseAttack, int currentDefence,
               int baseDefence, double attackSpeed, double attackDistance, int criticalChance, bool isCritical,
               int level, int upgradeNeedExp, int currentExp, int money);

    int MaxHp() const { return maxHp; }
    void SetMaxHp(int v) { maxHp = v; }
    int CurrentHp() const { return currentHp; }
    void SetCurrentHp(int v) { currentHp = v; }
    int BaseHp() const { return baseHp; }
    void SetBaseHp(int v) { baseHp = v; }
    int CurrentAttack() const { return currentAttack; }
    void SetCurrentAttack(int v) { currentAttack = v; }
    int BaseAttack() const { return baseAttack; }
    void SetBaseAttack(int v) { baseAttack = v; }
    int CurrentDefence() const { return currentDefence; }
    void SetCurrentDefence(int v) { currentDefence = v; }
    int BaseDefence() const { return baseDefence; }
    void SetBaseDefence(int v) { baseDefence = v; }
    double AttackSpeed() const { return attackSpeed; }
    void SetAttackSpeed(double v) { attackSpeed = v; }
    double AttackDistance() const { return attackDistance; }
    void SetAttackDistance(double v) { attackDistance = v; }
    int CriticalChance() const { return criticalChance; }
    void SetCriticalChance(int v) { criticalChance = v; }
    bool IsCritical() const { return isCritical; }
    void SetIsCritical(bool v) { isCritical = v; }
    int Level() const { return level; }
    void SetLevel(int v) { level = v; }
    int UpgradeNeedExp() const { return upgradeNeedExp; }
    void SetUpgradeNeedExp(int v) { upgradeNeedExp = v; }
    int CurrentExp() const { return currentExp; }
    void SetCurrentExp(int v) { currentExp = v; }
    int Money() const { return money; }
    void SetMoney(int v) { money = v; }

private:
    int maxHp = 0;  // baseHp plus the helmet and boot bonuses
    int currentHp = 0;
    int baseHp = 0;         // from the level
    int currentAttack = 0;  // baseAttack plus the sword and glove bonuses
    int baseAttack = 0;
    int currentDefence = 0;  // baseDefence plus the shield and armour bonuses
    int baseDefence = 0;
    double attackSpeed = 0;     // seconds between two attacks
    double attackDistance = 0;  // world units
    int criticalChance = 0;     // per cent, at most 30 from equipment
    bool isCritical = false;    // the blow now being dealt is critical
    int level = 0;              // 1 to 100
    int upgradeNeedExp = 0;
    int currentExp = 0;
    int money = 0;  // gold
};

// One enemy's combat statistics; never saved.
class DataEnemy {
public:
    DataEnemy() = default;
    DataEnemy(int maxHp, int currentHp, int attack, int defence, float attackSpeed, float attackDistance,
              int criticalChance, bool isCritical, int exp);

    int MaxHp() const { return maxHp; }
    void SetMaxHp(int v) { maxHp = v; }
    int CurrentHp() const { return currentHp; }
    void SetCurrentHp(int v) { currentHp = v; }
    int Attack() const { return attack; }
    void SetAttack(int v) { attack = v; }
    int Defence() const { return defence; }
    void SetDefence(int v) { defence = v; }
    float AttackSpeed() const { return attackSpeed; }
    void SetAttackSpeed(float v) { attackSpeed = v; }
    float AttackDistance() const { return attackDistance; }
    void SetAttackDistance(float v) { attackDistance = v; }
    int CriticalChance() const { return criticalChance; }
    void SetCriticalChance(int v) { criticalChance = v; }
    bool IsCritical() const { return isCritical; }
    void SetIsCritical(bool v) { isCritical = v; }
    int Exp() const { return exp; }
    void SetExp(int v) { exp = v; }

private:
    int maxHp = 0;
    int currentHp = 0;
    int attack = 0;
    int defence = 0;
    float attackSpeed = 0;     // seconds between two attacks
    float attackDistance = 0;  // world units
    int criticalChance = 0;    // per cent
    bool isCritical = false;
    int exp = 0;  // experience the hero gains for the kill
};

}  // namespace game
