/*
 * Holds the game's lists of items, slots and the hero, and moves them to and from encrypted save
 * files. Awake fills the lists with new-game content, obtains the key and then lays saved records
 * over that content. Saving runs the other way: each list becomes JSON, is encrypted and is read
 * back as a trial before any file is written. Saving and loading both depend on live_ and key_ and
 * do nothing without them. The set_ member is shared by LoadAll and the set writes, so it ties a
 * later save to what was loaded.
 */
#include "data/DataManager.h"

#include <algorithm>

#include "Singleton.h"
#include "data/Attributes.h"
#include "data/JsonForm.h"
#include "data/SaveCodec.h"
#include "data/SaveSettings.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace game {

engine::Ref<DataManager> DataManager::Instance;

namespace {

// Our files nest three deep (array, slot, item); anything far deeper is not ours.
constexpr int kMaxJsonDepth = 16;

// A record read from a file that the game can use as it is.
bool IsUsable(const DataSlot& slot) { return slot.DataItem() != nullptr; }
// Lets ParseSave ask the same question of both record types; a player that maps needs no further
// test.
bool IsUsable(const DataPlayer&) { return true; }

// Shortens a path for log messages by dropping one leading slash; the path used for the file
// itself is unchanged.
std::string Display(const std::string& path) { return !path.empty() && path.front() == '/' ? path.substr(1) : path; }

// Reads a save file's whole content into records, as a start-up does: true
// when every element maps; else the reason.
template <class T>
bool ParseSave(const std::string& content, const std::string& key, std::string& reason,
               std::vector<std::shared_ptr<T>>* out) {
    // The steps run from outside in: decrypt, check nesting on the plain text, then build the
    // tree. Parsing is told not to throw, so broken JSON comes back as a discarded value and ends
    // as a reason, not an exception.
    auto text = game::解密(content, key, &reason);
    if (!text) return false;
    if (!JsonNestingWithin(*text, kMaxJsonDepth)) {
        reason = "nested too deeply";
        return false;
    }
    const nlohmann::json tree = nlohmann::json::parse(*text, nullptr, false);
    if (tree.is_discarded()) {
        reason = "not JSON";
        return false;
    }
    if (!tree.is_array()) {
        reason = "not an array";
        return false;
    }
    // Every element is read before any is applied: a file is used whole or not at all.
    std::vector<std::shared_ptr<T>> records;
    records.reserve(tree.size());
    for (std::size_t i = 0; i < tree.size(); ++i) {
        std::string why;
        auto record = FromJson<T>(tree[i], &why);
        if (record && !IsUsable(*record)) why = "has no \"DataItem\"";
        // A record counts as failed if it is null or if why holds text, which also covers the
        // unusable slot found just above. The index in the reason starts at 0.
        if (!record || !why.empty()) {
            reason = "element " + std::to_string(i) + " " + engine::Log::sanitize(why);
            return false;
        }
        records.push_back(std::move(record));
    }
    // A null out asks for the check alone. On failure out is never touched, so the caller's
    // records stay as they were.
    if (out) *out = std::move(records);
    return true;
}

// Overlays records on a list: a longer file than the list gives only its first elements.
template <class T>
void Overlay(std::vector<std::shared_ptr<T>>& list, std::vector<std::shared_ptr<T>>& records) {
    // The list keeps its length whatever the file holds. A file of 2 records over a list of 3
    // replaces the first two and leaves the third at its present value.
    const std::size_t n = std::min(records.size(), list.size());
    for (std::size_t i = 0; i < n; ++i) list[i] = std::move(records[i]);
}

bool InSet(const std::string& path) {
    return std::find(std::begin(kSaveFileNames), std::end(kSaveFileNames), path) != std::end(kSaveFileNames);
}

}  // namespace

DataManager::DataManager(std::shared_ptr<FileSystem> fileSystem) : fs_(std::move(fileSystem)) {
    if (!fs_) fs_ = std::make_shared<PosixFileSystem>();
}

// Awake obtains the key through the file system in place at that moment, and this call does not
// obtain it again, so a replacement belongs before Awake.
void DataManager::SetFileSystem(std::shared_ptr<FileSystem> fileSystem) {
    fs_ = fileSystem ? std::move(fileSystem) : std::make_shared<PosixFileSystem>();
}

// ---------------------------------------------------------------- lifecycle

