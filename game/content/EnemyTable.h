#pragma once
// The enemies' tuning numbers: one row per template, five per star grade and
// the boss, read by one loader (registerEnemyContent). Why the numbers are
// what they are is written down in docs/enemy-curve.md.

#include <span>

namespace game {

// The model and animation family of a template.
enum class EnemyKind { Goblin, Orc, Skeleton, Brute, Bandit, Boss };

struct EnemyTuning {
    const char* name;      // template name, and the name of every enemy made from it
    int star;              // grade 1..5; 0 marks the boss
    EnemyKind kind;        // model, proportions and look
    bool grunt;            // its critical attack is a kick that knocks the hero back (GruntController)
    bool isGurd;           // guards its post (true) or patrols around it (false)
    float sightRadius;     // world units: the hero inside this sphere is chased
    float patrolRadius;    // world units: half-width of the square patrol points are drawn from
    int maxHp;             // authored hit points; only the boss keeps them (levels rewrite them)
    int attack;            // authored attack; a level L makes it attack·L·(1 + L/100)
    int defence;           // authored defence; scaled like attack
    float attackSpeed;     // seconds between two attacks (longer than the attack clips)
    float attackDistance;  // world units, pivot to pivot (beyond the two agents' radii)
    int criticalChance;    // per cent; levels 80 and 90 make it 20 for everyone
    int exp;               // authored experience; only the boss keeps it (levels give L)
    float walkSpeed;       // units per second on patrol; a chase runs at twice this
    float kickForce;       // units per second of a grunt's knock-back (unused without grunt)
    float scale;           // model size; collider, agent radius and bar height follow it
};

// Every row, grades 1 to 5 in order (five each), then the boss.
std::span<const EnemyTuning> EnemyTable();

}  // namespace game
