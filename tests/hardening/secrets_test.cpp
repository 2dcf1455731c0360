// Secrets, through the real `forest` binary at its most verbose: a sentinel
// save key (from the environment or settings.json) and a sentinel client
// token never show in standard output or error, the log file or any file the
// game writes to the data folder, neither as they are nor in Base64 or hex.
// A refused key logs its length only, writes no save file, and the game runs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "HardeningFixture.h"
#include "account/AccountSettings.h"
#include "data/Base64.h"

namespace hardening {
namespace {

namespace fs = std::filesystem;

const std::string kForest = std::string(FOREST_BINARY_DIR) + "/forest";
const std::string kSentinelKey = "Sntl0KEYq7Wz3Xv9Rb2Mc5Nd8Pf1Gh4J";
const std::string kSentinelToken = "SntlTOKENa8Bc7De6Fg5Hi4Jk3Lm2No1Pq0RsTuv";

std::string Hex(const std::string& s, const char* digits) {
    std::string out;
    for (unsigned char c : s) out += digits[c >> 4], out += digits[c & 15];
    return out;
}

// The forms a secret could leak in: itself, hex, and the part of its Base64
// that does not depend on what comes before or after it, at each alignment.
std::vector<std::pair<std::string, std::string>> Forms(const std::string& secret) {
    std::vector<std::pair<std::string, std::string>> out = {
        {"as it is", secret}, {"hex", Hex(secret, "0123456789abcdef")}, {"HEX", Hex(secret, "0123456789ABCDEF")}};
    for (std::size_t shift = 0; shift < 3; ++shift) {
        const std::string b64 = game::Base64Encode(std::string(shift, '\0') + secret);
        const std::size_t skip = (shift + 2) / 3 * 4;  // characters touched by the leading bytes
        out.emplace_back("Base64 at offset " + std::to_string(shift), b64.substr(skip, b64.size() - skip - 4));
    }
    return out;
}

struct Outcome {
    int exitCode = -1;
    std::map<std::string, std::string> texts;  // "stdout", "stderr", "log", and every file of the data folder
};

// Runs forest headless and verbose with these settings in its environment.
Outcome RunForest(const std::string& dataDir, const std::string& scratch,
                  const std::vector<std::pair<std::string, std::string>>& env, const std::vector<std::string>& extra) {
    const std::string out = scratch + "/stdout", err = scratch + "/stderr", log = scratch + "/forest.log";
    std::vector<std::string> args = {kForest, "--headless", "--data-dir", dataDir, "--log", log, "--verbose"};
    args.insert(args.end(), extra.begin(), extra.end());
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (const char* v : {game::kSaveKeyEnv, game::kClientTokenEnv, game::kClientIdEnv, game::kServerUrlEnv,
                              game::kRegionEnv, game::kAccountOutcomeEnv})
            ::unsetenv(v);
        for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(o, 1);
        ::dup2(e, 2);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(kForest.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    Outcome o;
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.texts["stdout"] = testsupport::readFile(out);
    o.texts["stderr"] = testsupport::readFile(err);
    o.texts["log"] = testsupport::readFile(log);
    for (const auto& e : fs::recursive_directory_iterator(dataDir))
        if (e.is_regular_file()) o.texts[fs::relative(e.path(), dataDir).string()] = testsupport::readFile(e.path());
    return o;
}

// Every place a secret shows in any form, except in the files named.
std::vector<std::string> Leaks(const Outcome& o, const std::string& secret, const std::set<std::string>& allowed = {}) {
    std::vector<std::string> found;
    for (const auto& [where, text] : o.texts) {
        if (allowed.count(where)) continue;
        for (const auto& [form, needle] : Forms(secret))
            if (text.find(needle) != std::string::npos) found.push_back(where + " (" + form + ")");
    }
    return found;
}

class Secrets : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kForest)) << kForest;
        ASSERT_TRUE(game::IsValidSaveKey(kSentinelKey));
        ASSERT_TRUE(game::IsValidClientToken(kSentinelToken));
        data = scratch.path() + "/data";
        fs::create_directories(data);
    }
    // A start-screen run (the platform login) and a home run (which saves).
    std::vector<Outcome> PlayBoth(const std::vector<std::pair<std::string, std::string>>& env) {
        std::vector<Outcome> runs;
        runs.push_back(RunForest(data, scratch.path(), env, {"--frames", "240"}));
        runs.push_back(RunForest(data, scratch.path(), env, {"--scene", "GameHome", "--frames", "60"}));
        return runs;
    }

    SaveKeyEnvGuard env;
    TempDir scratch{"hardening"};
    std::string data;
};

