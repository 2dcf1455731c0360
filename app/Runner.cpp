#include "Runner.h"

#include <filesystem>
#include <fstream>
#include <iostream>

#include "StateTrace.h"
#include "bot/Bot.h"
#include "content/Content.h"
#include "flow/RunReport.h"

namespace app {

Runner::Runner(Options options) : options_(std::move(options)), world_(std::make_unique<engine::World>()) {}

Runner::~Runner() { shutdown(); }

bool Runner::boot() {
    engine::World& w = *world_;
    std::error_code ec;
    std::filesystem::create_directories(options_.dataDir, ec);
    if (ec) {
        std::cerr << "forest: cannot create the data directory " << options_.dataDir << ": " << ec.message() << '\n';
        return false;
    }
    // Saves and settings hold the player's progress; keep them private.
    std::filesystem::permissions(options_.dataDir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ec);
    if (!options_.log.empty()) w.log().openFile(options_.log);
    w.log().setMinLevel(options_.verbose ? engine::LogLevel::Debug : engine::LogLevel::Info);
    w.setDataDirectory(options_.dataDir);
    w.prefs().open(options_.dataDir + "/prefs.json", &w.log());
    w.random().reseed(options_.seed);

    game::registerContent(w);
    // --battle walks from the home screen, so without --scene it starts there.
    const std::string first = !options_.scene.empty()  ? options_.scene
                              : !options_.battle.empty() ? std::string(game::kHomeScene)
                                                         : game::defaultFirstScene();
    if (!w.hasScene(first)) {
        std::cerr << "forest: no scene named " << first << '\n';
        return false;
    }
    w.loadSceneNow(first);

    std::string error;
    if (!options_.battle.empty()) {
        script_ = InputScript::parse(battleScript(options_.battle), error);
    } else if (!options_.script.empty()) {
        script_ = InputScript::load(options_.script, error);
    }
    if (!error.empty()) {
        std::cerr << "forest: " << error << '\n';
        return false;
    }
    if (options_.autoplay && !script_) bot_ = std::make_unique<bot::Bot>(options_.seed);
    return true;
}

void Runner::step(float dt) {
    if (script_) script_->beforeFrame(*world_);
    if (bot_) bot_->beforeFrame(*world_);
    world_->step(dt);
    ++framesRun_;
    if (options_.traceEvery > 0 && framesRun_ % options_.traceEvery == 0)
        std::cerr << traceLine(*world_, options_.traceObjects);
    if (!options_.battle.empty() && !battleStarted_ && world_->activeScene() == game::kBattleScene) {
        battleStarted_ = true;
        limitFrom_ = framesRun_;
        limitFromTime_ = world_->time().time;
    }
}

bool Runner::finished() const {
    if (world_->quitting()) return true;
    if (!options_.battle.empty() && !battleStarted_) {
        // The way to the battle failed (a missing button, a timed-out wait).
        return script_ && script_->done();
    }
    if (options_.frames && framesRun_ - limitFrom_ >= *options_.frames) return true;
    if (options_.seconds && world_->time().time - limitFromTime_ + 1e-9 >= *options_.seconds) return true;
    return false;
}

void Runner::shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    if (!options_.report.empty()) {
        // The state at exit, taken just before quitting writes it to the saves.
        std::ofstream out(options_.report, std::ios::binary | std::ios::trunc);
        nlohmann::json report = game::buildRunReport(*world_);
        if (bot_) report["bot"] = bot_->report(*world_);
        out << report.dump(2) << '\n';
        if (!out) std::cerr << "forest: cannot write the report " << options_.report << '\n';
    }
    world_->quit();
}

int Runner::runHeadless() {
    if (!boot()) return 1;
    if (!options_.frames && !options_.seconds) {
        std::cerr << "forest: a headless run needs --frames or --seconds\n";
        shutdown();
        return 2;
    }
    while (!finished()) step(kFixedStep);
    if (script_)
        for (const std::string& p : script_->problems()) std::cerr << "forest: script " << p << '\n';
    const bool battleFailed = !options_.battle.empty() && !battleStarted_;
    if (battleFailed) std::cerr << "forest: could not enter the battle for level " << options_.battle << '\n';
    shutdown();
    return battleFailed ? 1 : 0;
}

}  // namespace app
