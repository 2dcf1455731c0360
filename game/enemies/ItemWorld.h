#pragma once
// An item lying in the world: the chest or potion bottle a dead enemy drops.
// On its first frame it decides which catalogue record it holds, graded by
// the star of the enemy that dropped it; when the hero walks into its trigger
// volume the record goes to the backpack (which removes the drop).
//
// Lifetime: made by EnemyController::CreatItem at the top level of the scene;
// it stays until picked up or until the scene is left.

#include <optional>

#include "data/Records.h"
#include "engine/Component.h"
#include "engine/physics/Collider.h"

namespace game {

// What the drop roll r (1..kDropRollEnd) leaves.
enum class DropKind { None, Chest, Bottle };
inline constexpr int kDropRollEnd = 100;
// The roll's bands, lowest first: a roll up to `last` leaves `kind`.
struct DropBand {
    int last;
    DropKind kind;
};
inline constexpr DropBand kDropBands[] = {{10, DropKind::Bottle},  // 1..10: a potion bottle of the enemy's grade
                                          {50, DropKind::Chest},   // 11..50: a chest
                                          {kDropRollEnd, DropKind::None}};  // 51..100: nothing
// The band a roll falls in (kDropBands); a roll past the end leaves nothing.
DropKind DropForRoll(int roll);
// The grade of a chest's item for the enemy's star (0 boss, 1..5) and the roll a (1..40).
int ChestGrade(int enemyStar, int roll);
// Index into the five bottles for the enemy's star; the boss gets the best one.
int BottleIndex(int enemyStar);

class ItemWorld : public engine::Component {
public:
    bool isChest = false;  // authored: true on the chest, false on the bottle
    int enemyStar = 0;     // set by SetData right after creation
    DataItemRef dataItem;  // rolled on the first frame; shared with the catalogue

    // The dropping enemy's star (0 for the boss).
    void SetData(int tempStar);
    // Rolls the item: a chest by grade table and catalogue index, a bottle by star.
    void InitData();

    void Start() override;
    // The hero walking in stores the item in the backpack and redraws the backpack grid.
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
