#pragma once
// The platform settings: client ID, client token, server URL, region, and
// which outcome the offline account layer plays.
//
// Each comes, first match wins, from its environment variable (when set,
// even empty), then from its text member of "settings.json" in the data
// directory (the file that holds "saveKey"), then from the default:
//
//   setting          environment variable     settings.json     default
//   client ID        FOREST_CLIENT_ID         "clientId"        kDefaultClientId
//   client token     FOREST_CLIENT_TOKEN      "clientToken"     none
//   server URL       FOREST_SERVER_URL        "serverUrl"       none
//   region           FOREST_REGION            "region"          "cn" (mainland China)
//   local outcome    FOREST_ACCOUNT_OUTCOME   "accountOutcome"  none: every request succeeds
//
// A value of the wrong form is kept but logged once as a warning that gives
// its source and length, never the value (the client token is a secret, and
// a value in the wrong field may be one). A region other than "cn" is
// refused: the game is set up for mainland China only.

#include <string>

namespace engine {
class Log;
}

namespace game {

class FileSystem;

inline constexpr const char* kClientIdEnv = "FOREST_CLIENT_ID";
inline constexpr const char* kClientTokenEnv = "FOREST_CLIENT_TOKEN";
inline constexpr const char* kServerUrlEnv = "FOREST_SERVER_URL";
inline constexpr const char* kRegionEnv = "FOREST_REGION";
inline constexpr const char* kAccountOutcomeEnv = "FOREST_ACCOUNT_OUTCOME";

inline constexpr const char* kClientIdMember = "clientId";
inline constexpr const char* kClientTokenMember = "clientToken";
inline constexpr const char* kServerUrlMember = "serverUrl";
inline constexpr const char* kRegionMember = "region";
inline constexpr const char* kAccountOutcomeMember = "accountOutcome";

inline constexpr const char* kDefaultClientId = "forestofflineapp01";
inline constexpr const char* kRegionMainland = "cn";

struct AccountSettings {
    std::string clientId = kDefaultClientId;
    std::string clientToken;  // secret: never logged or shown
    std::string serverUrl;
    std::string region = kRegionMainland;
    std::string outcome;  // words for the local account layer (LocalPlatform.h)
};

// 18 characters, lower-case letters and digits.
bool IsValidClientId(const std::string& id);
// 40 characters, letters of both cases and digits.
bool IsValidClientToken(const std::string& token);

// The settings of this run, from the environment, settings.json and the defaults.
AccountSettings LoadAccountSettings(FileSystem& fs, const std::string& dataDirectory, engine::Log& log);

}  // namespace game