void DataManager::Awake() {
    // An object that fails the claim leaves before live_ is set. SaveAll tests live_, so the later
    // OnDestroy of such an object does not write over the real one's files.
    if (!ClaimInstance(Instance, *this)) return;
    live_ = true;
    // Has to come before LoadAll: loading only replaces existing elements, so with empty lists
    // nothing from the files would be taken over.
    InitData();
    engine::World& w = world();
    if (w.dataDirectory().empty()) {
        // An empty directory would put the files at the root of the file system.
        w.log().error("save: no data directory is set; save files are neither read nor written this run");
        key_.reset();
    } else {
        key_ = ResolveSaveKey(*fs_, w.dataDirectory(), w.log());
    }
    if (key_) {
        SaveStore store(*fs_, w.dataDirectory(), w.log());
        std::vector<std::string> names(std::begin(kSaveFileNames), std::end(kSaveFileNames));
        names.push_back(kSaveSetRecord);
        store.RemoveLeftovers(names);
    }
    LoadAll();
    // Runs after loading because a saved slot can bring in a negative count.
    repairKnapsack();
    w.dontDestroyOnLoad(gameObject());
}

void DataManager::OnApplicationPause(bool paused) {
    if (paused) SaveAll();
}

void DataManager::OnApplicationQuit() { SaveAll(); }

void DataManager::OnDestroy() { SaveAll(); }

// ---------------------------------------------------------------- new game

void DataManager::InitData() {
    // A second call starts over rather than doubling every list.
    for (ItemList* l : {&listDataBlood, &listDataStar1, &listDataStar2, &listDataStar3, &listDataStar4, &listDataStar5})
        l->clear();
    for (SlotList* l :
         {&listDataShop, &listDataKnapsack, &listDataEquip, &listDataAction, &listData强化, &listData打造})
        l->clear();
    listDataPlayer.clear();

    listDataPlayer.push_back(MakeNewHero());

    const engine::Resources& res = world().resources();
    arrayItemSprite = res.loadAll<engine::Sprite>("ItemsSprite");
    arrayItemEquip = res.loadAll<engine::Prefab>("ItemsEquip");
    arrayEnemyStar1 = res.loadAll<engine::Prefab>("Monster/star1");
    arrayEnemyStar2 = res.loadAll<engine::Prefab>("Monster/star2");
    arrayEnemyStar3 = res.loadAll<engine::Prefab>("Monster/star3");
    arrayEnemyStar4 = res.loadAll<engine::Prefab>("Monster/star4");
    arrayEnemyStar5 = res.loadAll<engine::Prefab>("Monster/star5");

    // The catalogue lists must be filled before the knapsack below, which calls front() on two of
    // them; front() on an empty vector is undefined.
    listDataBlood = MakePotions();
    listDataStar1 = MakeStarList(1);
    listDataStar2 = MakeStarList(2);
    listDataStar3 = MakeStarList(3);
    listDataStar4 = MakeStarList(4);
    listDataStar5 = MakeStarList(5);

    auto empties = [](SlotList& list, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) list.push_back(MakeEmptySlot(kPlaceholderNewGame));
    };
    empties(listDataShop, kShopSlots);
    // The starting sword and potions are the catalogue records themselves, not copies.
    listDataKnapsack.push_back(std::make_shared<DataSlot>(listDataStar1.front(), 1));
    listDataKnapsack.push_back(std::make_shared<DataSlot>(listDataBlood.front(), 20));
    // The two slots already added are taken off, so the knapsack ends with kKnapsackSlots entries.
    // The count is unsigned, so that constant must be at least 2.
    empties(listDataKnapsack, kKnapsackSlots - 2);
    empties(listDataAction, kActionSlots);
    empties(listDataEquip, kEquipSlots);
    empties(listData强化, 1);
    empties(listData打造, 1);
}

void DataManager::repairKnapsack() {
    // Replaces the whole slot, item included, and not just its count. A count of 0 is left alone,
    // and null entries are skipped.
    for (auto& slot : listDataKnapsack)
        if (slot && slot->Count() < 0) slot = MakeEmptySlot(kPlaceholderRepaired);
}

// ---------------------------------------------------------------- cipher

std::optional<std::string> DataManager::加密(std::string_view text) const {
    // Without a key the result is nullopt, which encode reports in the same way as a failed
    // encryption.
    if (!key_) return std::nullopt;
    return game::加密(text, *key_);
}

std::optional<std::string> DataManager::解密(std::string_view text) const {
    if (!key_) return std::nullopt;
    return game::解密(text, *key_);
}

// ---------------------------------------------------------------- save files

template <class T>
std::optional<SaveFile> DataManager::encode(const std::vector<std::shared_ptr<T>>& list, const std::string& path) {
    const std::string json = ToJsonArray(list);
    std::string text;
    if (UnescapeKeepsJson(json)) {
        text = UnescapeJson(json);
    } else {
        // Undoing the escapes of a quote, a backslash or a control character
        // would leave a file that cannot be read back; keep them instead.
        text = json;
        world().log().warning("save: " + Display(path) +
                              " holds texts with quotes, backslashes or control characters; their escapes are kept");
    }
    auto content = 加密(text);
    if (!content) {
        world().log().error("save: cannot encrypt " + Display(path) + "; the previous save files are kept");
        return std::nullopt;
    }
    // Never write what a start-up would refuse: the same limits on both sides.
    std::string reason;
    // The size is tested first, so oversized content is never parsed. The trial ParseSave gets no
    // output list and only supplies a reason; an empty reason afterwards means the content may be
    // written.
    if (content->size() > SaveStore::kMaxFileBytes)
        reason = "it would be " + std::to_string(content->size()) + " bytes, larger than the " +
                 std::to_string(SaveStore::kMaxFileBytes) + " a start-up reads";
    else if (!ParseSave<T>(*content, *key_, reason, nullptr)) reason = "a start-up would refuse it: " + reason;
    if (!reason.empty()) {
        world().log().error("save: cannot save " + Display(path) + " (" + reason +
                            "); the previous save files are kept");
        return std::nullopt;
    }
    return SaveFile{path, std::move(*content)};
}

