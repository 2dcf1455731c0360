#pragma once
// DataManager: the single owner of the game's records for the whole run
// (the catalogue, the hero and the six slot lists), their new-game state,
// and the seven save files.
//
// Ownership and lifetime: the first scene that holds a DataManager creates
// it; in Awake it becomes Instance, builds the new-game state, reads the save
// files and marks its object to survive scene loads. It is destroyed when the
// run ends (quit, or the world torn down), and Instance then reads as none.
// A DataManager created while a live one exists removes its own object and
// does nothing else, not even on its destruction. Other systems reach the
// records through Instance and change them in place; no list ever changes
// length after InitData.

#include <array>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Catalogue.h"
#include "data/FileSystem.h"
#include "data/Records.h"
#include "data/SaveStore.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"

namespace game {

using SlotList = std::vector<std::shared_ptr<DataSlot>>;
using PlayerList = std::vector<std::shared_ptr<DataPlayer>>;
using PrefabList = std::vector<std::shared_ptr<engine::Prefab>>;

// List lengths after the new-game set-up.
inline constexpr std::size_t kShopSlots = 30;
inline constexpr std::size_t kKnapsackSlots = 30;
inline constexpr std::size_t kEquipSlots = 6;
inline constexpr std::size_t kActionSlots = 5;

class DataManager : public engine::Component {
public:
    // The live data manager, or none.
    static engine::Ref<DataManager> Instance;

    std::vector<std::shared_ptr<engine::Sprite>> arrayItemSprite;  // item icons, by item name
    PrefabList arrayItemEquip;                                     // equipment models, by item name
    PrefabList arrayEnemyStar1;
    PrefabList arrayEnemyStar2;
    PrefabList arrayEnemyStar3;
    PrefabList arrayEnemyStar4;
    PrefabList arrayEnemyStar5;
    ItemList listDataBlood;  // the five potions
    ItemList listDataStar1;  // ten pieces of equipment per star
    ItemList listDataStar2;
    ItemList listDataStar3;
    ItemList listDataStar4;
    ItemList listDataStar5;
    PlayerList listDataPlayer;  // exactly one: the hero
    SlotList listDataShop;      // 30
    SlotList listDataKnapsack;  // 30
    SlotList listDataEquip;     // 6: sword, gloves, shield, armour, helmet, boots
    SlotList listDataAction;    // 5
    SlotList listData强化;      // 1: the enhance workshop's slot
    SlotList listData打造;      // 1: the forge workshop's slot

    // `fileSystem` serves the save files; nullptr means the real POSIX one.
    explicit DataManager(std::shared_ptr<FileSystem> fileSystem = nullptr);

    // Start-up: singleton check, new-game state, the seven files, backpack check.
    void Awake() override;
    // Saves all seven files when sent to the background (paused true only).
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // Builds the new-game state into the lists (called once by Awake).
    void InitData();

    // Text -> AES -> Base64 with this run's key; nothing without a valid key.
    std::optional<std::string> 加密(std::string_view text) const;
    // The reverse of 加密; nothing when the text does not decode.
    std::optional<std::string> 解密(std::string_view text) const;

    // Writes one list to the data directory + path ("/Player.txt"), crash-safe; true when written.
    // For one of the seven files that is a new save of the set in which the
    // other six stay as they are on disk.
    template <class T>
    bool SaveData(const std::vector<std::shared_ptr<T>>& list, const std::string& path);
    // Overlays one file (or its .bak) on the list, all or nothing, on its own
    // (not as part of the set); true when a file was applied.
    template <class T>
    bool LoadData(std::vector<std::shared_ptr<T>>& list, const std::string& path);

    // Writes the seven files as one set: after a crash at any point the next
    // start loads the whole old set or the whole new one. Nothing is written
    // when they would hold what is saved already; a file that a start-up
    // would refuse (larger than SaveStore::kMaxFileBytes) is not written and
    // the previous set is kept. True when the set on disk holds the lists.
    bool SaveAll();
    // Reads the seven files as one set (see SaveStore), each into its list.
    void LoadAll();
    // Calls visit(list) with the list the save file kSaveFiles[index] holds.
    template <class F>
    void VisitSaveList(std::size_t index, F&& visit);

    // What went wrong reading the save files at start-up (files damaged and
    // kept aside, files that could not be read, a previous set loaded), one
    // line each, as logged; empty when all was well.
    const std::vector<std::string>& LoadProblems() const { return set_.problems; }

    // Derives the hero's maximum hit points, attack, defence and critical
    // chance from the worn equipment; "恢复当前血量" also refills hit points.
    void UpdateAttribute(std::string_view mode);

    // The hero record, or nullptr before InitData.
    DataPlayer* Hero() const { return listDataPlayer.empty() ? nullptr : listDataPlayer.front().get(); }
    // True for the manager that became Instance (not a removed duplicate).
    bool IsLive() const { return live_; }
    // False when the save key was refused or no data directory is set:
    // nothing is read or written this run.
    bool SavesEnabled() const { return key_.has_value(); }
    // Swaps the file system the save files go through (tests inject faults).
    void SetFileSystem(std::shared_ptr<FileSystem> fileSystem);

private:
    template <class T>
    std::optional<SaveFile> encode(const std::vector<std::shared_ptr<T>>& list, const std::string& path);
    void repairKnapsack();

    std::shared_ptr<FileSystem> fs_;
    SaveSetState set_;  // what the start-up found, for the run's saves
    std::optional<std::string> key_;
    bool live_ = false;
};

// Which list goes to which save file, in the order the set is read and
// written: the hero's file first, then the six slot lists. SaveAll and
// LoadAll both walk this table.
struct SaveFileList {
    const char* path;
    PlayerList DataManager::*hero;  // the hero's file, else nullptr
    SlotList DataManager::*slots;   // a slot list's file, else nullptr
};
inline constexpr SaveFileList kSaveFiles[] = {
    {"/Player.txt", &DataManager::listDataPlayer, nullptr},     {"/Shop.txt", nullptr, &DataManager::listDataShop},
    {"/Knapsack.txt", nullptr, &DataManager::listDataKnapsack}, {"/Equip.txt", nullptr, &DataManager::listDataEquip},
    {"/Action.txt", nullptr, &DataManager::listDataAction},     {"/QiangHua.txt", nullptr, &DataManager::listData强化},
    {"/DaZao.txt", nullptr, &DataManager::listData打造},
};
inline constexpr std::size_t kSaveFileCount = std::size(kSaveFiles);

// The seven save files' names, in the order of kSaveFiles.
inline constexpr std::array<const char*, kSaveFileCount> kSaveFileNames = [] {
    std::array<const char*, kSaveFileCount> names{};
    for (std::size_t i = 0; i < kSaveFileCount; ++i) names[i] = kSaveFiles[i].path;
    return names;
}();

template <class F>
void DataManager::VisitSaveList(std::size_t index, F&& visit) {
    const SaveFileList& file = kSaveFiles[index];
    if (file.hero) visit(this->*file.hero);
    else visit(this->*file.slots);
}

}  // namespace game
