// The forest executable end to end: a headless run leaves the seven save
// files as any standard AES-256-ECB/Base64 tool reads them, a second run
// leaves them byte for byte the same, and --battle walks into a battle.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "data/Catalogue.h"
#include "data/DataManager.h"
#include "data/JsonForm.h"
#include "data/SaveSettings.h"
#include "engine/World.h"
#include "support/Files.h"
#include "support/SaveTexts.h"

namespace fs = std::filesystem;

namespace {

// Wrapped in std::string because FOREST_BINARY_DIR is a macro from the build and has to be joined
// to the program's name.
const std::string kForest = std::string(FOREST_BINARY_DIR) + "/forest";

using testsupport::readFile;

// Goes through the shell, so the arguments are split at spaces and any path in them must hold
// none. FOREST_SAVE_KEY is dropped from the child's environment: a key set on the developer's
// machine would otherwise encrypt the saves, and the decryption with kDefaultSaveKey below would
// fail. The result is the raw status of std::system, not the exit code (on POSIX an exit with 1
// reads as 256), so callers compare it with zero and nothing else.
int run(const std::string& args) {
    const std::string cmd = "env -u FOREST_SAVE_KEY " + kForest + " " + args + " >/dev/null 2>&1";
    return std::system(cmd.c_str());
}

class ForestRun : public ::testing::Test {
protected:
    // A fresh folder; the runs' data directory inside it does not exist yet.
    void SetUp() override {
        dir = testsupport::freshDir("run");
        data = dir / "data";
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir, data;
};

// The new-game JSON text of each file, as the game writes it.
std::map<std::string, std::string> newGameTexts() {
    // Built in this process without loading a scene or reading a folder, so the texts are those of
    // an untouched game. saveTexts and kSaveFileNames share one order, which is what pairs a text
    // with its name.
    engine::World w;
    auto& dm = w.create("DataManager").addComponent<game::DataManager>();
    const auto texts = testsupport::saveTexts(dm);
    std::map<std::string, std::string> out;
    for (std::size_t i = 0; i < texts.size(); ++i) out[game::kSaveFileNames[i]] = texts[i];
    return out;
}

std::string hexOf(const std::string& s) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // Unsigned, because a plain char may be negative for bytes from 0x80 up and would index before
    // the table. Byte 0xab gives digits[10] and digits[11], so "ab".
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST_F(ForestRun, EmptyDataDirGetsSevenStandardFilesAndASecondRunTheSameBytes) {
    ASSERT_EQ(run("--headless --scene GameHome --data-dir " + data.string() + " --frames 120"), 0);
    const auto expected = newGameTexts();
    std::map<std::string, std::string> first;
    for (const auto& [name, text] : expected) {
        // Joined as strings, since the save names begin with a slash; the path operator / would
        // take such a name as absolute and drop the folder.
        const fs::path file = data.string() + name;
        ASSERT_TRUE(fs::exists(file)) << name;
        first[name] = readFile(file);
        // Without openssl only the decryption is skipped. The bytes are already in first, so the
        // second run is still compared.
        if (std::system("command -v openssl >/dev/null 2>&1") != 0) continue;
        const fs::path out = dir / "plain.json";
        // openssl takes the key as hex after -K, and -A makes it read the Base64 as one single
        // line.
        const std::string cmd = "openssl enc -d -aes-256-ecb -K " + hexOf(game::kDefaultSaveKey) + " -base64 -A -in '" +
                                file.string() + "' -out '" + out.string() + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << name;
        EXPECT_EQ(readFile(out), text) << name;
        fs::remove(out);
    }
    // The same command again, but this time the program starts from the saves it wrote itself.
    ASSERT_EQ(run("--headless --scene GameHome --data-dir " + data.string() + " --frames 120"), 0);
    for (const auto& [name, bytes] : first) EXPECT_EQ(readFile(data.string() + name), bytes) << name;
}

TEST_F(ForestRun, ReportHoldsHeroListsAndShop) {
    const fs::path report = dir / "report.json";
    ASSERT_EQ(
        run("--headless --scene GameHome --data-dir " + data.string() + " --frames 30 --report " + report.string()), 0);
    const auto j = nlohmann::json::parse(readFile(report));
    EXPECT_EQ(j["hero"]["AttackSpeed"], 0.8);
    EXPECT_EQ(j["hero"]["Money"], 10);
    const std::pair<const char*, std::size_t> lists[] = {{"Shop", 30},  {"Knapsack", 30}, {"Equip", 6},
                                                         {"Action", 5}, {"QiangHua", 1},  {"DaZao", 1}};
    for (const auto& [key, length] : lists) EXPECT_EQ(j["lists"][key].size(), length) << key;
    EXPECT_EQ(j["lists"]["Knapsack"][0]["name"], "SwordStar1");
    EXPECT_EQ(j["lists"]["Knapsack"][1]["count"], 20);
    EXPECT_EQ(j["shop"]["sales"], 0);
}

TEST_F(ForestRun, BattleOptionGoesThroughTheLoadingScreenIntoTheForest) {
    const fs::path report = dir / "report.json";
    ASSERT_EQ(run("--headless --data-dir " + data.string() + " --battle 30 --frames 10 --report " + report.string()),
              0);
    const auto j = nlohmann::json::parse(readFile(report));
    EXPECT_EQ(j["scene"], "Game森林");
    // Same folder and frame count as the run that just succeeded, so the level is what makes this
    // one fail.
    EXPECT_NE(run("--headless --data-dir " + data.string() + " --battle 35 --frames 10"), 0)
        << "a level without a button cannot be entered";
}

TEST_F(ForestRun, BadCommandLinesFail) {
    EXPECT_NE(run("--headless --data-dir " + data.string()), 0) << "headless needs a limit";
    // This one has its frame limit, so the failure comes from the scene name and not from the rule
    // above.
    EXPECT_NE(run("--headless --data-dir " + data.string() + " --frames 5 --scene Nowhere"), 0);
    EXPECT_NE(run("--no-such-flag"), 0);
}

}  // namespace
