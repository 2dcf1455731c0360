#include "Options.h"

#include <CLI/CLI.hpp>
#include <cstdlib>

namespace app {

std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/forest";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/forest";
    return "./forest-data";
}

std::optional<int> parseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{"森林 — a 3D action role-playing game"};
    cli.add_flag("--headless", o.headless, "No window and no audio device; fixed 1/60 s frames");
    cli.add_option("--data-dir", o.dataDir, "Folder for saves, preferences and settings");
    cli.add_option("--seed", o.seed, "Seed of the random source");
    long frames = 0;
    double seconds = 0;
    auto* fr = cli.add_option("--frames", frames, "Run this many frames, then quit");
    auto* se = cli.add_option("--seconds", seconds, "Run this much game time, then quit");
    fr->excludes(se);
    cli.add_option("--scene", o.scene, "First scene (default: the start screen)");
    cli.add_option("--report", o.report, "Write a JSON report of the run's state at exit");
    cli.add_option("--log", o.log, "Append the log to this file");
    cli.add_flag("--verbose", o.verbose, "Log debug lines too");
    cli.add_option("--battle", o.battle, "Pick this level on the home screen and fight it");
    cli.add_option("--script", o.script, "Play the timed input actions of this file");
    cli.add_flag("--autoplay", o.autoplay, "Let the bot play");
    cli.add_option("--screenshot", o.screenshot, "Save a PNG of the window at the end");
    cli.add_option("--screenshot-every", o.screenshotEvery, "Save a PNG every this many seconds");
    cli.add_option("--screenshot-dir", o.screenshotDir, "Folder for --screenshot-every");
    cli.add_option("--width", o.width, "Window width");
    cli.add_option("--height", o.height, "Window height");
    cli.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen");
    cli.add_option("--bench", o.bench, "Benchmark mode (render)");
    // Debugging two builds that should replay alike; not in the help.
    cli.add_option("--trace-every", o.traceEvery, "State digest on stderr every N frames")->group("");
    cli.add_flag("--trace-objects", o.traceObjects, "List every object in the digest lines")->group("");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    if (fr->count()) o.frames = frames;
    if (se->count()) o.seconds = seconds;
    if (o.dataDir.empty()) o.dataDir = defaultDataDir();
    return std::nullopt;
}

}  // namespace app
