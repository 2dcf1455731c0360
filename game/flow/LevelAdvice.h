#pragma once
// Which battle level suits the hero's current strength, and which levels the
// player has won. The reasoning behind the advice is in
// docs/recommended-level.md: a level suits the hero when one enemy falls in a
// few blows and the hero outlasts three of the level's hardest hitters
// attacking at once for that long. Won levels are kept in the preferences
// ("已通关:<level>"), never in the save files.

#include <string>
#include <vector>

#include "data/Records.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Graphic.h"

namespace game {

// The hardest numbers of one enemy grade's templates, before level scaling.
struct GradeThreat {
    int attack = 0;            // highest authored attack
    int defence = 0;           // highest authored defence
    float attackInterval = 1;  // shortest seconds between two attacks
    int criticalChance = 0;    // highest authored per cent
};

// The boss, which keeps its authored numbers.
struct BossThreat {
    int maxHp = 0, attack = 0, defence = 0;
    float attackInterval = 1;
    int criticalChance = 0;
};

// How a fight at one level would go for the hero.
struct FightOutlook {
    long long blowsToFell = 0;  // the hero's blows for one enemy
    double secondsToFell = 0;   // at the hero's attack interval
    double damageTaken = 0;     // from `attackers` enemies in that time
    bool suits = false;
};

inline constexpr int kAdviceMaxBlows = 8;        // more and a field of fifty drags on
inline constexpr int kAdviceAttackers = 3;       // enemies that reach the hero at once
inline constexpr int kAdviceBossMaxBlows = 120;  // the boss is one long fight
inline constexpr int kAdviceBossAttackers = 1;

// The outlook at a regular level ("1" … "90") for grades[0..4] (grade 1 first).
FightOutlook OutlookAt(const DataPlayer& hero, int level, const std::vector<GradeThreat>& grades);
FightOutlook OutlookAgainstBoss(const DataPlayer& hero, const BossThreat& boss);
// The level text to recommend: the boss ("100") when the hero can take it,
// else the highest regular level that suits, else "1".
std::string RecommendedLevel(const DataPlayer& hero, const std::vector<GradeThreat>& grades, const BossThreat& boss);

// ---- levels won, in the preferences
std::string LevelWonKey(const std::string& level);
bool IsLevelWon(engine::World& world, const std::string& level);
// Marks the level won and writes the preferences now.
void MarkLevelWon(engine::World& world, const std::string& level);

// On the adventure panel: each level button shows "已通关" once won and the
// recommended one carries "推荐"; a line under the buttons says why.
class LevelAdvisor : public engine::Component {
public:
    std::vector<GradeThreat> grades;  // authored, grade 1 to 5
    BossThreat boss;                  // authored
    struct Marks {
        std::string level;                        // "1" … "90", "100" for the boss
        engine::Ref<engine::GameObject> won;      // shown once the level is won
        engine::Ref<engine::GameObject> advised;  // shown on the recommended level
    };
    std::vector<Marks> marks;                  // authored, one per button
    engine::Ref<engine::ui::Text> textAdvice;  // authored: the reason

    void Update() override;
    // The level recommended now, from the hero record ("1" without one).
    std::string Recommended() const;
};

// In the battle scene: once every enemy of the battle has fallen (the boss
// in the boss battle), the level counts as won.
class BattleWinWatch : public engine::Component {
public:
    static constexpr float kLookEvery = 0.5f;  // seconds between two counts of the living
    void Update() override;

private:
    float sinceLook_ = 0.0f;
    bool sawEnemy_ = false;
    bool done_ = false;
};

}  // namespace game
