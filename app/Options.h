#pragma once
// The command line of `forest`.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    std::string dataDir;  // empty: the user's data directory
    std::uint64_t seed = 1;
    bool seedGiven = false;         // --seed was on the command line
    std::optional<long> frames;     // stop after this many frames ...
    std::optional<double> seconds;  // ... or this much game time
    std::string scene;              // first scene; empty: the default
    std::string report;             // JSON report written at exit
    std::string log;                // log file
    bool verbose = false;           // debug-level log lines
    std::string battle;             // level text to fight, through the home screen
    std::string script;             // timed input actions
    bool autoplay = false;
    std::string screenshot;
    double screenshotEvery = 0.0;
    std::string screenshotDir;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string bench;          // benchmark mode name (renderer)
    std::string record;         // write the run's recording here at exit
    std::string replay;         // play this recording instead of any input
    std::string balanceLog;     // the bot run's events as JSON lines (balance report)
    long traceEvery = 0;        // a state digest on stderr every this many frames (0: none)
    bool traceObjects = false;  // ... with a line per object
};

// The longest run --frames and --seconds may ask for: 2^31 - 1 frames, about
// 414 days of game time at 60 frames a second.
inline constexpr long kMaxFrames = 2147483647L;
inline constexpr double kMaxSeconds = double(kMaxFrames) / 60.0;
inline constexpr int kMaxWindowSide = 16384;  // pixels

// Parses argv; returns the exit code to stop with (help, bad flags) or nothing
// to go on. Every refusal names its option on standard error.
std::optional<int> parseOptions(int argc, char** argv, Options& out);

// What is wrong with a set of options taken from elsewhere than argv (a
// value out of range, options that cannot go together), or nothing.
std::optional<std::string> checkOptions(const Options& options);

// The user's data directory for the game: $XDG_DATA_HOME/forest or ~/.local/share/forest.
std::string defaultDataDir();

}  // namespace app
