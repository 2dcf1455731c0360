// The enter button and the privacy-policy gate on the real start scene.
#include <gtest/gtest.h>

#include "InputScript.h"
#include "StartFixture.h"
#include "flow/ButtonGame登录.h"
#include "support/Scripts.h"

namespace {

using accounttest::StartFixture;

class EnterGate : public StartFixture {
protected:
    void SetUp() override {
        StartFixture::SetUp();
        loadStart();
        run(1.0f);  // logged in: the start-game controls are up
        ASSERT_TRUE(shown(kStart));
        world->clearAudioPlays();
    }
    void tapEnter() { component<engine::ui::Button>(kEnter).press(); }
    // Plays of the enter button's own source.
    std::vector<std::string> enterSounds() const {
        std::vector<std::string> out;
        for (const auto& p : world->audioPlays())
            if (p.sourceName == "ButtonGame登录") out.push_back(p.clip);
        return out;
    }
};

TEST_F(EnterGate, TwoRefusedTapsTwoSecondsApartHideTheReminderThreeSecondsAfterTheFirst) {
    const int second = int(1.0f / kDt + 0.5f);
    EXPECT_FALSE(shown(kReminder));
    tapEnter();
    EXPECT_TRUE(shown(kReminder));
    steps(2 * second);
    tapEnter();
    EXPECT_TRUE(shown(kReminder));
    steps(second - 1);  // just short of 3 s after the first tap
    EXPECT_TRUE(shown(kReminder));
    steps(1);  // 3 s after the first tap, 1 s after the second
    EXPECT_FALSE(shown(kReminder));
    steps(3 * second);  // the second tap's call hides it again, and nothing else happens
    EXPECT_FALSE(shown(kReminder));
    EXPECT_EQ(world->activeScene(), game::kStartScene);
    EXPECT_EQ(enterSounds(), (std::vector<std::string>{"EnterError", "EnterError"}));
    for (const auto& p : world->audioPlays()) EXPECT_FLOAT_EQ(p.volume, 0.5f) << "the interface volume's default";
}

TEST_F(EnterGate, WithTheToggleTickedTheReminderGoesAtOnceAndTheHomeSceneLoads) {
    tapEnter();
    ASSERT_TRUE(shown(kReminder));
    component<engine::ui::Toggle>(kToggle).setIsOn(true);
    tapEnter();
    EXPECT_FALSE(shown(kReminder)) << "hidden at once, before the delayed call";
    EXPECT_EQ(enterSounds(), (std::vector<std::string>{"EnterError", "Chose"}));
    steps(1);
    EXPECT_EQ(world->activeScene(), game::kHomeScene);
    // The start canvas went with its scene; the home scene's own canvas is up.
    EXPECT_EQ(find("StartCanvas"), nullptr);
    EXPECT_NE(world->find("Canvas"), nullptr);
    steps(4 * 60);  // the pending "Hide隐私政策" call finds its component gone
    EXPECT_EQ(world->activeScene(), game::kHomeScene);
}

TEST_F(EnterGate, APlayerTicksTheBoxAndTapsEnterThroughTheScreen) {
    auto script = testsupport::playScript(
        *world,
        std::string("click ") + kEnter + "\nclick " + kToggle + "\nclick " + kEnter + "\nwaitscene GameHome 5\n", 600,
        kDt);
    ASSERT_TRUE(script);
    EXPECT_TRUE(script->problems().empty()) << script->problems().front();
    EXPECT_EQ(world->activeScene(), game::kHomeScene);
    EXPECT_EQ(enterSounds(), (std::vector<std::string>{"EnterError", "Chose"}));
}

TEST_F(EnterGate, TheStartCanvasIsNotTheHomeCanvas) {
    engine::GameObject& canvas = object("StartCanvas");
    EXPECT_NE(canvas.getComponent<engine::ui::Canvas>(), nullptr);
    EXPECT_EQ(world->find("Canvas"), nullptr) << "no object of the start scene is named Canvas";
    auto& gate = component<game::ButtonGame登录>(kEnter);
    EXPECT_EQ(gate.audioUI.get(), object(kEnter).getComponent<engine::AudioSource>());
    EXPECT_EQ(gate.bt登录.get(), object(kEnter).getComponent<engine::ui::Button>());
    EXPECT_FALSE(component<engine::ui::Toggle>(kToggle).isOn()) << "the box starts unticked";
}

}  // namespace
