// Pausing a battle: the HUD's pause button, a focus loss and the background
// stop game time (no sale, no enemy step, no routine step) and show the pause
// panel; its sliders are the settings' volumes; 继续 lets time run again and
// 回城 is the return button's return.
#include "BattleFixture.h"
#include "audio/AudioManager.h"
#include "content/HomeCanvas.h"
#include "flow/RunStats.h"

namespace flowtest {
namespace {

// The panel's path in the canvas; shown() on it tells in each test whether the pause is offered to
// the player.
constexpr const char* kPanel = "Canvas/PausePanel";
constexpr const char* kPauseButton = "Canvas/PlayerInfo/ButtonPause";

// Counts the steps of a routine made for the test, one every frame.
struct RoutineProbe : engine::Component {
    int steps = 0;
    // Counts first and yields afterwards, so the number rises by one for each resume and stands
    // still as soon as routines are no longer resumed.
    engine::Routine run() {
        for (;;) {
            ++steps;
            co_await engine::NextFrame{};
        }
    }
};

class Pause : public BattleFixture {
protected:
    // Every shop slot stocked, so each 5 s of game time sells a unit.
    void stockShop() {
        // One item from the first knapsack slot fills all shop slots. The slots are assigned in
        // place, so the list keeps the same slot objects.
        const auto item = dm().listDataKnapsack.at(0)->DataItem();
        for (auto& slot : dm().listDataShop) *slot = game::DataSlot(item, 50);
    }
    // The units left over all slots, a second sign of a sale that does not depend on the
    // statistics counter.
    int shopUnits() {
        int n = 0;
        for (auto& slot : dm().listDataShop) n += slot->Count();
        return n;
    }
    std::int64_t sales() { return world->service<game::RunStats>().sales; }
};

TEST_F(Pause, TheButtonStopsGameTimeForAMinuteAndContinueLetsItRun) {
    stockShop();
    RoutineProbe& probe = world->create("Probe").addComponent<RoutineProbe>();
    probe.startRoutine(probe.run());
    // Taken before time runs, as the reference for the check that enemies really walk.
    const std::vector<glm::vec3> before = enemyPositions();
    // Six seconds hold one whole 5 s selling interval. Without this proof that sales and enemies
    // move, the "nothing changed" checks below would pass in a world where nothing ever happens.
    run(6.0f);
    ASSERT_GT(sales(), 0) << "the shop sells while time runs";
    ASSERT_NE(enemyPositions(), before) << "enemies walk while time runs";

    tap(kPauseButton);
    ASSERT_TRUE(shown(kPanel));
    ASSERT_TRUE(world->gameTimePaused());
    // The snapshot is taken after the tap, because the tap itself may let frames pass; what
    // happened up to the pause is then not counted against it.
    const std::int64_t salesAt = sales();
    const int unitsAt = shopUnits(), goldAt = hero().Money(), stepsAt = probe.steps, hpAt = hero().CurrentHp();
    const std::vector<glm::vec3> enemiesAt = enemyPositions();
    const glm::vec3 heroAt = world->findWithTag("Player")->transform().position();
    const double timeAt = world->time().time;

    // A minute would hold twelve selling intervals (60 / 5), so even one missed stop would show in
    // the sales.
    run(60.0f);
    EXPECT_EQ(sales(), salesAt) << "no sale";
    EXPECT_EQ(shopUnits(), unitsAt);
    EXPECT_EQ(hero().Money(), goldAt);
    EXPECT_EQ(enemyPositions(), enemiesAt) << "no enemy movement";
    EXPECT_EQ(world->findWithTag("Player")->transform().position(), heroAt);
    EXPECT_EQ(hero().CurrentHp(), hpAt);
    EXPECT_EQ(probe.steps, stepsAt) << "no routine step";
    // Compared exactly, since paused time must not advance even by a fraction of a frame.
    EXPECT_EQ(world->time().time, timeAt);
    EXPECT_FALSE(world->audioMuted()) << "the button pauses; only a focus loss mutes";

    tap("Canvas/PausePanel/Box/Button继续");
    EXPECT_FALSE(shown(kPanel));
    EXPECT_FALSE(world->gameTimePaused());
    // Six seconds again, more than one interval, so a sale falls due wherever the shop's timer
    // stood when the pause began.
    run(6.0f);
    EXPECT_GT(sales(), salesAt);
    EXPECT_GT(probe.steps, stepsAt);
    EXPECT_NE(enemyPositions(), enemiesAt);
}

TEST_F(Pause, FocusLossAndTheBackgroundPauseMuteAndWaitForContinue) {
    // A way to lose the player's attention and its matching way back, as plain function pointers;
    // the lambdas below capture nothing and so convert to them.
    struct Case {
        const char* name;
        void (*lose)(engine::World&);
        void (*regain)(engine::World&);
    };
    // The two calls have opposite senses: focus(false) is the loss, while for the background
    // pause(true) is.
    const Case cases[] = {
        {"focus", [](engine::World& w) { w.focus(false); }, [](engine::World& w) { w.focus(true); }},
        {"background", [](engine::World& w) { w.pause(true); }, [](engine::World& w) { w.pause(false); }},
    };
    // Stocked once for both cases, which share one world. The second case needs the first to end
    // with time running again, or its pause would prove nothing.
    stockShop();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.lose(*world);
        steps(1);
        EXPECT_TRUE(shown(kPanel));
        EXPECT_TRUE(world->gameTimePaused());
        EXPECT_TRUE(world->audioMuted());
        // Read only once the pause holds; the ten seconds after it would hold two sales.
        const std::int64_t salesAt = sales();
        run(10.0f);
        EXPECT_EQ(sales(), salesAt);

        // Mute and pause end separately: the regained focus lifts the mute, and only the tap on 继续
        // lifts the pause.
        c.regain(*world);
        steps(1);
        EXPECT_FALSE(world->audioMuted()) << "the sound comes back with the focus";
        EXPECT_TRUE(world->gameTimePaused()) << "the game waits for the player";
        tap("Canvas/PausePanel/Box/Button继续");
        EXPECT_FALSE(world->gameTimePaused());
    }
}

TEST_F(Pause, ItsSlidersAreTheSettingsVolumes) {
    auto& audio = *game::AudioManager::Instance;
    tap(kPauseButton);
    engine::GameObject* slider = world->find("Canvas/PausePanel/Box/Slider战斗音效");
    ASSERT_NE(slider, nullptr);
    // Both sliders must agree before anything is moved, so the pause panel opens with the stored
    // volume and not with a default of its own.
    EXPECT_FLOAT_EQ(slider->getComponent<engine::ui::Slider>()->value(), audio.slider战斗音效->value());
    // A finger at a fifth of the track.
    const engine::ui::Rect r = engine::ui::rectOf(*slider).screenRect();
    // Halfway down the track and a fifth along it: a track 200 wide starting at x = 100 is touched
    // at x = 140.
    tapAt({r.x + r.width * 0.2f, r.y + r.height * 0.5f});
    // The value is read back and used from here on, because the touch only lands near 0.2; the
    // copies of the volume must equal what the slider really took.
    const float v = slider->getComponent<engine::ui::Slider>()->value();
    EXPECT_NEAR(v, 0.2f, 0.05f);
    EXPECT_FLOAT_EQ(audio.slider战斗音效->value(), v) << "the settings panel's slider moved with it";
    // The fallback of -1 is no value a volume slider would give, so a preference that was never
    // written fails here; the last check uses the same fallback to show that a key is absent.
    EXPECT_FLOAT_EQ(world->prefs().getFloat("战斗音效", -1.0f), v) << "the same preference";
    EXPECT_FLOAT_EQ(audio.audioPlayerAttack->volume(), v);
    EXPECT_FLOAT_EQ(world->prefs().getFloat("背景音乐", -1.0f), -1.0f) << "the others are not written";
}

TEST_F(Pause, ReturnIsTheReturnButtonsReturn) {
    // An odd, low number, so a refill on the way home could not go unnoticed.
    hero().SetCurrentHp(7);
    tap(kPauseButton);
    tap("Canvas/PausePanel/Box/Button回城");
    steps(1);
    EXPECT_EQ(world->activeScene(), game::kHomeScene);
    EXPECT_FALSE(world->gameTimePaused());
    EXPECT_FALSE(shown(kPanel));
    EXPECT_FALSE(shown(game::kReturnButtonPath));
    EXPECT_TRUE(shown("Canvas/BottomButtons"));
    EXPECT_EQ(hero().CurrentHp(), 7) << "a living hero comes home with the hit points it has";
}

TEST_F(Pause, AtHomeAFocusLossOnlyStopsTimeUntilTheFocusComesBack) {
    // Leaves the battle first; the fixture starts in one, and the pause panel belongs to it.
    tap(game::kReturnButtonPath);
    steps(2);
    ASSERT_EQ(world->activeScene(), game::kHomeScene);
    world->focus(false);
    steps(1);
    EXPECT_TRUE(world->gameTimePaused());
    EXPECT_TRUE(world->audioMuted());
    EXPECT_FALSE(shown(kPanel)) << "no pause panel outside a battle";
    // Unlike in a battle, the focus alone lifts both the mute and the pause, as there is no panel
    // whose button could do it.
    world->focus(true);
    steps(1);
    EXPECT_FALSE(world->gameTimePaused());
    EXPECT_FALSE(world->audioMuted());
}

}  // namespace
}  // namespace flowtest