TEST_F(Secrets, ASentinelKeyAndTokenFromTheEnvironmentShowNowhere) {
    for (const Outcome& o : PlayBoth({{game::kSaveKeyEnv, kSentinelKey}, {game::kClientTokenEnv, kSentinelToken}})) {
        EXPECT_EQ(o.exitCode, 0) << o.texts.at("stderr");
        EXPECT_FALSE(o.texts.at("log").empty()) << "the log was written";
        EXPECT_EQ(Leaks(o, kSentinelKey), std::vector<std::string>{});
        EXPECT_EQ(Leaks(o, kSentinelToken), std::vector<std::string>{});
    }
    // The sentinel really was the key: the saves open with it.
    const auto player = game::解密(testsupport::readFile(data + "/Player.txt"), kSentinelKey);
    ASSERT_TRUE(player.has_value());
    EXPECT_EQ(player->front(), '[');
}

TEST_F(Secrets, ASentinelKeyAndTokenFromSettingsJsonShowNowhereElse) {
    {
        std::ofstream s(data + "/settings.json");
        s << nlohmann::json{{"saveKey", kSentinelKey}, {"clientToken", kSentinelToken}}.dump();
    }
    for (const Outcome& o : PlayBoth({})) {
        EXPECT_EQ(o.exitCode, 0) << o.texts.at("stderr");
        EXPECT_EQ(Leaks(o, kSentinelKey, {"settings.json"}), std::vector<std::string>{});
        EXPECT_EQ(Leaks(o, kSentinelToken, {"settings.json"}), std::vector<std::string>{});
    }
    EXPECT_TRUE(game::解密(testsupport::readFile(data + "/Player.txt"), kSentinelKey).has_value());
}

// The outcome setting may hold a secret typed into the wrong field: the log
// gives its length and the known words it named, never its text, whether it
// comes from the environment or settings.json.
TEST_F(Secrets, TheAccountOutcomeSettingLogsItsLengthAndKnownWordsOnly) {
    const std::string value = "notoken," + kSentinelToken + " code9002";
    for (bool inSettings : {false, true}) {
        SCOPED_TRACE(inSettings ? "settings.json" : "environment");
        fs::remove_all(data);
        fs::create_directories(data);
        std::vector<std::pair<std::string, std::string>> env;
        if (inSettings)
            std::ofstream(data + "/settings.json") << nlohmann::json{{game::kAccountOutcomeMember, value}}.dump();
        else env.emplace_back(game::kAccountOutcomeEnv, value);
        const Outcome o = RunForest(data, scratch.path(), env, {"--frames", "120"});
        EXPECT_EQ(o.exitCode, 0) << o.texts.at("stderr");
        EXPECT_EQ(Leaks(o, kSentinelToken, {"settings.json"}), std::vector<std::string>{});
        const std::string& log = o.texts.at("log");
        EXPECT_NE(log.find("outcome setting of " + std::to_string(value.size()) + " bytes: notoken, code9002"),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find("holds 1 word it does not know"), std::string::npos) << log;
    }
}

TEST_F(Secrets, ARefusedKeyLogsItsLengthOnlyWritesNoSaveAndTheGameRuns) {
    struct Case {
        const char* what;
        std::string key;
        bool inSettings;
        const char* logged;
    };
    const Case cases[] = {
        {"31 characters in the environment", kSentinelKey.substr(0, 31), false, "length 31"},
        {"non-ASCII in the environment", kSentinelKey.substr(0, 30) + "\xC3\xA9", false, "length 32"},
        {"31 characters in settings.json", kSentinelKey.substr(0, 31), true, "length 31"},
        {"non-ASCII in settings.json", kSentinelKey.substr(0, 30) + "\xC3\xA9", true, "length 32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(data);
        fs::create_directories(data);
        if (c.inSettings) {
            std::ofstream s(data + "/settings.json");
            s << nlohmann::json{{"saveKey", c.key}}.dump();
        }
        const std::string report = scratch.path() + "/report.json";
        std::vector<std::pair<std::string, std::string>> env;
        if (!c.inSettings) env.emplace_back(game::kSaveKeyEnv, c.key);
        const Outcome o =
            RunForest(data, scratch.path(), env, {"--scene", "GameHome", "--frames", "60", "--report", report});
        EXPECT_EQ(o.exitCode, 0) << o.texts.at("stderr");
        const auto j = nlohmann::json::parse(testsupport::readFile(report), nullptr, false);
        EXPECT_EQ(j["hero"]["Money"], 10) << "the game ran on the new-game state";
        for (const std::string& f : kFiles) EXPECT_FALSE(fs::exists(data + f)) << f << " was written";
        const std::string& log = o.texts.at("log");
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_EQ(Leaks(o, c.key, {"settings.json"}), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace hardening
