#pragma once
// --balance-log FILE: what a bot run went through, as JSON lines, for the
// balance report (scripts/balance.sh). It only reads the game's state, its
// run counters and the bot's bookkeeping after each frame, so a run with the
// log plays, saves and reports exactly as one without it.
//
// One object a line, each with "t" (game seconds, as --seconds counts them)
// and "ev":
//   start    seed
//   sample   every game minute: hero level and experience, gold, gold earned
//            and spent and sales so far, kills so far, and the worn equipment
//   level    the hero reached a new level
//   battle   a battle ended: level text, start time, outcome ("won", "died",
//            "left", or "unfinished" when the run ended in it), kills, the
//            potions that left the potion bar, the hero's level at its start
//            and end
//   forge    one paid forging attempt: the item, its star, its critical
//            chance after the attempt, and whether it rose
//   enhance  enhance levels gained on an item: the item, its star, its new level
//   end      the worn equipment and the backpack's equipment (name, star,
//            enhance level, critical chance, attribute, value)

#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/World.h"

namespace app {

namespace bot {
class Bot;
}

class BalanceLog {
public:
    // Opens (truncates) the file; check ok().
    BalanceLog(const std::string& path, std::uint64_t seed);
    bool ok() const { return static_cast<bool>(out_); }

    // After each World::step.
    void afterFrame(engine::World& world, const bot::Bot& bot);
    // Before the world quits: the battle under way and the final state. False when the file could not be written.
    bool finish(engine::World& world, const bot::Bot& bot);

    static constexpr double kSampleEvery = 60.0;  // game seconds

private:
    struct Battle {
        std::string level;
        double start = 0.0;
        std::int64_t kills = 0;  // the run's kills and deaths at its start
        std::int64_t deaths = 0;
        int wins = 0;  // the bot's wins at this level at its start
        int heroLevel = 0;
        int potionsUsed = 0;  // units gone from the potion bar (only a drink takes them in battle)
        int lastPotions = 0;  // units on the bar at the last frame
        bool ended = false;   // back home; the bot counts a win by kills on its next frame
        double end = 0.0;
    };

    void write(const nlohmann::json& line);
    // False when there is no hero record yet.
    bool sample(engine::World& world, const bot::Bot& bot, double t);
    void closeBattle(engine::World& world, const bot::Bot& bot, const char* unfinished);

    std::ofstream out_;
    std::string scene_;
    std::optional<Battle> battle_;
    int heroLevel_ = -1;
    double nextSample_ = 0.0;
    int forgings_ = 0;
    int forgeSuccesses_ = 0;
    int enhancements_ = 0;
};

}  // namespace app
