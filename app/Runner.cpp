#include "Runner.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "StateTrace.h"
#include "bot/Bot.h"
#include "content/Content.h"
#include "content/StartScene.h"
#include "data/FileSystem.h"
#include "engine/FolderLock.h"
#include "engine/Log.h"
#include "flow/FirstRunGuide.h"
#include "flow/RunReport.h"

namespace app {
namespace {

// A path or name from the command line as it may be shown on a terminal.
std::string shown(const std::string& text) { return "\"" + engine::Log::sanitize(text, 200) + "\""; }

}  // namespace

Runner::Runner(Options options) : options_(std::move(options)), world_(std::make_unique<engine::World>()) {}

Runner::~Runner() { shutdown(); }

bool Runner::boot() {
    engine::World& w = *world_;
    // Warnings and errors reach the terminal, with or without a log file.
    w.log().setEcho(engine::LogLevel::Warning);
    // Saves and settings hold the player's progress: folders made here are
    // private (0700); one that is already there keeps its permissions, as it
    // may be shared with others.
    game::PosixFileSystem files;
    if (const int r = files.MakeDirs(options_.dataDir); r != 0) {
        std::cerr << "forest: --data-dir: cannot create " << shown(options_.dataDir) << ": " << game::ErrorText(r)
                  << '\n';
        return false;
    }
    // One game per data folder: a second instance would overwrite this one's
    // saves. It stops here, before it touches anything in the folder.
    std::string lockError;
    const auto lock = engine::lockForProcess(options_.dataDir + "/forest.lock", &lockError);
    if (lock == engine::FolderLockResult::Busy) {
        std::cerr << "forest: the data directory " << shown(options_.dataDir)
                  << " is in use by another instance of the game; close that one first\n";
        return false;
    }
    if (lock == engine::FolderLockResult::Unlockable)
        std::cerr << "forest: warning: cannot lock the data directory " << shown(options_.dataDir) << " (" << lockError
                  << "); another instance on it could overwrite this one's saves\n";
    if (!takeFiles()) return false;
    if (!options_.log.empty() && !w.log().openFile(options_.log)) {
        std::cerr << "forest: --log: cannot open " << shown(options_.log) << " for appending\n";
        return false;
    }
    w.log().setMinLevel(options_.verbose ? engine::LogLevel::Debug : engine::LogLevel::Info);
    w.setDataDirectory(options_.dataDir);
    w.prefs().open(options_.dataDir + "/prefs.json", &w.log());
    const std::uint64_t seed = replay_ ? replay_->seed : options_.seed;
    w.random().reseed(seed);
    w.setDrawn(!options_.headless);

    game::registerContent(w);
    // --battle walks from the home screen, so without --scene it starts there.
    const std::string first = replay_                    ? replay_->scene
                              : !options_.scene.empty()  ? options_.scene
                              : !options_.battle.empty() ? std::string(game::kHomeScene)
                                                         : game::defaultFirstScene();
    if (!w.hasScene(first)) {
        std::cerr << "forest: --scene: no scene named " << shown(first) << " (known: " << game::kStartScene << ", "
                  << game::kHomeScene << ", " << game::kBattleScene << ")\n";
        return false;
    }
    // The first-run guide is for a player at the keys or the screen; the bot,
    // scripts and recordings (whose input must replay alike) run without it.
    w.service<game::GuideSwitch>().offered = !options_.headless && !options_.autoplay && options_.script.empty() &&
                                             options_.battle.empty() && options_.record.empty() &&
                                             options_.replay.empty();
    w.loadSceneNow(first);

    std::string error;
    if (!options_.battle.empty()) {
        script_ = InputScript::parse(battleScript(options_.battle), error);
    } else if (!options_.script.empty()) {
        script_ = InputScript::load(options_.script, error);
    }
    if (!error.empty()) {
        std::cerr << "forest: " << (options_.battle.empty() ? "--script: " : "--battle: ") << error << '\n';
        return false;
    }
    if (options_.autoplay && !script_) bot_ = std::make_unique<bot::Bot>(options_.seed);
    if (bot_ && !options_.balanceLog.empty()) {
        balance_.emplace(options_.balanceLog, options_.seed);
        if (!balance_->ok()) {
            std::cerr << "forest: --balance-log: cannot write " << shown(options_.balanceLog) << '\n';
            return false;
        }
    }
    if (recorder_) {
        recorder_->recording().seed = seed;
        recorder_->recording().scene = first;
    }
    if (replay_) player_.emplace(*replay_);
    booted_ = true;
    return true;
}

void Runner::step(float dt) {
    if (player_) {
        // The recorded input and frame time stand for whatever the front end gathered.
        dt = player_->apply(framesRun_, world_->input());
    } else {
        if (script_) script_->beforeFrame(*world_);
        if (bot_) bot_->beforeFrame(*world_);
    }
    if (recorder_) recorder_->capture(framesRun_, dt, world_->input());
    world_->step(dt);
    ++framesRun_;
    if (balance_) balance_->afterFrame(*world_, *bot_);
    if (options_.traceEvery > 0 && framesRun_ % options_.traceEvery == 0)
        std::cerr << traceLine(*world_, options_.traceObjects);
    if (!options_.battle.empty() && !battleStarted_ && world_->activeScene() == game::kBattleScene) {
        battleStarted_ = true;
        limitFrom_ = framesRun_;
        limitFromTime_ = world_->time().unscaledTime;
    }
}

bool Runner::finished() const {
    if (world_->quitting()) return true;
    if (replay_) return framesRun_ >= replay_->frames;
    if (!options_.battle.empty() && !battleStarted_) {
        // The way to the battle failed (a missing button, a timed-out wait).
        return script_ && script_->done();
    }
    if (options_.frames && framesRun_ - limitFrom_ >= *options_.frames) return true;
    if (options_.seconds && world_->time().unscaledTime - limitFromTime_ + 1e-9 >= *options_.seconds) return true;
    return false;
}

bool Runner::shutdown() {
    if (shutDown_) return reportWritten_;
    shutDown_ = true;
    // A run that never started has no state to report (and may have been
    // refused because another instance owns the folder and its report).
    if (!options_.report.empty() && booted_) {
        // The state at exit, taken just before quitting writes it to the saves.
        std::ofstream out(options_.report, std::ios::binary | std::ios::trunc);
        nlohmann::json report = game::buildRunReport(*world_);
        if (bot_) report["bot"] = bot_->report(*world_);
        out << report.dump(2) << '\n';
        out.close();  // a full disk shows only when the last bytes go out
        if (!out) {
            std::cerr << "forest: --report: cannot write " << shown(options_.report) << '\n';
            reportWritten_ = false;
        }
    }
    if (balance_ && booted_ && !balance_->finish(*world_, *bot_)) {
        std::cerr << "forest: --balance-log: cannot write " << shown(options_.balanceLog) << '\n';
        balanceWritten_ = false;
    }
    world_->quit();
    if (recorder_ && booted_) recordingWritten_ = writeRecording();
    return reportWritten_ && recordingWritten_ && balanceWritten_;
}

bool Runner::takeFiles() {
    namespace fs = std::filesystem;
    if (!options_.record.empty()) {
        recorder_.emplace();
        for (const std::string& name : Recording::keptFileNames()) {
            const fs::path path = fs::path(options_.dataDir) / name;
            std::error_code ec;
            if (!fs::is_regular_file(path, ec)) continue;
            std::ifstream in(path, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (!in.good() && !in.eof()) {
                std::cerr << "forest: --record: cannot read " << shown(path.string()) << '\n';
                return false;
            }
            // A start-up would not read a larger file either.
            if (bytes.size() > Recording::kMaxFileBytes) continue;
            recorder_->recording().files.emplace_back(name, std::move(bytes));
        }
    }
    if (!options_.replay.empty()) {
        std::string error;
        replay_ = Recording::load(options_.replay, error);
        if (!replay_) {
            std::cerr << "forest: --replay: " << shown(options_.replay) << " is refused: " << error << '\n';
            return false;
        }
        // The replay starts from the recorded files, so it must not meet (or overwrite) others.
        for (const std::string& name : Recording::keptFileNames()) {
            std::error_code ec;
            if (fs::exists(fs::path(options_.dataDir) / name, ec)) {
                std::cerr << "forest: --replay: the data directory " << shown(options_.dataDir) << " already holds "
                          << shown(name) << "; replay into a new or empty folder\n";
                return false;
            }
        }
        for (const auto& [name, bytes] : replay_->files) {
            std::ofstream out(fs::path(options_.dataDir) / name, std::ios::binary | std::ios::trunc);
            out << bytes;
            out.close();
            if (!out) {
                std::cerr << "forest: --replay: cannot write " << shown(name) << " into " << shown(options_.dataDir)
                          << '\n';
                return false;
            }
        }
    }
    return true;
}

bool Runner::writeRecording() {
    Recording& rec = recorder_->recording();
    rec.frames = framesRun_;
    if (rec.changes.empty()) rec.changes.push_back({0, kFixedStep, world_->input()});
    std::ofstream out(options_.record, std::ios::binary | std::ios::trunc);
    out << rec.text();
    out.close();
    if (!out) {
        std::cerr << "forest: --record: cannot write " << shown(options_.record) << '\n';
        return false;
    }
    return true;
}

int Runner::end() {
    bool ok = true;
    auto listLines = [this] {
        // Lines that failed, then those the run ended before (the one under way and the rest).
        for (const std::string& p : script_->problems()) std::cerr << "forest: script " << p << '\n';
        for (const std::string& p : script_->unfinished()) std::cerr << "forest: script " << p << '\n';
    };
    if (!options_.battle.empty()) {
        // --battle plays a script of its own: what counts is that the battle began.
        if (!battleStarted_) {
            if (script_) listLines();
            std::cerr << "forest: --battle: could not enter the battle for level " << shown(options_.battle) << '\n';
            ok = false;
        }
    } else if (script_) {
        listLines();
        ok = script_->problems().empty() && script_->done();
    }
    if (!shutdown()) ok = false;
    return ok ? 0 : 1;
}

int Runner::runHeadless() {
    if (!boot()) return 1;
    if (!options_.frames && !options_.seconds && !replay_) {
        std::cerr << "forest: a headless run needs --frames or --seconds\n";
        shutdown();
        return 2;
    }
    while (!finished()) step(kFixedStep);
    return end();
}

}  // namespace app
