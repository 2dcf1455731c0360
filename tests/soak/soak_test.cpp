// The soak run: the bot plays headless with the invariants checked every
// frame, quits and restarts over the same data directory every few minutes,
// under a watchdog and a memory-growth limit. The ordinary test run plays a
// short one; scripts/soak.sh sets FOREST_SOAK_SEEDS (a comma-separated list)
// and FOREST_SOAK_MINUTES (game minutes per seed) for the long ones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>

#include "../bot/BotFixture.h"
#include "bot/Soak.h"
#include "data/DataManager.h"
#include "support/Files.h"

namespace {

std::vector<std::uint64_t> seeds() {
    std::vector<std::uint64_t> out;
    const char* env = std::getenv("FOREST_SOAK_SEEDS");
    std::stringstream in(env && *env ? env : "1");
    std::string item;
    while (std::getline(in, item, ','))
        if (!item.empty()) out.push_back(std::strtoull(item.c_str(), nullptr, 10));
    return out;
}

double envNumber(const char* name, double fallback) {
    const char* env = std::getenv(name);
    return env && *env ? std::strtod(env, nullptr) : fallback;
}

TEST(Soak, BotPlaysKeepingEveryRuleAcrossRestarts) {
    // The quick run of the ordinary test suites; a sanitized build plays a shorter one.
    const double minutes = envNumber("FOREST_SOAK_MINUTES", bottest::kSanitized ? 1.0 : 2.0);
    for (std::uint64_t seed : seeds()) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const auto dir = testsupport::freshDir("soak_" + std::to_string(seed));
        app::bot::SoakOptions o;
        o.seed = seed;
        o.minutes = minutes;
        // Short runs restart more often, so even the quick one reloads its saves.
        o.restartEvery = envNumber("FOREST_SOAK_RESTART_MINUTES", minutes >= 10.0 ? 4.0 : minutes / 3.0);
        o.dataDir = dir.string();
        o.wallLimit = envNumber("FOREST_SOAK_WALL_LIMIT", 0.0);
        const app::bot::SoakResult r = app::bot::runSoak(o);
        std::cout << "[soak] seed " << seed << ", " << minutes << " game minutes: " << r.summary() << std::endl;
        EXPECT_TRUE(r.ok()) << r.summary();
        if (!r.stoppedEarly) {
            EXPECT_GE(r.restarts, 1);
        }
        EXPECT_EQ(r.reloadsChecked, r.restarts) << "every restart compares what it reads with what was saved";
        EXPECT_GE(r.stats.battles, 1);
        if (r.ok()) std::filesystem::remove_all(dir);  // a failed run keeps its saves and log
    }
}

}  // namespace

namespace {

// The bot plays from a hostile but loadable save set (HostileSaves.h): every
// sum and product on its values must hold, under the sanitizers too, across
// restarts. Cheap: two game minutes (one under the sanitizers, where
// scripts/soak.sh plays FOREST_SOAK_HOSTILE_MINUTES more).
TEST(Soak, HostileSaveSetIsPlayedKeepingEveryRule) {
    const double minutes = envNumber("FOREST_SOAK_HOSTILE_MINUTES", bottest::kSanitized ? 1.0 : 2.0);
    const std::uint64_t seed = seeds().front();
    const auto dir = testsupport::freshDir("soak_hostile");
    app::bot::SoakOptions o;
    o.seed = seed;
    o.minutes = minutes;
    o.restartEvery = minutes / 2.0;
    o.checkMemory = false;
    o.dataDir = dir.string();
    o.hostileStart = true;
    o.wallLimit = envNumber("FOREST_SOAK_WALL_LIMIT", 0.0);
    const app::bot::SoakResult r = app::bot::runSoak(o);
    std::cout << "[soak] hostile save set, seed " << seed << ", " << minutes << " game minutes: " << r.summary()
              << std::endl;
    EXPECT_TRUE(r.ok()) << r.summary();
    EXPECT_EQ(r.reloadsChecked, r.restarts);
    EXPECT_GE(r.stats.battles, 1);
    EXPECT_GE(r.stats.kills, 1) << "the hero, levelled from -2^31, still fights";
    if (r.ok()) std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

std::map<std::string, std::string> saves(const std::filesystem::path& dir) {
    std::map<std::string, std::string> out;
    for (const char* name : game::kSaveFileNames) out[name] = testsupport::readFile(dir.string() + name);
    return out;
}

TEST(Soak, SameSeedTwiceLeavesByteIdenticalSaves) {
    if (bottest::kSanitized && !std::getenv("FOREST_SOAK_TWICE_MINUTES"))
        GTEST_SKIP() << "minutes of play: scripts/soak.sh runs it under the sanitizers";
    const double minutes = envNumber("FOREST_SOAK_TWICE_MINUTES", 1.5);
    const std::uint64_t seed = seeds().front();
    std::map<std::string, std::string> files[2];
    for (int i = 0; i < 2; ++i) {
        const auto dir = testsupport::freshDir("soak_twice");
        app::bot::SoakOptions o;
        o.seed = seed;
        o.minutes = minutes;
        o.restartEvery = minutes / 2.0;  // the restart replays too
        o.checkMemory = false;
        o.dataDir = dir.string();
        const app::bot::SoakResult r = app::bot::runSoak(o);
        EXPECT_TRUE(r.ok()) << r.summary();
        files[i] = saves(dir);
        std::filesystem::remove_all(dir);
    }
    for (const auto& [name, bytes] : files[0]) {
        EXPECT_FALSE(bytes.empty()) << name;
        EXPECT_EQ(bytes, files[1][name]) << name << " differs between two runs of seed " << seed;
    }
}

}  // namespace
