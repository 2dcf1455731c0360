#pragma once
// A headless run of the real game played by the bot, in a fresh temporary
// data directory, with the invariants checked after every frame.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "Runner.h"
#include "bot/Bot.h"
#include "bot/Invariants.h"
#include "data/DataManager.h"
#include "support/Files.h"

namespace bottest {

// One run: boot, let the bot play for some game time, quit.
struct BotRun {
    explicit BotRun(std::uint64_t seed, app::bot::BotOptions botOptions = {}, const std::string& tag = "bot")
        : dir(testsupport::freshDir(tag)) {
        app::Options o;
        o.headless = true;
        o.dataDir = (dir / "data").string();
        o.seed = seed;
        runner = std::make_unique<app::Runner>(o);
        booted = runner->boot();
        bot = std::make_unique<app::bot::Bot>(seed, botOptions);
    }
    ~BotRun() {
        runner.reset();
        std::filesystem::remove_all(dir);
    }
    // Plays until `seconds` of game time have passed or `until` holds; true if it held.
    template <class Until>
    bool playUntil(double seconds, Until until) {
        engine::World& w = runner->world();
        const double end = w.time().time + seconds;
        while (w.time().time < end) {
            bot->beforeFrame(w);
            runner->step(app::Runner::kFixedStep);
            invariants.check(w);
            if (until(*this)) return true;
        }
        return false;
    }
    void play(double seconds) {
        playUntil(seconds, [](BotRun&) { return false; });
    }
    // Quits (the saves are written) and returns the seven files' bytes.
    std::map<std::string, std::string> quitAndReadSaves() {
        runner->shutdown();
        std::map<std::string, std::string> out;
        for (const char* name : game::kSaveFileNames)
            out[name] = testsupport::readFile(dir / ("data" + std::string(name)));
        return out;
    }
    engine::World& world() { return runner->world(); }
    const app::bot::BotStats& stats() const { return bot->stats(); }

    std::filesystem::path dir;
    std::unique_ptr<app::Runner> runner;
    std::unique_ptr<app::bot::Bot> bot;
    app::bot::Invariants invariants;
    bool booted = false;
};

// Whether the battlefield spawns anything yet (the forest content may be missing in a build).
inline bool battlefieldHasEnemies(engine::World& world) { return !world.findAllWithTag("Enemy").empty(); }

}  // namespace bottest

namespace bottest {

// True in a build with the address sanitizer, where game time runs some ten
// times slower; the longest plays are left to scripts/soak.sh there.
constexpr bool kSanitized =
#if defined(__SANITIZE_ADDRESS__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

}  // namespace bottest
