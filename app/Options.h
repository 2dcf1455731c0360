#pragma once
// The command line of `forest`.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    std::string dataDir;            // empty: the user's data directory
    std::uint64_t seed = 1;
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
    std::string bench;              // benchmark mode name (renderer)
    long traceEvery = 0;            // a state digest on stderr every this many frames (0: none)
    bool traceObjects = false;      // ... with a line per object
};

// Parses argv; returns the exit code to stop with (help, bad flags) or nothing to go on.
std::optional<int> parseOptions(int argc, char** argv, Options& out);

// The user's data directory for the game: $XDG_DATA_HOME/forest or ~/.local/share/forest.
std::string defaultDataDir();

}  // namespace app
