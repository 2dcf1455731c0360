// Stored digests of whole runs: the recordings beside this file replayed, and
// a few seeds of the bot, each cut into sections (every member of the report,
// then each of the seven save texts) whose digests are kept in digests.txt.
// A change to the game's behaviour fails here with the first section that
// differs named, not only as two runs that differ from each other.
//
// A rule change that is meant updates the digests in the same commit:
//
//   FOREST_UPDATE_DIGESTS=1 build/release/test_digest
//
// The recordings were made with the game itself (README, "Recordings"):
//   home.rec          the bot from a game under way (the saves a bot run on
//                     seed 3 leaves after 433 game seconds): login, equipping,
//                     drags to and from both workshops, enhancing, forging,
//                     stocking the shop and a sale, a first battle
//   battle_death.rec  a new hero sent to level 90, who dies there
//   boss.rec          a new hero facing the boss
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "Runner.h"
#include "data/DataManager.h"
#include "support/Files.h"

namespace fs = std::filesystem;

namespace {

const fs::path kHere = fs::path(FOREST_SOURCE_DIR) / "tests" / "digest";
const fs::path kDigests = kHere / "digests.txt";

struct RunCase {
    const char* name;
    const char* recording;  // a replay of this file, or
    std::uint64_t seed;     // ... the bot on this seed for `seconds`
    double seconds;
};

const RunCase kRuns[] = {
    {"home", "home.rec", 0, 0},
    {"battle_death", "battle_death.rec", 0, 0},
    {"boss", "boss.rec", 0, 0},
    {"autoplay_seed1_90s", nullptr, 1, 90},
    {"autoplay_seed7_90s", nullptr, 7, 90},
};

using Sections = std::vector<std::pair<std::string, std::string>>;  // name, digest

// 64-bit FNV-1a: enough to tell one text from another, written as 16 hex digits.
std::string digestOf(const std::string& text) {
    std::uint64_t h = 14695981039346656037ull;
    for (const unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// Runs one case in a fresh data folder; `seam`, when given, is called before
// every frame with the world (a test's way to change a rule).
Sections runCase(const RunCase& c, const std::function<void(engine::World&)>& seam = nullptr) {
    const fs::path dir = testsupport::freshDir("digest");
    app::Options o;
    o.headless = true;
    o.dataDir = (dir / "data").string();
    o.report = (dir / "report.json").string();
    if (c.recording) {
        o.replay = (kHere / c.recording).string();
    } else {
        o.autoplay = true;
        o.seed = c.seed;
        o.seconds = c.seconds;
    }
    {
        app::Runner runner(o);
        EXPECT_TRUE(runner.boot()) << c.name;
        while (!runner.finished()) {
            if (seam) seam(runner.world());
            runner.step(app::Runner::kFixedStep);
        }
        EXPECT_EQ(runner.end(), 0) << c.name;
    }
    Sections out;
    const auto report = nlohmann::json::parse(testsupport::readFile(o.report), nullptr, false);
    if (report.is_object())
        for (const auto& [key, value] : report.items()) out.emplace_back("report." + key, digestOf(value.dump()));
    for (const char* file : game::kSaveFileNames)
        out.emplace_back(std::string("save") + file, digestOf(testsupport::readFile(o.dataDir + file)));
    fs::remove_all(dir);
    return out;
}

// "run section digest" lines; '#' starts a comment.
std::map<std::string, Sections> readDigests() {
    std::map<std::string, Sections> out;
    std::istringstream in(testsupport::readFile(kDigests));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string run, section, digest;
        if (words >> run >> section >> digest) out[run].emplace_back(section, digest);
    }
    return out;
}

// The first section whose digest differs (or that one side lacks), with both digests; empty when all agree.
std::string firstDifference(const Sections& stored, const Sections& got) {
    for (std::size_t i = 0; i < std::max(stored.size(), got.size()); ++i) {
        const std::string s = i < stored.size() ? stored[i].first + " " + stored[i].second : "(none)";
        const std::string g = i < got.size() ? got[i].first + " " + got[i].second : "(none)";
        if (s != g) {
            const std::string name = i < stored.size() ? stored[i].first : got[i].first;
            return name + " differs first: stored " + s + ", got " + g;
        }
    }
    return {};
}

bool updating() {
    const char* v = std::getenv("FOREST_UPDATE_DIGESTS");
    return v && *v && std::string(v) != "0";
}

TEST(StoredDigests, EveryRunEndsAsItsStoredDigestsSay) {
    std::map<std::string, Sections> got;
    for (const RunCase& c : kRuns) got[c.name] = runCase(c);
    if (updating()) {
        std::ofstream out(kDigests, std::ios::trunc);
        out << "# run section digest (FNV-1a 64 of the report member's JSON or the save text).\n"
               "# Written by: FOREST_UPDATE_DIGESTS=1 build/release/test_digest\n";
        for (const RunCase& c : kRuns)
            for (const auto& [section, digest] : got[c.name]) out << c.name << ' ' << section << ' ' << digest << '\n';
        ASSERT_TRUE(out.good()) << kDigests;
        GTEST_SKIP() << "digests written to " << kDigests;
    }
    const auto stored = readDigests();
    for (const RunCase& c : kRuns) {
        SCOPED_TRACE(c.name);
        const auto it = stored.find(c.name);
        ASSERT_NE(it, stored.end()) << "no stored digests for " << c.name
                                    << "; see the comment at the top of this file";
        const std::string diff = firstDifference(it->second, got[c.name]);
        EXPECT_TRUE(diff.empty()) << c.name << ": " << diff
                                  << "\nIf the change is meant: FOREST_UPDATE_DIGESTS=1 build/release/test_digest";
    }
}

// Headless runs leave out what only the picture needs (the world is not
// drawn); the same runs computing all of it, as in a window, end alike.
TEST(StoredDigests, ADrawnRunEndsAsTheHeadlessOne) {
    if (updating()) GTEST_SKIP();
    const auto stored = readDigests();
    for (const RunCase* c : {&kRuns[1], &kRuns[2], &kRuns[3]}) {
        SCOPED_TRACE(c->name);
        ASSERT_TRUE(stored.count(c->name));
        const Sections got = runCase(*c, [](engine::World& w) { w.setDrawn(true); });
        const std::string diff = firstDifference(stored.at(c->name), got);
        EXPECT_TRUE(diff.empty()) << c->name << " drawn: " << diff;
    }
}

// A rule changed through the seam (every piece of equipment is worth one gold
// more) fails the home session's digests, naming the first section it hits.
TEST(StoredDigests, AChangedRuleFailsWithTheFirstDifferingSectionNamed) {
    if (updating()) GTEST_SKIP();
    const auto stored = readDigests();
    ASSERT_TRUE(stored.count("home"));
    bool changed = false;
    const Sections got = runCase(kRuns[0], [&changed](engine::World&) {
        game::DataManager* dm = game::DataManager::Instance.get();
        if (changed || !dm) return;
        for (const game::ItemList* list :
             {&dm->listDataStar1, &dm->listDataStar2, &dm->listDataStar3, &dm->listDataStar4, &dm->listDataStar5})
            for (const auto& item : *list) item->SetValue(item->Value() + 1);
        changed = true;
    });
    ASSERT_TRUE(changed);
    const std::string diff = firstDifference(stored.at("home"), got);
    // The items the bot picks up carry the catalogue's value into the backpack's save.
    EXPECT_EQ(diff.substr(0, diff.find(' ')), "save/Knapsack.txt") << diff;
    EXPECT_NE(diff.find("stored"), std::string::npos) << diff;
}

// The comparison itself: the first of several differences is the one named,
// and a section one side lacks counts as a difference.
TEST(StoredDigests, TheFirstDifferenceIsTheOneNamed) {
    const Sections a = {{"report.hero", "1"}, {"report.shop", "2"}, {"save/Player.txt", "3"}};
    EXPECT_EQ(firstDifference(a, a), "");
    EXPECT_EQ(firstDifference(a, {{"report.hero", "1"}, {"report.shop", "9"}, {"save/Player.txt", "8"}}).substr(0, 11),
              "report.shop");
    EXPECT_EQ(firstDifference(a, {{"report.hero", "1"}, {"report.shop", "2"}}).substr(0, 15), "save/Player.txt");
}

}  // namespace
