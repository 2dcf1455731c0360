#pragma once
// A soak run: the bot plays headless for a long stretch of game time while
// the invariants are checked after every frame. Every few minutes the game
// quits (writing its saves) and a new World starts over the same data
// directory; the state it reads back must equal the state that was saved. A
// watchdog fails the run when nothing happens (no kill, pick-up, sale or
// scene change) for a minute of game time, and the resident memory must not
// grow by more than a set amount per game hour once warmed up. A run may
// also start from a hostile save set, values at the ends of their range.

#include <cstdint>
#include <string>
#include <vector>

#include "bot/Bot.h"

namespace app::bot {

struct SoakOptions {
    std::uint64_t seed = 1;
    double minutes = 20.0;      // game time in all
    double restartEvery = 4.0;  // game minutes between quit-and-restart
    double watchdog = 60.0;     // game seconds without progress that fail the run
    // Game minutes before memory growth counts; below 0: half the run, within
    // 5..10 (the allocator's high-water mark still creeps up over the first minutes).
    double warmup = -1.0;
    // MB of resident growth allowed per game hour, judged in plain builds only
    // (a sanitizer's quarantine keeps freed memory resident by design) and
    // over at least 30 game minutes after warm-up.
    double memoryPerHour = 1.0;
    bool checkMemory = true;
    // Seconds of wall time after which the run stops where it is (0: none),
    // so a slow or busy machine shortens a soak instead of failing it.
    double wallLimit = 0.0;
    std::string dataDir;  // saves, preferences and log of the run (must be a fresh folder)
    // Start from the hostile save set (HostileSaves.h) instead of a new game;
    // the odd stacks it holds are excused as loaded (Invariants.h).
    bool hostileStart = false;
    BotOptions bot;
};

struct SoakResult {
    std::vector<std::string> failures;  // empty: the run kept every rule
    BotStats stats;                     // summed over the segments
    std::int64_t frames = 0;
    int restarts = 0;
    int reloadsChecked = 0;      // restarts whose reloaded state was compared
    double memoryStartMB = 0.0;  // resident memory after warm-up
    double memoryEndMB = 0.0;
    double memorySlopeMBPerHour = 0.0;  // least-squares growth after warm-up
    double heapSlopeMBPerHour = 0.0;    // the same for the bytes the allocator holds for the program
    double wallSeconds = 0.0;
    double gameMinutes = 0.0;   // played, less than asked when the wall limit stopped it
    bool stoppedEarly = false;  // by the wall limit

    bool ok() const { return failures.empty(); }
    // Whether this build runs under the address sanitizer (memory growth is reported, not judged, then).
    static bool sanitized();
    // A few lines for the log of a soak run.
    std::string summary() const;
};

// Resident memory of this process in MB (from /proc/self/statm), or 0 where unknown.
double residentMB();
// Bytes the program holds from the allocator, in MB.
double heapInUseMB();

// Plays the soak run in this process (several Worlds one after the other); the result says what broke.
SoakResult runSoak(const SoakOptions& options);

}  // namespace app::bot
