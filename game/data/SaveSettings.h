#pragma once
// The save-file key, a setting of 32 printable ASCII characters.
//
// Where it comes from, first match wins:
//   1. the environment variable FOREST_SAVE_KEY, when it is set (even empty),
//      so a run (tests, the bot, a player's shell) can override everything;
//   2. the text member "saveKey" of "settings.json" in the data directory;
//   3. kDefaultSaveKey.
// A key that is not exactly 32 printable ASCII characters, or a settings file
// that exists but cannot be read, is refused: one log line (giving only the
// key's length, never the key) and no save file is read or written for the
// run. Files written with one key cannot be read with another.

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Log;
}

namespace game {

class FileSystem;

inline constexpr const char* kSaveKeyEnv = "FOREST_SAVE_KEY";
inline constexpr const char* kSettingsFile = "/settings.json";
inline constexpr const char* kSaveKeyMember = "saveKey";
inline constexpr const char* kDefaultSaveKey = "ForestArpg-SaveKey-2024-default!";

// Exactly 32 bytes, each a printable ASCII character (space to tilde).
bool IsValidSaveKey(std::string_view key);

// The key for this run, or nothing when it is refused (logged once).
std::optional<std::string> ResolveSaveKey(FileSystem& fs, const std::string& dataDirectory, engine::Log& log);

}  // namespace game
