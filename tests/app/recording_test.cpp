// Recordings: a recorded run replayed frame for frame ends with the same
// report and the same seven save texts, whoever played it (the bot, a
// script, a window's measured frame times), and from the save files it
// started with; a recording from another format version, a damaged one and
// one out of shape are refused before anything runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "Recording.h"
#include "Runner.h"
#include "data/DataManager.h"
#include "support/Files.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    nlohmann::json report;  // without the bot's own section
    std::map<std::string, std::string> saves;
};

class Recordings : public ::testing::Test {
protected:
    void SetUp() override { dir = testsupport::freshDir("rec"); }
    void TearDown() override { fs::remove_all(dir); }

    // Runs to the end as the headless loop does, with a dt per frame from `dt` (the fixed step by default).
    Outcome run(app::Options o, const std::string& data, std::function<float(long)> dt = nullptr) {
        o.headless = true;
        o.dataDir = (dir / data).string();
        o.report = (dir / (data + ".json")).string();
        {
            app::Runner runner(o);
            EXPECT_TRUE(runner.boot());
            for (long f = 0; !runner.finished(); ++f) runner.step(dt ? dt(f) : app::Runner::kFixedStep);
            EXPECT_EQ(runner.end(), 0);
        }
        Outcome out;
        out.report = nlohmann::json::parse(testsupport::readFile(o.report));
        out.report.erase("bot");
        for (const char* name : game::kSaveFileNames) out.saves[name] = testsupport::readFile(o.dataDir + name);
        return out;
    }

    Outcome replay(const std::string& recording, const std::string& data) {
        app::Options o;
        o.replay = recording;
        return run(o, data);
    }

    fs::path dir;
};

TEST_F(Recordings, TheBotsRunReplaysWithoutTheBotToTheSameReportAndSaves) {
    app::Options o;
    o.autoplay = true;
    o.seed = 5;
    o.seconds = 40.0;
    o.record = (dir / "bot.rec").string();
    const Outcome recorded = run(o, "a");
    const Outcome replayed = replay(o.record, "b");
    EXPECT_EQ(replayed.report, recorded.report);
    EXPECT_EQ(replayed.saves, recorded.saves);
    EXPECT_GT(recorded.report["shop"].size(), 0u);
    EXPECT_LT(fs::file_size(o.record), 40u * 1024) << "only frames whose input changed have a line";
}

// A window's frame times are measured, so they vary; the replay takes them
// from the recording, whatever its own loop passes.
TEST_F(Recordings, MeasuredFrameTimesAndAStartFromExistingSavesReplayExactly) {
    app::Options first;
    first.autoplay = true;
    first.seconds = 30.0;
    run(first, "played");  // leaves saves and preferences of a game under way
    fs::create_directories(dir / "a");
    for (const fs::directory_entry& e : fs::directory_iterator(dir / "played"))
        if (e.path().filename() != "forest.lock") fs::copy(e.path(), dir / "a" / e.path().filename());

    app::Options o;
    o.autoplay = true;
    o.seed = 9;
    o.frames = 1500;
    o.record = (dir / "window.rec").string();
    const Outcome recorded = run(o, "a", [](long f) { return 1.0f / 240.0f + float(f % 7) * 0.004f; });
    const Outcome replayed = replay(o.record, "b");
    EXPECT_EQ(replayed.report, recorded.report);
    EXPECT_EQ(replayed.saves, recorded.saves);
    app::Options fresh;
    fresh.frames = 1;
    fresh.scene = "GameHome";
    EXPECT_NE(recorded.saves.at("/Player.txt"), run(fresh, "fresh").saves.at("/Player.txt"))
        << "the run began from the saves of the game under way, not a new game";
}

TEST_F(Recordings, AReplayIntoAFolderThatHoldsSavesIsRefused) {
    app::Options o;
    o.frames = 5;
    o.scene = "GameHome";
    o.record = (dir / "short.rec").string();
    run(o, "a");
    app::Options r;
    r.headless = true;
    r.replay = o.record;
    r.dataDir = (dir / "a").string();  // holds the saves the run wrote
    ASSERT_TRUE(fs::exists(dir / "a" / "Player.txt"));
    app::Runner runner(r);
    EXPECT_FALSE(runner.boot());
}

// What a player could send: another version, a file cut short or changed in
// transit, and files whose checksum holds but whose lines are out of shape.
TEST_F(Recordings, OtherVersionsAndDamagedOrMisshapenFilesAreRefusedWithWhy) {
    app::Recording good;
    good.seed = 3;
    good.scene = "GameHome";
    good.changes.push_back({});
    good.changes.push_back({});
    good.changes[1].frame = 10;
    good.changes[1].input.pointerHeld = true;
    good.changes[1].input.touches.push_back({1, {5.5f, 6.25f}, engine::Touch::Phase::Moved});
    good.changes[1].input.keysHeld = {engine::Key::Left, engine::Key::Up};
    good.files.emplace_back("prefs.json", "{\"背景音乐\": 0.25}\n");
    good.frames = 20;
    const std::string text = good.text();
    std::string error;
    const auto back = app::Recording::parse(text, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->text(), text);

    auto edited = [](app::Recording r, const std::function<void(app::Recording&)>& change) {
        change(r);
        return r.text();
    };
    std::string flipped = text;
    flipped[flipped.find("i 10") + 2] = '9';
    const struct Case {
        const char* what;
        std::string text;
        const char* says;
    } cases[] = {
        {"another version", "forest-recording 2\n" + text.substr(text.find('\n') + 1), "version 2"},
        {"not a recording", "wait 1\n", "not a recording"},
        {"empty", "", "not a recording"},
        {"cut short", text.substr(0, text.size() / 2), "damaged"},
        {"a byte changed", flipped, "checksum"},
        {"frames out of order", edited(good, [](app::Recording& r) { r.changes[1].frame = 0; }), "order"},
        {"no input for frame 0", edited(good, [](app::Recording& r) { r.changes.erase(r.changes.begin()); }),
         "frame 0"},
        {"a frame time out of range", edited(good, [](app::Recording& r) { r.changes[1].dt = 5.0f; }), "range"},
        {"a screen of no size",
         edited(good,
                [](app::Recording& r) {
                    r.changes[0].input.screenSize = {0, 0};
                }),
         "range"},
        {"too many touches", edited(good, [](app::Recording& r) { r.changes[1].input.touches.resize(17); }), "range"},
        {"a file the game does not keep",
         edited(good, [](app::Recording& r) { r.files.emplace_back("../settings.json", "x"); }), "does not keep"},
        {"a file twice", edited(good, [](app::Recording& r) { r.files.push_back(r.files[0]); }), "second copy"},
        {"a frame count before the last input", edited(good, [](app::Recording& r) { r.frames = 3; }), "frame count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_FALSE(app::Recording::parse(c.text, why));
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
}

}  // namespace
