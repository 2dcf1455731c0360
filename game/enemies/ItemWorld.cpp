/*
 * Chooses the record a drop holds and passes it to the backpack on contact with the player.
 * SetData has to come before Start, because the star it stores steers the choice in InitData.
 * Whether the item was stored is read from the drop's own object being marked destroyed after the
 * inventory call; the HUD's pick-up record, the tally by grade and the sound depend on that.
 */
#include "enemies/ItemWorld.h"

#include <algorithm>

#include "audio/AudioManager.h"
#include "data/DataManager.h"
#include "enemies/BattleStats.h"
#include "enemies/LootPickups.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "flow/BattleTally.h"
#include "inventory/Container.h"
#include "inventory/InventoryManager.h"

namespace game {

namespace {

constexpr int kChestRollEnd = 40;  // a chest's grade roll is 1..40, five columns of 8
constexpr int kChestColumn = 8;
constexpr int kBestGrade = 5;

const ItemList* starList(const DataManager& dm, int grade) {
    switch (grade) {
        case 1: return &dm.listDataStar1;
        case 2: return &dm.listDataStar2;
        case 3: return &dm.listDataStar3;
        case 4: return &dm.listDataStar4;
        case 5: return &dm.listDataStar5;
        default: return nullptr;
    }
}

}  // namespace

// The first band whose end is not below the roll wins, so the bands must stay in ascending order:
// 10 is a bottle, 11 a chest, 51 nothing. A roll below 1 would count as a bottle.
DropKind DropForRoll(int roll) {
    for (const DropBand& band : kDropBands)
        if (roll <= band.last) return band.kind;
    return DropKind::None;
}

int ChestGrade(int enemyStar, int roll) {
    if (enemyStar <= 0) return kBestGrade;  // the boss always gives the best grade
    const int star = std::min(enemyStar, kBestGrade);
    // One is taken off before dividing so that 8 still falls in column 0 and 40 in column 4. Each
    // column costs one grade: star 3 with roll 10 gives column 1 and grade 2, while roll 40 gives
    // 3 - 4 = -1, raised to 1.
    const int column = (std::clamp(roll, 1, kChestRollEnd) - 1) / kChestColumn;  // 0..4
    return std::max(star - column, 1);
}

int BottleIndex(int enemyStar) {
    // The boss (star 0) has no bottle of its own grade: it leaves the fifth, like its grade-5 chests.
    if (enemyStar <= 0) return kBestGrade - 1;
    // Stars count from 1 and bottles from 0: star 2 takes index 1, and a star above 5 takes index
    // 4.
    return std::min(enemyStar, kBestGrade) - 1;
}

void ItemWorld::SetData(int tempStar) { enemyStar = tempStar; }

void ItemWorld::Start() { InitData(); }

void ItemWorld::InitData() {
    const DataManager* dm = DataManager::Instance.get();
    if (!dm) return;
    engine::Random& random = world().random();
    int grade = 0;
    if (isChest) {
        const int a = random.intInclusive(1, kChestRollEnd);
        grade = ChestGrade(enemyStar, a);
        const ItemList* list = starList(*dm, grade);
        if (list && !list->empty()) {
            const int index = random.intInclusive(0, static_cast<int>(list->size()) - 1);
            dataItem = (*list)[static_cast<std::size_t>(index)];
        }
        // The grade itself is the child index, so child 0 is not a marker. The marker is switched
        // on even when the grade's list had no record to give.
        if (engine::Transform* marker = transform().child(static_cast<std::size_t>(grade)))
            marker->gameObject().setActive(true);
    } else {
        const auto index = static_cast<std::size_t>(BottleIndex(enemyStar));
        if (index < dm->listDataBlood.size()) dataItem = dm->listDataBlood[index];
        // A bottle's grade comes from its record, not from the enemy's star.
        grade = dataItem ? dataItem->Star() : 0;
    }
    if (dataItem) world().service<BattleStats>().dropGrades.push_back(grade);
}

void ItemWorld::OnTriggerEnter(engine::Collider& other) {
    if (!other.compareTag("Player")) return;
    InventoryManager* inventory = InventoryManager::Instance.get();
    if (!inventory) return;
    // This counter rises before the outcome of the store is known; the ones below wait for it.
    if (dataItem && !gameObject().destroyed()) world().service<BattleStats>().pickups += 1;
    inventory->SaveDataToKnapsack总逻辑(dataItem, &gameObject());
    // Stored: the drop is on its way out (a full backpack leaves it lying).
    if (dataItem && gameObject().destroyed()) {
        LootPickups& picked = world().service<LootPickups>();
        picked.count += 1;
        picked.last = dataItem;
        if (AudioManager* audio = AudioManager::Instance.get()) audio->Pickup();
        auto& byGrade = world().service<BattleTally>().pickupsByGrade;
        // The array has six places, so the star is held to 0..5 before it is used as an index.
        byGrade[static_cast<std::size_t>(std::clamp(dataItem->Star(), 0, 5))] += 1;
    }
    if (Container* grid = inventory->knapsackContainer.get()) grid->RefreshSlot();
}

}  // namespace game
