// Game time paused: frames still step and the UI's parts still run, but
// game time stands still and everything it times waits, to go on where it
// stopped once time runs again.
#include <gtest/gtest.h>

#include <vector>

#include "engine/World.h"

namespace {

using engine::NextFrame;
using engine::Routine;
using engine::WaitSeconds;
using engine::World;

constexpr float kDt = 1.0f / 60.0f;

struct Probe : engine::Component {
    int updates = 0, lateUpdates = 0, starts = 0, frameSteps = 0, secondSteps = 0, invoked = 0;
    std::vector<bool> focus;
    void Awake() override {
        registerOperation("Ping", [this] { ++invoked; });
    }
    void Start() override { ++starts; }
    void Update() override { ++updates; }
    void LateUpdate() override { ++lateUpdates; }
    void OnApplicationFocus(bool focused) override { focus.push_back(focused); }
    Routine everyFrame() {
        for (;;) {
            ++frameSteps;
            co_await NextFrame{};
        }
    }
    Routine everySecond() {
        for (;;) {
            co_await WaitSeconds{1.0f};
            ++secondSteps;
        }
    }
};

void steps(World& w, int n) {
    for (int i = 0; i < n; ++i) w.step(kDt);
}

TEST(GameTimePaused, StopsWhatGameTimeDrivesAndKeepsWhatRunsWhilePaused) {
    World w;
    Probe& game = w.create("Game").addComponent<Probe>();
    Probe& ui = w.create("Ui").addComponent<Probe>();
    ui.setRunsWhilePaused(true);
    game.startRoutine(game.everyFrame());
    game.startRoutine(game.everySecond());
    game.invoke("Ping", 2.0f);
    engine::GameObject& doomed = w.create("Doomed");
    w.destroy(doomed, 2.0f);
    const engine::Ref<engine::GameObject> doomedRef(doomed);
    float gameSystemDt = -1.0f, uiSystemDt = -1.0f;
    int gameSystemRuns = 0, uiSystemRuns = 0;
    w.addSystem(engine::Phase::AfterUpdate, 0, [&](float dt) { ++gameSystemRuns, gameSystemDt = dt; });
    w.addSystem(
        engine::Phase::BeforeUpdate, 0, [&](float dt) { ++uiSystemRuns, uiSystemDt = dt; }, true);

    steps(w, 30);  // half a second
    const int frameSteps = game.frameSteps, updates = game.updates, systemRuns = gameSystemRuns;
    const double gameTime = w.time().time;
    EXPECT_EQ(game.secondSteps, 0);

    w.setGameTimePaused(true);
    steps(w, 60 * 60);  // a minute of frames
    EXPECT_EQ(w.time().time, gameTime) << "game time stands still";
    EXPECT_EQ(w.deltaTime(), 0.0f);
    EXPECT_NEAR(w.time().unscaledTime, gameTime + 60.0, 1e-4) << "the frames' own clock runs on";
    EXPECT_EQ(w.time().frame, 30u + 3600u);
    EXPECT_EQ(game.updates, updates);
    EXPECT_EQ(game.lateUpdates, updates);
    EXPECT_EQ(game.frameSteps, frameSteps) << "no routine step, not even a next-frame one";
    EXPECT_EQ(game.secondSteps, 0);
    EXPECT_EQ(game.invoked, 0);
    EXPECT_NE(doomedRef.get(), nullptr) << "a delayed destruction waits";
    EXPECT_EQ(gameSystemRuns, systemRuns);
    EXPECT_EQ(ui.updates, 30 + 3600);
    EXPECT_EQ(ui.lateUpdates, 30 + 3600);
    EXPECT_EQ(uiSystemRuns, 30 + 3600);
    EXPECT_FLOAT_EQ(uiSystemDt, kDt) << "a system running while paused gets the frame's own time";
    // A component made during the pause still starts (a panel's widgets), but does not update.
    Probe& late = w.create("Late").addComponent<Probe>();
    steps(w, 2);
    EXPECT_EQ(late.starts, 1);
    EXPECT_EQ(late.updates, 0);

    w.setGameTimePaused(false);
    steps(w, 1);
    EXPECT_FLOAT_EQ(gameSystemDt, kDt);
    EXPECT_EQ(game.frameSteps, frameSteps + 1);
    // The waits go on from where they stopped: half a second was left of each.
    steps(w, 28);
    EXPECT_EQ(game.secondSteps, 0);
    steps(w, 2);
    EXPECT_EQ(game.secondSteps, 1);
    steps(w, 60);
    EXPECT_EQ(game.invoked, 1);
    EXPECT_EQ(doomedRef.get(), nullptr);
}

TEST(GameTimePaused, APauseAskedForInAFrameTakesTheNextWholeFrame) {
    World w;
    Probe& game = w.create("Game").addComponent<Probe>();
    // A UI system (as a pause button's click) asks for the pause in the middle of frame 2.
    w.addSystem(
        engine::Phase::BeforeUpdate, 0,
        [&](float) {
            if (w.time().frame == 2) w.setGameTimePaused(true);
        },
        true);
    steps(w, 2);
    EXPECT_EQ(game.updates, 2) << "the frame that asked runs whole";
    EXPECT_NEAR(w.time().time, 2.0 * kDt, 1e-9);
    steps(w, 1);
    EXPECT_EQ(game.updates, 2);
    EXPECT_NEAR(w.time().time, 2.0 * kDt, 1e-9);
}

TEST(ApplicationFocus, ReachesActiveComponents) {
    World w;
    Probe& shown = w.create("Shown").addComponent<Probe>();
    engine::GameObject& hiddenObject = w.create("Hidden");
    Probe& hidden = hiddenObject.addComponent<Probe>();
    hiddenObject.setActive(false);
    w.focus(false);
    w.focus(true);
    EXPECT_EQ(shown.focus, (std::vector<bool>{false, true}));
    EXPECT_TRUE(hidden.focus.empty());
}

}  // namespace
