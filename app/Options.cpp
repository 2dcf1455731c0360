/*
 * Turns the command line into an Options value and refuses contradictory or out-of-range requests
 * before a run starts. Parsing runs in stages that build on each other: CLI11 fills text, flags
 * and raw number strings, the numbers are then read strictly, paths are looked at, and the
 * finished set goes through the rule check. That check changes nothing and can also be used alone
 * on options that did not come from argv, so it repeats the range tests. The first problem found
 * ends the work, and the options may by then be partly filled.
 */
#include "Options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "Numbers.h"
#include "content/HomeCanvas.h"
#include "engine/Log.h"

namespace app {
namespace {

// An argument as it may be shown on a terminal: control characters and bytes
// that are not UTF-8 escaped, cut short.
std::string shown(std::string_view text) { return "\"" + engine::Log::sanitize(text, 80) + "\""; }

// A finite decimal number (digits, sign, point, exponent) within [lo, hi]; no "nan", "inf" or hex.
std::optional<double> decimalNumber(const std::string& text, double lo, double hi) {
    // strtod alone would also take leading spaces, "inf", "nan" and "0x10", so the character set
    // is narrowed first.
    if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string::npos) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The end pointer catches text that is only partly a number: "1e" stops after the 1 and "+-"
    // does not start at all. "1e400" overflows to infinity and falls to isfinite. Both bounds are
    // inclusive.
    if (end != text.c_str() + text.size() || !std::isfinite(value) || value < lo || value > hi) return std::nullopt;
    return value;
}

// Compares text, not value, so "010" is no level although "10" may be.
bool isBattleLevel(const std::string& level) {
    if (level == "100") return true;  // the boss
    for (const char* l : game::kLevelButtons)
        if (level == l) return true;
    return false;
}

}  // namespace

std::string defaultDataDir() {
    // A variable that is set but empty counts as unset, otherwise the result would be "/forest" at
    // the root of the disk. With neither variable usable, the folder depends on the working
    // directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/forest";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/forest";
    return "./forest-data";
}

// Tests run from top to bottom and only the first problem is returned. An empty string or optional
// means "not given" here. Rules that need to know whether an option was typed, or that look at the
// disk, are in parseOptions instead.
std::optional<std::string> checkOptions(const Options& o) {
    if (o.frames && o.seconds) return "--frames cannot go with --seconds: give one limit";
    if (o.frames && (*o.frames < 0 || *o.frames > kMaxFrames))
        return "--frames must be a whole number from 0 to " + std::to_string(kMaxFrames);
    // Written as a negated "inside the range" because comparisons with NaN are false: NaN is
    // refused here, while "below 0 or above the limit" would let it through. The limit is
    // 2147483647 / 60, about 35791394.12, and the message shows it cut to 35791394.
    if (o.seconds && !(*o.seconds >= 0.0 && *o.seconds <= kMaxSeconds))
        return "--seconds must be a finite number from 0 to " + std::to_string(long(kMaxSeconds));
    // Zero passes because it is the field's default when no interval was asked for; parseOptions
    // refuses a typed 0.
    if (!(o.screenshotEvery >= 0.0 && o.screenshotEvery <= kMaxSeconds))
        return "--screenshot-every must be a finite number of seconds above 0";
    if (o.width < 1 || o.width > kMaxWindowSide || o.height < 1 || o.height > kMaxWindowSide)
        return "--width and --height must be from 1 to " + std::to_string(kMaxWindowSide) + " pixels";
    if (!o.battle.empty() && !isBattleLevel(o.battle))
        return "--battle: no level " + shown(o.battle) + " (1, 10, 20 ... 90, or 100 for the boss)";
    // Each of these plays the game by itself; two would fight over the same finger.
    if (o.autoplay && !o.script.empty())
        return "--autoplay cannot go with --script: the bot and the script would both play";
    if (!o.battle.empty() && !o.script.empty())
        return "--battle cannot go with --script: --battle plays a script of its own to enter the battle";
    if (o.autoplay && !o.battle.empty()) return "--autoplay cannot go with --battle: the bot picks its own levels";
    // A replay brings its own seed, first scene, input and length.
    if (!o.replay.empty()) {
        // The first given entry in table order is the one named. The seed needs its own flag,
        // since its default of 1 looks the same as a typed 1, whereas an optional holding 0 still
        // counts as given.
        const std::pair<bool, const char*> fromTheRecording[] = {
            {!o.script.empty(), "--script"},      {o.autoplay, "--autoplay"},     {!o.battle.empty(), "--battle"},
            {!o.scene.empty(), "--scene"},        {o.seedGiven, "--seed"},        {o.frames.has_value(), "--frames"},
            {o.seconds.has_value(), "--seconds"}, {!o.record.empty(), "--record"}};
        for (const auto& [given, name] : fromTheRecording)
            if (given)
                return std::string("--replay cannot go with ") + name +
                       ": the recording holds the run's seed, first scene, input and length";
    }
    if (!o.balanceLog.empty() && !o.autoplay)
        return "--balance-log needs --autoplay: it logs the bot's battles, forgings and enhancements";
    // Only the render mode is barred from recording and replay; probe runs the game and may use
    // either.
    if (o.bench == "render" && (!o.record.empty() || !o.replay.empty()))
        return "--bench draws a fixed battle: it cannot be recorded or replayed";
    // This holds one way only: an interval without a folder is accepted.
    if (!o.screenshotDir.empty() && o.screenshotEvery <= 0.0) return "--screenshot-dir needs --screenshot-every";
    // Width and height are not in this table because their defaults cannot be told from typed
    // values; parseOptions refuses them by looking at the option count.
    if (o.headless) {
        const std::pair<bool, const char*> windowOnly[] = {{!o.screenshot.empty(), "--screenshot"},
                                                           {o.screenshotEvery > 0.0, "--screenshot-every"},
                                                           {o.fullscreen, "--fullscreen"},
                                                           {!o.bench.empty(), "--bench"}};
        for (const auto& [given, name] : windowOnly)
            if (given) return std::string(name) + " needs the window: it cannot go with --headless";
    }
    if (!o.bench.empty()) {
        if (o.bench != "render" && o.bench != "probe")
            return "--bench: unknown mode " + shown(o.bench) + " (known: render, probe)";
        if (o.bench == "render" && (o.seconds || !o.script.empty() || !o.battle.empty() || o.autoplay ||
                                    !o.scene.empty() || !o.report.empty()))
            return "--bench draws a fixed battle: it takes --frames and the window options only";
    }
    return std::nullopt;
}

