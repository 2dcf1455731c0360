// Input scripts: the parser's refusals, and actions played through the real
// home scene's input state.
#include <gtest/gtest.h>

#include "../flow/FlowFixture.h"
#include "InputScript.h"
#include "support/Scripts.h"

namespace {

TEST(InputScriptParse, RefusesBadLinesWithTheirNumber) {
    struct Case {
        const char* text;
        const char* error;  // a fragment of the reason, or empty for accepted
    };
    // The first three scripts are accepted and cover comments, blank lines, quoted arguments with
    // spaces, and key with and without its number. The rest each break one rule; the bad tap
    // stands on the second line to show that the reported number follows the text.
    const Case cases[] = {
        {"click Canvas/A\n# comment\n\nwait 1.5\n", ""},
        {"tap 10 20\ntapworld 1 0 2\ndrag A B 0.5\njoystick 0.3 -1 2\nkey D\nkey Left 1\n", ""},
        {"waittext \"Canvas/LoadPanel/LoadText\" \"加载完成 请点击任意位置\" 30\nwaitscene Game森林\n", ""},
        {"fly away\n", "line 1: unknown action"},
        {"wait\n", "wrong number of arguments"},
        {"wait 1\ntap 10 x\n", "line 2: \"x\" is not a number"},
        {"key Q\n", "unknown key"},
        {"click \"Canvas/A\n", "unclosed quote"},
    };
    for (const Case& c : cases) {
        // New for each case, so a message left by an earlier script cannot satisfy the search
        // below.
        std::string error;
        auto script = app::InputScript::parse(c.text, error);
        if (*c.error == '\0') {
            EXPECT_TRUE(script.has_value()) << c.text << ": " << error;
        } else {
            EXPECT_FALSE(script.has_value()) << c.text;
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

class ScriptOnHome : public flowtest::HomeFixture {
protected:
    // Plays the text frame by frame at the fixture's kDt, giving up after maxFrames. A failed
    // ASSERT in here leaves this helper but not the test that called it.
    void play(const std::string& text, int maxFrames = 2000) {
        auto played = testsupport::playScript(*world, text, maxFrames, kDt);
        ASSERT_TRUE(played);
        // Kept in the fixture so that the tests can read problems() afterwards. A script can be
        // done and still have problems: a step that fails is noted and the next one runs.
        script = std::move(*played);
        ASSERT_TRUE(script.done());
    }
    app::InputScript script;
};

TEST_F(ScriptOnHome, ClickThroughTheEventSystemOpensATab) {
    play("wait 0.1\nclick Canvas/BottomButtons/TabBar/Tab设置\nwait 0.1\n");
    EXPECT_TRUE(object("Canvas/BottomButtons/设置Panel").activeSelf());
    EXPECT_TRUE(script.problems().empty());
}

TEST_F(ScriptOnHome, DraggingASliderChangesTheVolume) {
    play(
        "click Canvas/BottomButtons/TabBar/Tab设置\nwait 0.1\n"
        "drag Canvas/BottomButtons/设置Panel/Slider界面音效 Canvas/BottomButtons/设置Panel/Label界面音效 0.3\n");
    EXPECT_LT(component<engine::ui::Slider>("Canvas/BottomButtons/设置Panel/Slider界面音效").value(), 0.5f);
    // The stored key shows that the slider's change handler ran, not just that the knob moved.
    EXPECT_TRUE(world->prefs().hasKey("界面音效"));
}

TEST_F(ScriptOnHome, KeyAndMissingObjectsAndTimeouts) {
    // Stored first so that its absence after key D means something; without it the check below
    // would hold even if the key did nothing.
    world->prefs().setFloat("背景音乐", 0.3f);
    play("key D\nclick Canvas/Nowhere\nwaittext Canvas/BottomButtons/Title never 0.2\n");
    EXPECT_FALSE(world->prefs().hasKey("背景音乐"));
    // The missing object and the text that never comes within 0.2 seconds give one problem each,
    // in script order; key D gives none.
    ASSERT_EQ(script.problems().size(), 2u);
    EXPECT_NE(script.problems()[0].find("line 2"), std::string::npos);
    EXPECT_NE(script.problems()[1].find("timed out"), std::string::npos);
}

TEST_F(ScriptOnHome, BattleScriptEntersTheForest) {
    // Uses the game's own generated script for level 20, so a button renamed along that route
    // shows up here as a problem or as a script that never ends.
    play(app::battleScript("20"));
    EXPECT_EQ(world->activeScene(), game::kBattleScene);
    EXPECT_EQ(game::GameManager::Instance->currentEnemyLevel, "20");
    EXPECT_TRUE(script.problems().empty());
}

}  // namespace
