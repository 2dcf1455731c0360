// The soak run: the bot plays headless with the invariants checked every
// frame, quits and restarts over the same data directory every few minutes,
// under a watchdog and a memory-growth limit. The ordinary test run plays a
// short one; scripts/soak.sh sets FOREST_SOAK_SEEDS (a comma-separated list)
// and FOREST_SOAK_MINUTES (game minutes per seed) for the long ones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <unistd.h>

#include "bot/Soak.h"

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
    const double minutes = envNumber("FOREST_SOAK_MINUTES", 2.0);
    for (std::uint64_t seed : seeds()) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const auto dir = std::filesystem::temp_directory_path() /
                         ("forest_soak_" + std::to_string(::getpid()) + "_" + std::to_string(seed));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        app::bot::SoakOptions o;
        o.seed = seed;
        o.minutes = minutes;
        // Short runs restart more often, so even the quick one reloads its saves.
        o.restartEvery = envNumber("FOREST_SOAK_RESTART_MINUTES", minutes >= 10.0 ? 4.0 : minutes / 3.0);
        o.dataDir = dir.string();
        const app::bot::SoakResult r = app::bot::runSoak(o);
        std::cout << "[soak] seed " << seed << ", " << minutes << " game minutes: " << r.summary() << std::endl;
        EXPECT_TRUE(r.ok()) << r.summary();
        EXPECT_GE(r.restarts, 1);
        EXPECT_EQ(r.reloadsChecked, r.restarts) << "every restart compares what it reads with what was saved";
        EXPECT_GE(r.stats.battles, 1);
        if (r.ok()) std::filesystem::remove_all(dir);  // a failed run keeps its saves and log
    }
}

}  // namespace
