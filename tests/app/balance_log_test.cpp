// --balance-log: the bot's home session of tests/digest/home.rec played again
// by the bot (it enhances, forges seven times, stocks the shop, sells and
// starts a battle), with and without the log. The log leaves the run as it
// was, and what it says adds up to the run's own report.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "BalanceLog.h"
#include "Recording.h"
#include "Runner.h"
#include "data/DataManager.h"
#include "support/Files.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Played {
    json report;
    std::map<std::string, std::string> saves;
    std::vector<json> log;
};

class BalanceLogRun : public ::testing::Test {
protected:
    void SetUp() override { dir = testsupport::freshDir("balance"); }
    void TearDown() override { fs::remove_all(dir); }

    // The bot on seed 2 for 45 game seconds from the recording's saves, as the recording was made.
    Played play(const std::string& name, bool withLog) {
        std::string error;
        const auto rec = app::Recording::load(std::string(FOREST_SOURCE_DIR) + "/tests/digest/home.rec", error);
        EXPECT_TRUE(rec) << error;
        const fs::path data = dir / name;
        fs::create_directories(data);
        if (rec)
            for (const auto& [file, bytes] : rec->files) std::ofstream(data / file, std::ios::binary) << bytes;
        app::Options o;
        o.headless = true;
        o.autoplay = true;
        o.seed = 2;
        o.seconds = 45.0;
        o.dataDir = data.string();
        o.report = (dir / (name + ".json")).string();
        if (withLog) o.balanceLog = (dir / (name + ".jsonl")).string();
        EXPECT_EQ(app::Runner(o).runHeadless(), 0);
        Played out;
        out.report = json::parse(testsupport::readFile(o.report), nullptr, false);
        for (const char* file : game::kSaveFileNames) out.saves[file] = testsupport::readFile(data.string() + file);
        if (withLog) {
            std::istringstream in(testsupport::readFile(o.balanceLog));
            for (std::string line; std::getline(in, line);) out.log.push_back(json::parse(line, nullptr, false));
        }
        return out;
    }
    fs::path dir;
};

TEST_F(BalanceLogRun, LeavesTheRunAsItWasAndAddsUpToItsReport) {
    const Played plain = play("plain", false);
    const Played logged = play("logged", true);
    EXPECT_EQ(plain.report, logged.report);
    EXPECT_EQ(plain.saves, logged.saves);

    const json& bot = logged.report["bot"];
    ASSERT_GE(logged.log.size(), 3u);
    std::map<std::string, std::vector<json>> by;
    for (const json& line : logged.log) {
        ASSERT_TRUE(line.is_object() && line.contains("t") && line.contains("ev")) << line;
        by[line["ev"].get<std::string>()].push_back(line);
    }
    EXPECT_EQ(logged.log.front()["ev"], "start");
    EXPECT_EQ(logged.log.front()["seed"], 2);
    EXPECT_EQ(logged.log.back()["ev"], "end");

    // The session is what the test leans on: it forges and enhances.
    ASSERT_GT(bot["forgings"].get<int>(), 0);
    ASSERT_GT(bot["enhancements"].get<int>(), 0);
    int successes = 0;
    for (const json& f : by["forge"]) {
        successes += f["ok"].get<bool>() ? 1 : 0;
        EXPECT_EQ(f["item"].get<std::string>().find("Star"), f["item"].get<std::string>().size() - 5) << f;
    }
    EXPECT_EQ(int(by["forge"].size()), bot["forgings"].get<int>());
    EXPECT_EQ(successes, bot["forgeSuccesses"].get<int>());
    int gained = 0;
    for (const json& e : by["enhance"]) gained += e["gained"].get<int>();
    EXPECT_EQ(gained, bot["enhancements"].get<int>());

    // One battle, cut off by the run's end, with every kill of the run.
    ASSERT_EQ(by["battle"].size(), 1u);
    const json& battle = by["battle"][0];
    EXPECT_EQ(battle["outcome"], "unfinished");
    EXPECT_EQ(battle["level"], bot["levelsPlayed"][0]);
    EXPECT_EQ(battle["kills"], logged.report["battle"]["kills"]);
    EXPECT_LT(battle["start"].get<double>(), battle["t"].get<double>());

    // Samples a game minute apart from the first frame with a hero, and one at the end.
    const auto& samples = by["sample"];
    ASSERT_GE(samples.size(), 2u);
    EXPECT_LT(samples[0]["t"].get<double>(), 1.0);
    for (std::size_t i = 1; i + 1 < samples.size(); ++i)
        EXPECT_NEAR(samples[i]["t"].get<double>(), app::BalanceLog::kSampleEvery * double(i), 0.02);
    const json& last = samples.back();
    EXPECT_NEAR(last["t"].get<double>(), 45.0, 0.02);
    EXPECT_EQ(last["heroLevel"], logged.report["hero"]["Level"]);
    EXPECT_EQ(last["gold"], logged.report["hero"]["Money"]);
    EXPECT_EQ(last["goldEarned"], logged.report["shop"]["goldEarned"]);
    EXPECT_EQ(last["goldSpent"], logged.report["shop"]["goldSpent"]);

    // The end: the worn equipment as the report lists it, with what the report leaves out.
    std::vector<std::string> worn, listed;
    for (const json& i : logged.log.back()["equip"]) worn.push_back(i["name"]);
    for (const json& s : logged.report["lists"]["Equip"])
        if (s["count"].get<int>() > 0) listed.push_back(s["name"]);
    EXPECT_EQ(worn, listed);
    for (const json& i : logged.log.back()["equip"])
        for (const char* key : {"star", "level", "crit", "attribute", "value"}) EXPECT_TRUE(i.contains(key)) << i;
}

}  // namespace
