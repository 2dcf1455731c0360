/*
 * Holds the enemies' numbers as one constant array and hands it out as a read-only view. The rows
 * fill EnemyTuning by position, so a field added or moved in the struct must be added or moved in
 * every row; two neighbouring numbers of the same type would otherwise swap unnoticed. Within a
 * grade the kinds keep one order: goblin, orc, skeleton, brute, bandit. Brutes, bandits and the
 * boss have the grunt flag, while orcs, brutes and the boss stand guard. From grade to grade a
 * kind's scale rises and its sight and walking speed never fall, but attack and defence follow no
 * such rule.
 */
#include "content/EnemyTable.h"

namespace game {

namespace {

using K = EnemyKind;

// clang-format off
constexpr EnemyTuning kRows[] = {
//   name               star kind         grunt  gurd   sight patrol  hp  att def  speed dist crit exp  walk kick  scale
    {"GoblinStar1",      1, K::Goblin,    false, false, 6.0f, 7.0f,   50, 2,  0,  1.6f, 1.6f,  5,  1, 1.9f, 15.f, 0.80f},
    {"OrcStar1",         1, K::Orc,       false, true,  5.0f, 4.0f,   50, 2,  1,  2.0f, 1.9f,  5,  1, 1.2f, 15.f, 1.15f},
    {"SkeletonStar1",    1, K::Skeleton,  false, false, 7.0f, 6.0f,   50, 3,  0,  2.0f, 1.7f, 10,  1, 1.5f, 15.f, 0.95f},
    {"BruteStar1",       1, K::Brute,     true,  true,  5.0f, 4.0f,   50, 3,  0,  2.2f, 2.0f, 15,  1, 1.3f, 12.f, 1.25f},
    {"BanditStar1",      1, K::Bandit,    true,  false, 6.0f, 8.0f,   50, 2,  1,  1.8f, 1.7f, 10,  1, 1.7f, 10.f, 1.00f},

    {"GoblinStar2",      2, K::Goblin,    false, false, 6.5f, 7.0f,   50, 3,  1,  1.6f, 1.6f,  5,  1, 2.0f, 15.f, 0.82f},
    {"OrcStar2",         2, K::Orc,       false, true,  5.5f, 4.0f,   50, 3,  1,  2.0f, 1.9f,  5,  1, 1.2f, 15.f, 1.18f},
    {"SkeletonStar2",    2, K::Skeleton,  false, false, 7.0f, 6.0f,   50, 3,  1,  1.8f, 1.7f, 10,  1, 1.6f, 15.f, 0.97f},
    {"BruteStar2",       2, K::Brute,     true,  true,  5.5f, 4.0f,   50, 4,  0,  2.2f, 2.0f, 15,  1, 1.3f, 13.f, 1.28f},
    {"BanditStar2",      2, K::Bandit,    true,  false, 6.5f, 8.0f,   50, 3,  2,  2.0f, 1.7f, 10,  1, 1.8f, 11.f, 1.02f},

    {"GoblinStar3",      3, K::Goblin,    false, false, 7.0f, 7.0f,   50, 2,  1,  1.5f, 1.6f,  8,  1, 2.0f, 15.f, 0.84f},
    {"OrcStar3",         3, K::Orc,       false, true,  6.0f, 4.0f,   50, 3,  1,  2.2f, 1.9f,  8,  1, 1.3f, 15.f, 1.20f},
    {"SkeletonStar3",    3, K::Skeleton,  false, false, 7.5f, 6.0f,   50, 2,  1,  1.6f, 1.7f, 12,  1, 1.6f, 15.f, 0.99f},
    {"BruteStar3",       3, K::Brute,     true,  true,  6.0f, 4.0f,   50, 3,  0,  2.0f, 2.0f, 15,  1, 1.4f, 14.f, 1.30f},
    {"BanditStar3",      3, K::Bandit,    true,  false, 7.0f, 8.0f,   50, 2,  2,  1.8f, 1.7f, 12,  1, 1.9f, 12.f, 1.04f},

    {"GoblinStar4",      4, K::Goblin,    false, false, 7.5f, 7.0f,   50, 2,  1,  1.4f, 1.6f, 10,  1, 2.1f, 15.f, 0.86f},
    {"OrcStar4",         4, K::Orc,       false, true,  6.5f, 4.0f,   50, 2,  1,  1.8f, 1.9f, 10,  1, 1.3f, 15.f, 1.22f},
    {"SkeletonStar4",    4, K::Skeleton,  false, false, 8.0f, 6.0f,   50, 3,  1,  2.2f, 1.7f, 15,  1, 1.7f, 15.f, 1.01f},
    {"BruteStar4",       4, K::Brute,     true,  true,  6.5f, 4.0f,   50, 2,  1,  1.6f, 2.0f, 18,  1, 1.4f, 15.f, 1.32f},
    {"BanditStar4",      4, K::Bandit,    true,  false, 7.5f, 8.0f,   50, 3,  0,  2.0f, 1.7f, 15,  1, 2.0f, 13.f, 1.06f},

    {"GoblinStar5",      5, K::Goblin,    false, false, 8.0f, 7.0f,   50, 2,  0,  1.4f, 1.6f, 20,  1, 2.2f, 15.f, 0.88f},
    {"OrcStar5",         5, K::Orc,       false, true,  7.0f, 4.0f,   50, 2,  1,  1.8f, 1.9f, 20,  1, 1.4f, 15.f, 1.25f},
    {"SkeletonStar5",    5, K::Skeleton,  false, false, 8.5f, 6.0f,   50, 3,  0,  2.2f, 1.7f, 20,  1, 1.8f, 15.f, 1.03f},
    {"BruteStar5",       5, K::Brute,     true,  true,  7.0f, 4.0f,   50, 2,  0,  1.6f, 2.0f, 20,  1, 1.5f, 16.f, 1.35f},
    {"BanditStar5",      5, K::Bandit,    true,  false, 8.0f, 8.0f,   50, 3,  1,  2.0f, 1.7f, 20,  1, 2.1f, 14.f, 1.08f},

    {"Boss",             0, K::Boss,      true,  true, 12.0f, 3.0f, 30000, 900, 300, 2.0f, 2.8f, 25, 2000, 1.5f, 18.f, 1.90f},
};
// clang-format on

}  // namespace

// The view points straight at the static array, so it copies nothing and stays valid for the whole
// run, as do the names, which are string literals. It has 26 rows. Grade s starts at index 5 * (s
// - 1), so grade 3 begins at 10 and the boss is at 25; a row inserted in the middle would shift
// every later index.
std::span<const EnemyTuning> EnemyTable() { return kRows; }

}  // namespace game
