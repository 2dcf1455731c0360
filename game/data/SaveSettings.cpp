/*
 * Finds the save-file key for this run and checks its form. ResolveSaveKey takes the environment
 * variable first, then the settings file, then the built-in default, and passes a key from either
 * of the first two through IsValidSaveKey. A source that is present but bad ends the search with
 * an error and no key; it does not fall through to the next source.
 */
#include "data/SaveSettings.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "data/FileSystem.h"
#include "engine/Log.h"

namespace game {
namespace {

constexpr std::size_t kKeyLength = 32;
constexpr std::size_t kMaxSettingsBytes = 64 * 1024;
constexpr const char* kNoSaves = "; save files are neither read nor written this run";

}  // namespace

bool IsValidSaveKey(std::string_view key) {
    if (key.size() != kKeyLength) return false;
    // Bytes above 127 are refused whether char is signed or not: they are negative and below 0x20,
    // or above 0x7E.
    for (const char c : key)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

std::optional<std::string> ResolveSaveKey(FileSystem& fs, const std::string& dataDirectory, engine::Log& log) {
    std::string key;
    std::string source;
    // A variable set to nothing still gives a non-null pointer, so the empty key is refused below
    // and settings.json is not consulted.
    if (const char* env = std::getenv(kSaveKeyEnv)) {
        key = env;
        source = kSaveKeyEnv;
    } else {
        const std::string path = dataDirectory + kSettingsFile;
        FileInfo info;
        // Only a file that does not exist selects the default here; after other Stat errors the
        // read is still tried, so its failure can be reported.
        if (fs.Stat(path, info) == -ENOENT) return std::string(kDefaultSaveKey);
        std::string text, reason;
        nlohmann::json settings;
        if (ReadWholeFile(fs, path, kMaxSettingsBytes, text, reason)) {
            // With exceptions turned off, a syntax error gives a discarded value, which the next
            // line turns into a reason.
            settings = nlohmann::json::parse(text, nullptr, false);
            if (settings.is_discarded() || !settings.is_object()) reason = "not a JSON object";
        }
        if (!reason.empty()) {
            log.error("save: settings.json is unreadable (" + reason + ")" + kNoSaves);
            return std::nullopt;
        }
        const auto it = settings.find(kSaveKeyMember);
        if (it == settings.end()) return std::string(kDefaultSaveKey);
        if (!it->is_string()) {
            log.error(std::string("save: \"") + kSaveKeyMember + "\" in settings.json is not a text" + kNoSaves);
            return std::nullopt;
        }
        key = it->get<std::string>();
        source = "settings.json";
    }
    if (!IsValidSaveKey(key)) {
        log.error("save: the save key from " + source + " is refused (length " + std::to_string(key.size()) +
                  " bytes; it must be exactly 32 printable ASCII characters)" + kNoSaves);
        return std::nullopt;
    }
    return key;
}

}  // namespace game
