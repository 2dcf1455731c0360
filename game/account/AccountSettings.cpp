/*
 * Gathers the platform settings from the environment and settings.json on top of the defaults in
 * AccountSettings. LoadAccountSettings reads the file once, then asks lookUp for one setting at a
 * time; an empty answer leaves the default standing. Problems end in log warnings rather than
 * errors, so the caller gets a filled structure but must check the values' form itself.
 */
#include "account/AccountSettings.h"

#include <cstdlib>
#include <optional>

#include <nlohmann/json.hpp>

#include "data/FileSystem.h"
#include "data/SaveSettings.h"
#include "engine/Log.h"

namespace game {
namespace {

constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

// Plain ASCII ranges, independent of the locale; the bytes of a non-ASCII UTF-8 letter fall
// outside them.
bool isLowerOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
bool isLetterOrDigit(char c) { return isLowerOrDigit(c) || (c >= 'A' && c <= 'Z'); }

// settings.json as an object; an empty object when it is missing, unreadable or not an object.
nlohmann::json readSettingsFile(FileSystem& fs, const std::string& dataDirectory, engine::Log& log) {
    if (dataDirectory.empty()) return nlohmann::json::object();
    const std::string path = dataDirectory + kSettingsFile;
    FileInfo info;
    // A missing file is normal and stays silent. Other Stat errors go on to the read, whose
    // failure is logged with its reason.
    if (fs.Stat(path, info) == -ENOENT) return nlohmann::json::object();
    std::string text, reason;
    if (ReadWholeFile(fs, path, kMaxSettingsBytes, text, reason)) {
        nlohmann::json settings = nlohmann::json::parse(text, nullptr, false);
        if (!settings.is_discarded() && settings.is_object()) return settings;
        // Replaces the empty reason of a successful read, so both kinds of failure share the
        // warning below.
        reason = "not a JSON object";
    }
    log.warning("platform: settings.json is unreadable (" + reason + "); the platform settings use their defaults");
    return nlohmann::json::object();
}

struct Found {
    std::string value;
    std::string source;
};

// One setting: its environment variable, else its member of settings.json, else nothing.
std::optional<Found> lookUp(const nlohmann::json& settings, const char* env, const char* member, engine::Log& log) {
    // Tests for presence, not content: FOREST_SERVER_URL set to nothing yields an empty URL and
    // hides the one in the file.
    if (const char* v = std::getenv(env)) return Found{v, env};
    const auto it = settings.find(member);
    if (it == settings.end()) return std::nullopt;
    if (!it->is_string()) {
        log.warning(std::string("platform: \"") + member + "\" in settings.json is not a text; it is ignored");
        return std::nullopt;
    }
    return Found{it->get<std::string>(), "settings.json"};
}

}  // namespace

bool IsValidClientId(const std::string& id) {
    if (id.size() != 18) return false;
    for (const char c : id)
        if (!isLowerOrDigit(c)) return false;
    return true;
}

bool IsValidClientToken(const std::string& token) {
    if (token.size() != 40) return false;
    for (const char c : token)
        if (!isLetterOrDigit(c)) return false;
    return true;
}

AccountSettings LoadAccountSettings(FileSystem& fs, const std::string& dataDirectory, engine::Log& log) {
    AccountSettings out;
    const nlohmann::json settings = readSettingsFile(fs, dataDirectory, log);

    if (auto f = lookUp(settings, kClientIdEnv, kClientIdMember, log)) {
        out.clientId = f->value;
        // Unlike the token and the URL, an empty ID is warned about too: set but empty, it has
        // replaced the default.
        if (!IsValidClientId(out.clientId))
            log.warning("platform: the client ID from " + f->source +
                        " is not 18 lower-case letters and digits (length " + std::to_string(out.clientId.size()) +
                        " bytes)");
    }
    if (auto f = lookUp(settings, kClientTokenEnv, kClientTokenMember, log)) {
        out.clientToken = f->value;
        // The token is a secret: its length and source only.
        if (!out.clientToken.empty() && !IsValidClientToken(out.clientToken))
            log.warning("platform: the client token from " + f->source + " is not 40 letters and digits (length " +
                        std::to_string(out.clientToken.size()) + " bytes)");
    }
    if (auto f = lookUp(settings, kServerUrlEnv, kServerUrlMember, log)) {
        out.serverUrl = f->value;
        if (!out.serverUrl.empty() && out.serverUrl.rfind("https://", 0) != 0)
            log.warning("platform: the server URL from " + f->source + " is not an https:// address");
    }
    if (auto f = lookUp(settings, kRegionEnv, kRegionMember, log)) {
        if (f->value == kRegionMainland) {
            out.region = f->value;
        } else {
            // The rejected text stays out of the message, and out.region keeps its default.
            log.warning("platform: the region from " + f->source + " is not \"cn\"; using \"cn\" (mainland China)");
        }
    }
    // Taken as it is, with no check of its form here.
    if (auto f = lookUp(settings, kAccountOutcomeEnv, kAccountOutcomeMember, log)) out.outcome = f->value;
    return out;
}

}  // namespace game
