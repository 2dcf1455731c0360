// The home music from the first entry: the music source comes authored with
// the home clip and plays, looping, as soon as the manager starts, at the
// volume the preferences keep; a return to town still restarts it.
#include <gtest/gtest.h>

#include "InputScript.h"
#include "audio/AudioManager.h"
#include "content/Content.h"
#include "engine/Audio.h"
#include "support/Scripts.h"
#include "support/TestWorld.h"

namespace {

class HomeMusic : public testsupport::GameWorldTest {
protected:
    void SetUp() override { openWorld("home_music"); }
    std::vector<std::string> musicPlays() const {
        std::vector<std::string> out;
        for (const auto& p : world->audioPlays())
            if (p.sourceName == "AudioManager") out.push_back(p.clip);
        return out;
    }
};

TEST_F(HomeMusic, PlaysAndLoopsFromTheFirstEntryAtTheKeptVolume) {
    world->prefs().setFloat("背景音乐", 0.3f);
    world->loadSceneNow(game::kHomeScene);
    steps(2);
    EXPECT_EQ(musicPlays(), std::vector<std::string>{"BgHome"}) << "once, before any return";
    engine::AudioSource* music = game::AudioManager::Instance->audioBg.get();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->loop);
    EXPECT_FLOAT_EQ(music->volume(), 0.3f);
    EXPECT_FLOAT_EQ(world->audioPlays().front().volume, 0.3f) << "never a loud first beat";
    steps(60);
    EXPECT_EQ(musicPlays().size(), 1u) << "not restarted while home";
}

TEST_F(HomeMusic, TheBattleAndTheReturnSwitchItAsBefore) {
    world->loadSceneNow(game::kHomeScene);
    steps(2);
    ASSERT_TRUE(testsupport::playScript(*world, app::battleScript("1"), 60 * 60, kDt));
    steps(10);
    ASSERT_TRUE(
        testsupport::playScript(*world, "click Canvas/回城Panel\nwaitscene GameHome 20\nwait 0.5\n", 60 * 60, kDt));
    EXPECT_EQ(musicPlays(), (std::vector<std::string>{"BgHome", "BgAttack", "BgHome"}));
}

}  // namespace