// An empty result means go on; otherwise the value is the exit code. CLI11 writes the bound text
// and flags straight into the caller's Options, so a refused command line can leave them changed.
// Range tests come before checkOptions, which reads the converted fields rather than the raw
// strings.
std::optional<int> parseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{"森林 — a 3D action role-playing game"};
    // Numbers are taken as text and read strictly below, so that a negative,
    // out-of-range or non-finite value is refused by name instead of wrapping.
    std::string seed, frames, seconds, width, height, every;
    cli.add_flag("--headless", o.headless, "No window and no audio device; fixed 1/60 s frames");
    auto* dataDir = cli.add_option("--data-dir", o.dataDir, "Folder for saves, preferences and settings");
    auto* seedOpt = cli.add_option("--seed", seed, "Seed of the random source (0 to 2^64 - 1)");
    auto* fr = cli.add_option("--frames", frames, "Run this many frames, then quit");
    auto* se = cli.add_option("--seconds", seconds, "Run this much game time, then quit");
    // CLI11 itself reports this pair during the parse; checkOptions repeats the rule for options
    // that never passed through here.
    fr->excludes(se);
    auto* scene = cli.add_option("--scene", o.scene, "First scene (default: the start screen)");
    auto* report = cli.add_option("--report", o.report, "Write a JSON report of the run's state at exit");
    auto* log = cli.add_option("--log", o.log, "Append the log to this file");
    cli.add_flag("--verbose", o.verbose, "Log debug lines too");
    auto* battle = cli.add_option("--battle", o.battle, "Pick this level on the home screen and fight it");
    auto* script = cli.add_option("--script", o.script, "Play the timed input actions of this file");
    cli.add_flag("--autoplay", o.autoplay, "Let the bot play");
    auto* shot = cli.add_option("--screenshot", o.screenshot, "Save a PNG of the window at the end");
    auto* everyOpt = cli.add_option("--screenshot-every", every, "Save a PNG every this many seconds");
    auto* shotDir = cli.add_option("--screenshot-dir", o.screenshotDir, "Folder for --screenshot-every");
    auto* w = cli.add_option("--width", width, "Window width");
    auto* h = cli.add_option("--height", height, "Window height");
    cli.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen");
    auto* bench = cli.add_option("--bench", o.bench,
                                 "Benchmark mode: render (a fixed battle), probe (the game, with the time of its first "
                                 "frame and its resident memory at the end)");
    auto* record = cli.add_option("--record", o.record, "Write a recording of the run (seed, input) to this file");
    auto* replay = cli.add_option("--replay", o.replay, "Play a recording back, frame for frame");
    auto* balanceLog =
        cli.add_option("--balance-log", o.balanceLog, "With --autoplay, write the run's events as JSON lines");
    // Debugging two builds that should replay alike; not in the help.
    cli.add_option("--trace-every", o.traceEvery, "State digest on stderr every N frames")->group("");
    cli.add_flag("--trace-objects", o.traceObjects, "List every object in the digest lines")->group("");
    // A request for help also arrives as a ParseError. The exit call prints the help or the error
    // and gives the matching code, which is 0 for help.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    // Everything refused after CLI11 has finished goes through here and ends with exit code 2.
    auto refuse = [](const std::string& why) {
        std::cerr << "forest: " << why << '\n';
        return std::optional<int>(2);
    };
    // A text option given with nothing in it would silently mean "not given".
    for (CLI::Option* opt :
         {dataDir, scene, report, log, battle, script, shot, shotDir, bench, record, replay, balanceLog})
        if (opt->count() && opt->as<std::string>().empty()) return refuse(opt->get_name() + " needs a value");

    // The count decides, not the text, so an empty --seed value still reaches wholeNumber and is
    // refused there. Reading into an unsigned type refuses "-1" instead of wrapping it to 2^64 -
    // 1, and 2^64 itself is reported as out of range.
    if (seedOpt->count()) {
        const auto v = wholeNumber<std::uint64_t>(seed, 0, UINT64_MAX);
        if (!v) return refuse("--seed: " + shown(seed) + " is not a whole number from 0 to 18446744073709551615");
        o.seed = *v;
        o.seedGiven = true;
    }
    if (fr->count()) {
        const auto v = wholeNumber<long>(frames, 0, kMaxFrames);
        if (!v)
            return refuse("--frames: " + shown(frames) + " is not a whole number from 0 to " +
                          std::to_string(kMaxFrames));
        o.frames = *v;
    }
    if (se->count()) {
        const auto v = decimalNumber(seconds, 0.0, kMaxSeconds);
        if (!v)
            return refuse("--seconds: " + shown(seconds) + " is not a finite number from 0 to " +
                          std::to_string(long(kMaxSeconds)));
        o.seconds = *v;
    }
    if (everyOpt->count()) {
        // The lower bound of decimalNumber is inclusive, so 0 needs the extra test below.
        const auto v = decimalNumber(every, 0.0, kMaxSeconds);
        if (!v || *v <= 0.0)
            return refuse("--screenshot-every: " + shown(every) + " is not a finite number of seconds above 0");
        o.screenshotEvery = *v;
    }
    // The structured entries carry pointers to the raw text and to the target field, so one loop
    // serves both sides. A typed size is refused in headless mode even if it equals the default;
    // "0" and "16385" fail the range.
    for (auto [opt, text, out] : {std::tuple{w, &width, &o.width}, std::tuple{h, &height, &o.height}}) {
        if (!opt->count()) continue;
        if (o.headless) return refuse(opt->get_name() + " needs the window: it cannot go with --headless");
        const auto v = wholeNumber<int>(*text, 1, kMaxWindowSide);
        if (!v)
            return refuse(opt->get_name() + ": " + shown(*text) + " is not a whole number of pixels from 1 to " +
                          std::to_string(kMaxWindowSide));
        *out = *v;
    }
    // Input files must already exist, so a mistyped path stops here and not after start-up. The
    // error_code overloads keep a file system error from throwing. Only presence and kind are
    // tested, not whether the file can be read.
    for (auto [opt, path] : {std::pair{script, &o.script}, std::pair{replay, &o.replay}}) {
        if (path->empty()) continue;
        std::error_code ec;
        if (std::filesystem::is_directory(*path, ec))
            return refuse(opt->get_name() + ": " + shown(*path) + " is a directory");
        if (!std::filesystem::exists(*path, ec)) return refuse(opt->get_name() + ": no file " + shown(*path));
    }
    // Output files need not exist yet. A directory is refused now because the recording is written
    // only at exit, when the whole run would already have been played.
    for (auto [opt, path] : {std::pair{record, &o.record}, std::pair{balanceLog, &o.balanceLog}}) {
        std::error_code ec;
        if (!path->empty() && std::filesystem::is_directory(*path, ec))
            return refuse(opt->get_name() + ": " + shown(*path) + " is a directory");
    }
    // Without this, the default filled in below would send the replay's save files into the user's
    // own data folder.
    if (!o.replay.empty() && !dataDir->count())
        return refuse("--replay needs a --data-dir: the replay writes the recording's save files there");
    // Must follow the conversions above, since it judges the numeric fields and seedGiven.
    if (auto problem = checkOptions(o)) return refuse(*problem);
    // Still empty only if --data-dir was not typed, as an empty value was refused earlier.
    if (o.dataDir.empty()) o.dataDir = defaultDataDir();
    return std::nullopt;
}

}  // namespace app