template <class T>
bool DataManager::SaveData(const std::vector<std::shared_ptr<T>>& list, const std::string& path) {
    if (!live_ || !key_) return false;
    auto file = encode(list, path);
    if (!file) return false;
    SaveStore store(*fs_, world().dataDirectory(), world().log());
    // A file of the save set goes through WriteSet together with set_, even when it is saved
    // alone; other paths are written without touching set_.
    if (InSet(path)) return store.WriteSet({std::move(*file)}, set_);
    return store.WriteAll({std::move(*file)});
}

bool DataManager::SaveAll() {
    if (!live_ || !key_) return false;
    std::vector<SaveFile> files;
    // All files are encoded in memory first and handed over in one WriteSet call, so a list that
    // fails to encode stops the save before anything is written.
    for (std::size_t i = 0; i < kSaveFileCount; ++i) {
        bool encoded = false;
        VisitSaveList(i, [&](const auto& list) {
            auto f = encode(list, kSaveFiles[i].path);
            encoded = f.has_value();
            if (f) files.push_back(std::move(*f));
        });
        // The first file that cannot be saved keeps the whole previous set.
        if (!encoded) return false;
    }
    SaveStore store(*fs_, world().dataDirectory(), world().log());
    return store.WriteSet(files, set_);
}

template <class T>
bool DataManager::LoadData(std::vector<std::shared_ptr<T>>& list, const std::string& path) {
    if (!live_ || !key_) return false;
    // The overlay happens inside the callback, after ParseSave has accepted the content. Refused
    // content therefore leaves the list alone, and the store can offer a backup to the same
    // callback.
    auto decode = [&](const std::string& content, std::string& reason) {
        std::vector<std::shared_ptr<T>> records;
        if (!ParseSave<T>(content, *key_, reason, &records)) return false;
        Overlay(list, records);
        return true;
    };
    SaveStore store(*fs_, world().dataDirectory(), world().log());
    const auto result = store.Load(path, decode);
    return result == SaveStore::LoadResult::Loaded || result == SaveStore::LoadResult::LoadedBackup;
}

void DataManager::LoadAll() {
    if (!live_ || !key_) return;
    const std::string& key = *key_;
    // This callback only judges content and changes no list. The hero flag picks the record type,
    // since the hero file and the slot files hold different records.
    auto decode = [&](std::size_t i, const std::string& content, std::string& reason) {
        return kSaveFiles[i].hero ? ParseSave<DataPlayer>(content, key, reason, nullptr)
                                  : ParseSave<DataSlot>(content, key, reason, nullptr);
    };
    SaveStore store(*fs_, world().dataDirectory(), world().log());
    store.LoadSet({std::begin(kSaveFileNames), std::end(kSaveFileNames)}, decode, set_);
    // The whole set decoded above; now apply it.
    for (std::size_t i = 0; i < set_.base.size(); ++i) {
        const auto& content = set_.base[i].content;
        // An entry without content leaves its list at the new-game values from InitData.
        if (!content) continue;
        VisitSaveList(i, [&](auto& list) {
            // The visited list's own type decides which records ParseSave reads. The content is
            // parsed a second time here because the first pass kept no records.
            std::remove_reference_t<decltype(list)> records;
            std::string reason;
            if (ParseSave(*content, key, reason, &records)) Overlay(list, records);
        });
    }
}

// The template bodies live in this source file, so other sources can link only the types
// instantiated here; a new record type needs its own lines.
template bool DataManager::SaveData<DataPlayer>(const PlayerList&, const std::string&);
template bool DataManager::SaveData<DataSlot>(const SlotList&, const std::string&);
template bool DataManager::LoadData<DataPlayer>(PlayerList&, const std::string&);
template bool DataManager::LoadData<DataSlot>(SlotList&, const std::string&);

// ---------------------------------------------------------------- attributes

void DataManager::UpdateAttribute(std::string_view mode) {
    // Without a hero this does nothing. The results are not refreshed by themselves, so call it
    // after listDataEquip or the hero's base values change.
    if (DataPlayer* hero = Hero()) ApplyEquipmentAttributes(*hero, listDataEquip, mode);
}

}  // namespace game
