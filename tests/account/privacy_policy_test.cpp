// 《隐私政策》 on the start screen: it opens the policy, which scrolls by drag
// and by its page buttons, and ticks nothing; the consent toggle stays its
// own tap.
#include <gtest/gtest.h>

#include "StartFixture.h"
#include "flow/PolicyPanel.h"
#include "support/Scripts.h"

namespace {

using accounttest::StartFixture;

// Drives the policy panel through simulated pointer input on a loaded start screen. Each test
// begins with that screen shown; those that need the panel tap the link, then read the panel
// component's first line, visible text and position label. Taps are aimed at the centre of a
// control's screen rectangle, so they go through layout and input, not direct calls. One test
// reads the policy's lines without opening the panel.
class Policy : public StartFixture {
protected:
    static constexpr const char* kPanel = "StartCanvas/隐私政策Panel";
    static constexpr const char* kLink = "StartCanvas/StartControls/Button隐私政策";

    void SetUp() override {
        StartFixture::SetUp();
        loadStart();
        run(1.0f);
        ASSERT_TRUE(shown(kStart));
    }
    game::PolicyPanel& policy() { return component<game::PolicyPanel>(kPanel); }
    engine::ui::Toggle& consent() { return component<engine::ui::Toggle>(kToggle); }
    glm::vec2 centerOf(const std::string& path) { return engine::ui::rectOf(object(path)).screenRect().center(); }
    // The press is held for one frame and the release is followed by two, so callers can check the
    // result without stepping the world themselves.
    void tapAt(glm::vec2 p) {
        world->input().press(p);
        steps(1);
        world->input().release();
        steps(2);
    }
};

TEST_F(Policy, TheLinkOpensThePolicyAtTheTopAndTicksNothing) {
    EXPECT_FALSE(shown(kPanel));
    tapAt(centerOf(kLink));
    ASSERT_TRUE(shown(kPanel));
    EXPECT_FALSE(consent().isOn()) << "reading is not consenting";
    EXPECT_EQ(policy().first, 0);
    const std::string& page = policy().text->text;
    for (const char* words : {"隐私政策", "保存什么", "存档文件"})
        EXPECT_NE(page.find(words), std::string::npos) << words;
    tapAt(centerOf(std::string(kPanel) + "/Box/Button关闭"));
    EXPECT_FALSE(shown(kPanel));
    EXPECT_FALSE(consent().isOn());
    tapAt(centerOf(kToggle));
    EXPECT_TRUE(consent().isOn()) << "the toggle is still a tap of its own";
    EXPECT_FALSE(shown(kPanel));
}

TEST_F(Policy, ItSaysWhatIsStoredWhereAndThatNothingIsSent) {
    std::string all;
    // Joined without a separator, so a phrase broken across two lines is still found.
    for (const std::string& line : game::PrivacyPolicyLines()) all += line;
    for (const char* words :
         {"七个存档文件", "设置文件", "运行日志", "数据文件夹", "浏览器", "不联网", "不向任何服务器"})
        EXPECT_NE(all.find(words), std::string::npos) << words;
}

TEST_F(Policy, PagesAndDragsScrollWithinTheText) {
    tapAt(centerOf(kLink));
    game::PolicyPanel& p = policy();
    // A page turn moves one line less than the window shows, so neighbouring pages share a line:
    // with 20 visible lines the step would be 19.
    const int step = p.visibleLines - 1;
    tapAt(centerOf(std::string(kPanel) + "/Box/Button下一页"));
    EXPECT_EQ(p.first, std::min(step, p.LastFirst()));
    EXPECT_EQ(p.text->text.substr(0, game::PrivacyPolicyLines()[std::size_t(p.first)].size()),
              game::PrivacyPolicyLines()[std::size_t(p.first)]);
    // With the tap above this makes eleven page turns, which must span the whole text; a policy
    // longer than that needs more taps here.
    for (int i = 0; i < 10; ++i) tapAt(centerOf(std::string(kPanel) + "/Box/Button下一页"));
    EXPECT_EQ(p.first, p.LastFirst()) << "held at the end";
    EXPECT_NE(p.position->text.find("共 " + std::to_string(game::PrivacyPolicyLines().size()) + " 行"),
              std::string::npos);

    // A drag downwards over the page brings the text back towards its top.
    const glm::vec2 at = centerOf(std::string(kPanel) + "/Box/Text");
    world->input().press(at);
    steps(1);
    for (int i = 1; i <= 20; ++i) {
        // Moves 15 units a frame, 300 in all, so the panel sees a continuous drag instead of one
        // jump.
        world->input().pointer = at - glm::vec2(0.0f, 15.0f * float(i));
        steps(1);
    }
    world->input().release();
    steps(1);
    // Can hold only while the policy is longer than one window, since otherwise LastFirst leaves
    // nothing to scroll.
    EXPECT_LT(p.first, p.LastFirst());
    const int afterDown = p.first;
    world->input().press(at);
    steps(1);
    for (int i = 1; i <= 20; ++i) {
        world->input().pointer = at + glm::vec2(0.0f, 15.0f * float(i));
        steps(1);
    }
    world->input().release();
    steps(1);
    EXPECT_GT(p.first, afterDown) << "an upward drag goes further down the text";
    for (int i = 0; i < 10; ++i) tapAt(centerOf(std::string(kPanel) + "/Box/Button上一页"));
    EXPECT_EQ(p.first, 0) << "held at the top";
    EXPECT_FALSE(consent().isOn());
}

}  // namespace
