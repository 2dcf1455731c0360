// Routines, delayed calls, scene switches and background loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/World.h"

namespace {

using engine::GameObject;
using engine::NextFrame;
using engine::Routine;
using engine::WaitSeconds;
using engine::World;

constexpr float kDt = 1.0f / 60.0f;

struct Ticker : engine::Component {
    std::vector<std::uint64_t> frames;
    int waits = 0;
    // The wait comes before the record, so starting this routine adds nothing to frames; each
    // entry is the frame in which a wait ended.
    Routine waitLoop(float seconds, int times) {
        for (int i = 0; i < times; ++i) {
            co_await WaitSeconds{seconds};
            ++waits;
            frames.push_back(world().time().frame);
        }
    }
    // Records before it waits, so the frame in which it is started counts too.
    Routine everyFrame() {
        for (;;) {
            frames.push_back(world().time().frame);
            co_await NextFrame{};
        }
    }
};

TEST(Routines, RunAtOnceUpToFirstWaitThenEveryFrame) {
    World w;
    auto& t = w.create("T").addComponent<Ticker>();
    t.startRoutine(t.everyFrame(), "loop");
    // startRoutine runs the body up to its first co_await before it returns, so frame 0 is
    // recorded although the world has not stepped yet.
    EXPECT_EQ(t.frames, (std::vector<std::uint64_t>{0}));
    w.step(kDt);
    w.step(kDt);
    EXPECT_EQ(t.frames, (std::vector<std::uint64_t>{0, 1, 2}));
    t.stopRoutine("loop");
    w.step(kDt);
    EXPECT_EQ(t.frames.size(), 3u);
}

TEST(Routines, WaitSecondsCountsGameTime) {
    World w;
    auto& t = w.create("T").addComponent<Ticker>();
    // Each wait begins in the frame where the one before it ended, so a wait ending one frame late
    // would shift those after it, as in 7 and then 13.
    t.startRoutine(t.waitLoop(0.1f, 3));
    for (int i = 0; i < 18; ++i) w.step(kDt);
    // 0.1 s at 60 frames per second is 6 frames, despite rounding.
    EXPECT_EQ(t.frames, (std::vector<std::uint64_t>{6, 12, 18}));
}

TEST(Routines, HidingTheObjectEndsItsRoutines) {
    World w;
    auto& o = w.create("T");
    auto& t = o.addComponent<Ticker>();
    t.startRoutine(t.everyFrame());
    w.step(kDt);
    // Hidden and shown again with no step between, so the routine has to end at the hiding itself.
    // A check made only in the next step would find the object active and let frame 2 be recorded.
    o.setActive(false);
    o.setActive(true);
    w.step(kDt);
    EXPECT_EQ(t.frames, (std::vector<std::uint64_t>{0, 1}));
}

TEST(Routines, DestroyedOwnerEndsRoutine) {
    World w;
    auto& o = w.create("T");
    auto& t = o.addComponent<Ticker>();
    t.startRoutine(t.everyFrame());
    // Neither o nor t may be used after the steps below. Nothing is asserted about them: the test
    // fails only by a crash or a memory checker's report.
    w.destroy(o);
    w.step(kDt);
    w.step(kDt);  // must not resume a routine of a freed component
    SUCCEED();
}

struct Caller : engine::Component {
    std::vector<std::string> calls;
    // Each operation notes its name and the frame it ran in, as in "A@3", so one list shows both
    // when the calls came and in what order.
    void Awake() override {
        registerOperation("A", [this] { calls.push_back("A@" + std::to_string(world().time().frame)); });
        registerOperation("B", [this] { calls.push_back("B@" + std::to_string(world().time().frame)); });
    }
};

TEST(Invoke, CallsByNameAtDueTimeInDueOrder) {
    World w;
    auto& c = w.create("C").addComponent<Caller>();
    // At 60 frames per second 0.05 s falls on frame 3 and 0.1 s on frame 6. The early A overtakes
    // B, which was asked for first; of the two calls due on frame 6, the one asked for first runs
    // first.
    c.invoke("B", 0.1f);
    c.invoke("A", 0.05f);
    c.invoke("A", 0.1f);
    EXPECT_TRUE(c.isInvoking("A"));
    for (int i = 0; i < 6; ++i) w.step(kDt);
    EXPECT_EQ(c.calls, (std::vector<std::string>{"A@3", "B@6", "A@6"}));
    c.invoke("A", 1.0f);
    c.cancelInvoke("A");
    EXPECT_FALSE(c.isInvoking("A"));
}

TEST(Invoke, ANameNobodyAnswersRunsNothingAndIsLogged) {
    World w;
    auto& c = w.create("C").addComponent<Caller>();
    // A delay of zero still waits for the next step, hence "A@1" and not "A@0". The unanswered
    // name is due first and must not keep A from running.
    c.invoke("Misspelt", 0.0f);
    c.invoke("A", 0.0f);
    w.step(kDt);
    EXPECT_EQ(c.calls, (std::vector<std::string>{"A@1"}));
    EXPECT_EQ(w.log().count("delayed call of \"Misspelt\" on \"C\" found no operation"), 1u);
}

TEST(Invoke, SendMessageReachesEveryComponentThatAnswers) {
    World w;
    auto& o = w.create("C");
    auto& a = o.addComponent<Caller>();
    auto& b = o.addComponent<Caller>();
    // Unlike invoke, a message runs before the call returns, so no step is needed. The result
    // tells whether anyone answered, and both components on the object get it, not just the first.
    EXPECT_TRUE(o.sendMessage("A"));
    EXPECT_FALSE(o.sendMessage("Nope"));
    EXPECT_EQ(a.calls.size(), 1u);
    EXPECT_EQ(b.calls.size(), 1u);
}

struct Keeper : engine::Component {
    static int awakes;
    void Awake() override {
        ++awakes;
        // Marked during Awake, so the object is already exempt when the first switch comes.
        world().dontDestroyOnLoad(gameObject());
    }
};
int Keeper::awakes = 0;

TEST(Scenes, SwitchAtEndOfFrameKeepsPersistentObjects) {
    World w;
    w.registerScene("One", [](World& world) {
        world.create("keeper").addComponent<Keeper>();
        world.create("one");
    });
    w.registerScene("Two", [](World& world) { world.create("two"); });
    w.loadSceneNow("One");
    EXPECT_EQ(w.activeScene(), "One");
    // This only asks for the switch, which is carried out by the step below; loadSceneNow above
    // has replaced the scene by the time it returns.
    w.loadScene("Two");
    EXPECT_NE(w.find("one"), nullptr);  // still here during this frame
    w.step(kDt);
    EXPECT_EQ(w.find("one"), nullptr);
    EXPECT_NE(w.find("two"), nullptr);
    EXPECT_NE(w.find("keeper"), nullptr);
    EXPECT_EQ(w.activeScene(), "Two");
    w.loadScene("Missing");
    EXPECT_TRUE(w.log().contains("Missing"));
}

TEST(Scenes, BackgroundLoadHoldsAtNineTenthsUntilAllowed) {
    World w;
    w.registerScene("Home", [](World& world) { world.create("home"); });
    w.registerScene("Battle", [](World& world) { world.create("battle"); });
    w.loadSceneNow("Home");
    // Spreads the load over ten frames, so one step leaves the progress strictly between 0 and
    // 0.9, and the 30 that follow are more than enough to reach the hold.
    w.setAsyncLoadFrames(10);
    auto load = w.loadSceneAsync("Battle");
    // Has to be cleared before the load runs its course, or the scene would switch without waiting
    // for the test.
    load->allowSceneActivation = false;
    w.step(kDt);
    EXPECT_GT(load->progress, 0.0f);
    EXPECT_LT(load->progress, 0.9f);
    for (int i = 0; i < 30; ++i) w.step(kDt);
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    EXPECT_FALSE(load->isDone);
    EXPECT_NE(w.find("home"), nullptr);
    load->allowSceneActivation = true;
    w.step(kDt);
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(w.find("home"), nullptr);
    EXPECT_NE(w.find("battle"), nullptr);
}

TEST(RandomTest, EndsAndDeterminism) {
    engine::Random a(42), b(42);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        const int x = a.intInclusive(1, 3);
        EXPECT_EQ(x, b.intInclusive(1, 3));
        ASSERT_GE(x, 1);
        ASSERT_LE(x, 3);
        sawLow |= x == 1;
        sawHigh |= x == 3;
        const int y = a.intExclusive(0, 2);
        // The result is dropped, but the draw is needed: b must make the same calls as a, or the
        // comparison at the top of the next round would be between different places in the
        // sequence.
        b.intExclusive(0, 2);
        ASSERT_TRUE(y == 0 || y == 1);
        const float f = a.floatInclusive(-1.0f, 1.0f);
        b.floatInclusive(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(a.intInclusive(5, 5), 5);
    // A range with equal ends holds no value when the upper one is excluded; the lower end is
    // returned all the same.
    EXPECT_EQ(a.intExclusive(5, 5), 5);
}

TEST(PrefsTest, PersistDeleteAndSurviveGarbage) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("prefs_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "prefs.json").string();
    {
        engine::Prefs p;
        p.open(path);
        EXPECT_FALSE(p.hasKey("背景音乐"));
        EXPECT_FLOAT_EQ(p.getFloat("背景音乐", 0.5f), 0.5f);
        p.setFloat("背景音乐", 0.2f);
        EXPECT_TRUE(p.save());
    }
    {
        // A second object on the same path, so the 0.2 can only have come from the file and not
        // from the first one's memory.
        engine::Prefs p;
        p.open(path);
        EXPECT_FLOAT_EQ(p.getFloat("背景音乐", 0.5f), 0.2f);
        p.deleteAll();
        EXPECT_FALSE(p.hasKey("背景音乐"));
    }
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fputs("{not json", f);
        std::fclose(f);
        engine::Log log;
        engine::Prefs p;
        p.open(path, &log);
        // Unreadable JSON counts as no preferences at all, reported by a single line in the log.
        EXPECT_EQ(p.size(), 0u);
        EXPECT_EQ(log.lines().size(), 1u);
    }
    std::filesystem::remove_all(dir);
}

TEST(LogTest, SanitizeEscapesControlsAndCuts) {
    // A control character becomes \x and two hex digits, so a newline inside a text cannot break a
    // log entry in two.
    EXPECT_EQ(engine::Log::sanitize("a\nb\x01"), "a\\x0ab\\x01");
    // The limit counts the kept characters only; the three dots come on top, making 11 here.
    EXPECT_EQ(engine::Log::sanitize(std::string(100, 'x'), 8), "xxxxxxxx...");
}

}  // namespace
