/*
 * Feeds raw bytes through the save loader, the JSON record mapper and the Base64 codec, and
 * reports the first broken promise as text. The helpers follow the same convention as the entries:
 * an empty string means the check held, so each caller passes on the first non-empty answer.
 * LoadChain runs a manager on an in-memory disk, saves, and starts a second one on that disk to
 * compare lists. RecordsJson compares a record's text across write and read, and Base64Decoder
 * sets the game's codec against OpenSSL's. One set of hashes in LoadChain outlives a call; it
 * decides whether the round trip runs again.
 */
#include "FuzzEntries.h"

#include <cstdlib>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <openssl/evp.h>
#include <nlohmann/json.hpp>

#include "data/Base64.h"
#include "data/DataManager.h"
#include "data/JsonForm.h"
#include "data/SaveCodec.h"
#include "data/SaveSettings.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "hardening/SimFileSystem.h"

namespace fuzz {
namespace {

const std::string kDir = "/save";
// Indexed by the low three bits of an input's first byte, so reordering these makes stored inputs
// hit other files. Index 7 means the settings file and must not reach this array.
const char* const kFiles[] = {"/Player.txt", "/Shop.txt",     "/Knapsack.txt", "/Equip.txt",
                              "/Action.txt", "/QiangHua.txt", "/DaZao.txt"};

// Loader limits the mapper runs under (the loader refuses deeper texts unparsed).
constexpr int kMaxDepth = 16;
// Log lines stay short: the parts taken from a file are cut by sanitize().
constexpr std::size_t kMaxLogLine = 512;

// A snapshot of all seven lists as one text in a fixed order, so that two managers can be compared
// with a plain string comparison.
std::string Lists(const game::DataManager& d) {
    return game::ToJsonArray(d.listDataPlayer) + '\n' + game::ToJsonArray(d.listDataShop) + '\n' +
           game::ToJsonArray(d.listDataKnapsack) + '\n' + game::ToJsonArray(d.listDataEquip) + '\n' +
           game::ToJsonArray(d.listDataAction) + '\n' + game::ToJsonArray(d.listData强化) + '\n' +
           game::ToJsonArray(d.listData打造);
}

// What is wrong with the manager's lists after a start-up, or "".
std::string CheckLists(const game::DataManager& d) {
    if (d.listDataPlayer.size() != 1 || !d.listDataPlayer[0]) return "the hero list is not one hero";
    // These lengths must hold whatever the input was: a file that is refused or damaged may not
    // leave a list shorter or longer.
    const std::pair<const game::SlotList*, std::size_t> lists[] = {{&d.listDataShop, 30}, {&d.listDataKnapsack, 30},
                                                                   {&d.listDataEquip, 6}, {&d.listDataAction, 5},
                                                                   {&d.listData强化, 1},  {&d.listData打造, 1}};
    for (const auto& [list, length] : lists) {
        if (list->size() != length) return "a list changed length";
        for (const auto& slot : *list)
            if (!slot || !slot->DataItem()) return "a slot without an item";
    }
    for (const auto& slot : d.listDataKnapsack)
        if (slot->Count() < 0) return "a negative backpack count survived the start-up";
    return "";
}

// What is wrong with the log of a start-up, or "".
std::string CheckLog(const engine::Log& log, std::size_t maxProblems) {
    std::size_t problems = 0;
    for (const auto& line : log.lines()) {
        if (line.level >= engine::LogLevel::Warning) ++problems;
        if (line.text.size() > kMaxLogLine) return "a log line of " + std::to_string(line.text.size()) + " bytes";
        // Unsigned, because a plain char may be signed and UTF-8 bytes would then be negative and
        // count as below 0x20.
        for (unsigned char c : line.text)
            if (c < 0x20 || c == 0x7F) return "a control character in the log: " + engine::Log::sanitize(line.text);
    }
    if (problems > maxProblems) return std::to_string(problems) + " problem lines at one start-up";
    return "";
}

// A start-up on a disk; its run ends without the closing save reaching that
// disk (emptied lists keep that save cheap: the checks have done their work).
struct Started {
    explicit Started(const std::shared_ptr<hardening::SimFileSystem>& disk) : world(std::make_unique<engine::World>()) {
        // Set before the component is added, so the directory is known by the time the manager
        // starts.
        world->setDataDirectory(kDir);
        data = &world->create("DataManager").addComponent<game::DataManager>(disk);
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;
    ~Started() {
        if (!data) return;
        // This body runs before the world member is destroyed, so a save made during that teardown
        // lands on this throwaway disk. The swap comes before the lists are emptied, or the
        // emptied lists could reach the disk under test.
        data->SetFileSystem(std::make_shared<hardening::SimFileSystem>());
        data->listDataPlayer.clear();
        for (game::SlotList* l : {&data->listDataShop, &data->listDataKnapsack, &data->listDataEquip,
                                  &data->listDataAction, &data->listData强化, &data->listData打造})
            l->clear();
    }
    std::unique_ptr<engine::World> world;
    // Not owned: it points at a component inside world and is valid no longer than that.
    game::DataManager* data = nullptr;
};

}  // namespace

std::string LoadChain(const std::uint8_t* data, std::size_t size) {
    // Another key in the environment would keep content sealed with the default key from opening.
    if (std::getenv(game::kSaveKeyEnv)) return "FOREST_SAVE_KEY must be unset";
    if (size == 0) return "";
    // For example 0x0B picks index 3, "/Equip.txt", and seals the content; 0x13 picks the same
    // file but puts the content, unsealed, in its backup.
    const unsigned selector = data[0];
    std::string content(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (selector & 0x08) content = game::加密(content, game::kDefaultSaveKey).value_or("");
    const unsigned which = selector & 0x07;
    const std::string file = which == 7 ? std::string(game::kSettingsFile) : std::string(kFiles[which]);
    const bool viaBackup = (selector & 0x10) != 0 && which != 7;

    auto disk = std::make_shared<hardening::SimFileSystem>(std::vector<std::string>{kDir});
    if (viaBackup) {
        disk->Put(kDir + file, "!");
        disk->Put(kDir + file + ".bak", content);
    } else {
        disk->Put(kDir + file, content);
    }

    // Most inputs are refused and load the same lists: their round trip
    // (a pure function of the lists and the key) is checked once.
    static std::unordered_set<std::size_t> roundTripped;
    std::string saved;
    bool enabled = false;
    {
        // The block ends this manager before `again` starts on the same disk, so two of them are
        // not alive at once.
        Started run(disk);
        if (!run.data->IsLive()) return "the manager did not become the live one";
        if (auto e = CheckLists(*run.data); !e.empty()) return e;
        // The first start-up may log two problem lines, since the input may well be damaged. The
        // reload further down is allowed none, as it reads files the game has just written.
        if (auto e = CheckLog(run.world->log(), 2); !e.empty()) return e;
        enabled = run.data->SavesEnabled();
        saved = Lists(*run.data);
        // A settings text is part of the hash because it can change the key while the lists stay
        // the same.
        const std::string settings = which == 7 ? content : std::string();
        // The hash goes in before the outcome is known, so a repeat within one process returns
        // here even if the first round trip failed. The checks above still run for each input.
        if (!roundTripped.insert(std::hash<std::string>{}(saved + '\0' + settings)).second) return "";
        const bool wrote = run.data->SaveAll();
        // Checked both ways: a save must succeed when saves are enabled and must not claim success
        // when they are not.
        if (wrote != enabled) return enabled ? "a save failed on a healthy disk" : "a save without a usable key";
        if (disk->OpenFiles() != 0) return "a descriptor left open";
    }
    if (!enabled) {
        // The input's own file is left out, since it was put on the disk above. With settings.json
        // as the input, all seven save files are checked.
        for (const char* f : kFiles)
            if (kDir + f != kDir + file && disk->Get(kDir + f)) return "a save file written without a usable key";
        return "";
    }
    // What was loaded (and repaired) saves and loads back as it was.
    Started again(disk);
    if (Lists(*again.data) != saved) return "the saved lists did not load back the same";
    if (auto e = CheckLog(again.world->log(), 0); !e.empty()) return "reloading the game's own files: " + e;
    return "";
}

namespace {

// Whether every member of the input that the record wrote back holds the
// same value there (doubles as far as their 15-digit form goes).
bool Agrees(const nlohmann::json& in, const nlohmann::json& out) {
    // One-sided on purpose: members that just the output has, such as defaults the input left out,
    // are not compared.
    if (!in.is_object() || !out.is_object()) return false;
    for (const auto& [key, v] : in.items()) {
        const auto it = out.find(key);
        if (it == out.end()) continue;  // a key the record does not have
        // An object on one side alone also goes into the recursion, where the first test fails it.
        if (v.is_object() || it->is_object()) {
            if (!Agrees(v, *it)) return false;
        } else if (it->is_number_float()) {
            // The output's type decides. An input of 3 therefore agrees with an output of 3.0,
            // which a comparison of their JSON texts would reject.
            if (!v.is_number() || game::FormatJsonDouble(v.get<double>()) != game::FormatJsonDouble(it->get<double>()))
                return false;
        } else if (v != *it) {
            return false;
        }
    }
    return true;
}

// Either outcome is checked: a refusal must come with a reason that sanitize() cuts and cleans,
// and an accepted record must write JSON that holds the input's values and reads back to the same
// text.
template <class T>
std::string RoundTrip(const nlohmann::json& j, const char* type) {
    std::string why;
    const auto record = game::FromJson<T>(j, &why);
    if (!record) {
        if (why.empty()) return std::string(type) + " refused without a reason";
        const std::string shown = engine::Log::sanitize(why);
        for (unsigned char c : shown)
            if (c < 0x20) return "sanitize() let a control character through";
        if (shown.size() > 64 + 8) return "sanitize() did not bound the text";
        return "";
    }
    const std::string once = game::ToJson(*record);
    // With the last argument false, the parser returns a discarded value on bad JSON instead of
    // throwing.
    const nlohmann::json back = nlohmann::json::parse(once, nullptr, false);
    if (back.is_discarded()) return std::string(type) + " written as broken JSON: " + once;
    // With duplicate keys the parser keeps the last; so does the mapper.
    if (!Agrees(j, back)) return std::string(type) + " does not hold the values it read: " + once;
    const auto again = game::FromJson<T>(back);
    if (!again) return std::string(type) + " written as JSON it cannot read: " + once;
    // Compares texts rather than trees, so a change in formatting or member order counts as a
    // failure too.
    if (game::ToJson(*again) != once) return std::string(type) + " changed on its way back: " + once;
    if (game::UnescapeKeepsJson(once)) {
        const nlohmann::json un = nlohmann::json::parse(game::UnescapeJson(once), nullptr, false);
        const auto plain = un.is_discarded() ? nullptr : game::FromJson<T>(un);
        if (!plain || game::ToJson(*plain) != once)
            return std::string(type) + " does not survive the unescape step: " + once;
    }
    return "";
}

// Tries the same tree as each record type. A tree of the wrong shape is no failure, as long as the
// mapper gives a reason for refusing it.
std::string MapAll(const nlohmann::json& j) {
    if (auto e = RoundTrip<game::DataItem>(j, "DataItem"); !e.empty()) return e;
    if (auto e = RoundTrip<game::DataSlot>(j, "DataSlot"); !e.empty()) return e;
    return RoundTrip<game::DataPlayer>(j, "DataPlayer");
}

}  // namespace

std::string RecordsJson(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Measured on the raw text before parsing, which also bounds how deep Agrees can recurse.
    if (!game::JsonNestingWithin(text, kMaxDepth)) return "";
    const nlohmann::json tree = nlohmann::json::parse(text, nullptr, false);
    if (tree.is_discarded()) return "";
    if (auto e = MapAll(tree); !e.empty()) return e;
    if (tree.is_array())
        for (const auto& element : tree)
            if (auto e = MapAll(element); !e.empty()) return e;
    // The unescape step keeps a text it calls safe the same JSON value.
    if (game::UnescapeKeepsJson(text)) {
        const nlohmann::json un = nlohmann::json::parse(game::UnescapeJson(text), nullptr, false);
        if (un.is_discarded() || un != tree) return "the unescape step changed a text it called safe";
    }
    return "";
}

namespace {

std::string OpenSslEncode(std::string_view bytes) {
    // Four characters for each started group of three bytes, plus the NUL that EVP_EncodeBlock
    // appends: 4 bytes need 4 * 2 + 1 = 9. The returned length leaves the NUL out, and the resize
    // drops it.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// OpenSSL's lenient decoding, with the padding bytes it counts taken off; nothing when it refuses.
std::optional<std::string> OpenSslDecode(std::string_view text) {
    std::string out(text.size() / 4 * 3 + 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts padding as zero bytes: "QQ==" returns 3, and taking off 2 leaves the
    // single byte "A".
    std::size_t pad = 0;
    while (pad < 2 && pad < text.size() && text[text.size() - 1 - pad] == '=') ++pad;
    // Keeps the unsigned subtraction below from wrapping round when fewer bytes came out than
    // there are padding signs.
    if (static_cast<std::size_t>(n) < pad) return std::nullopt;
    out.resize(static_cast<std::size_t>(n) - pad);
    return out;
}

}  // namespace

std::string Base64Decoder(const std::uint8_t* data, std::size_t size) {
    // The cap of 1 MiB also keeps the lengths, the encoded form's included, within the int that
    // OpenSSL takes.
    if (size > (1u << 20)) return "";
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto ours = game::Base64Decode(input);
    if (ours) {
        const auto theirs = OpenSslDecode(input);
        if (!theirs) return "ours accepts a text OpenSSL refuses";
        if (*theirs != *ours) return "ours and OpenSSL decode a text to different bytes";
        if (game::Base64Encode(*ours) != input) return "ours accepts a text that is not the canonical one";
    } else if (const auto theirs = OpenSslDecode(input); theirs && OpenSslEncode(*theirs) == input) {
        return "ours refuses a canonical text";
    }
    // From here the input is plain bytes, not Base64 text, so inputs the decoder refuses still
    // exercise the encoder.
    const std::string encoded = game::Base64Encode(input);
    if (encoded != OpenSslEncode(input)) return "ours and OpenSSL encode differently";
    const auto back = game::Base64Decode(encoded);
    if (!back || *back != input) return "encoding does not decode back";
    return "";
}

}  // namespace fuzz
