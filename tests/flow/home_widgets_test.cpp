// The home screen's tabs and the title fade.
#include <cmath>

#include "FlowFixture.h"
#include "flow/BottomButtonController.h"
#include "flow/TitleController.h"

namespace {

using flowtest::HomeFixture;

// The tests press tabs in code, step frames and read back the icon's angle, the label's colour,
// the panel's flags and the recorded sounds. Each tab test first steps one frame so that the tabs
// can bind their buttons. The title's fade needs no input, only frames.
class HomeWidgets : public HomeFixture {};

TEST_F(HomeWidgets, TabOpensAndClosesItsPanelAndSpinsWhileOpen) {
    steps(1);
    const std::string tab = "Canvas/BottomButtons/TabBar/Tab背包";
    engine::GameObject& panel = object("Canvas/BottomButtons/背包Panel");
    auto& label = component<engine::ui::Text>(tab + "/Text");
    engine::GameObject& icon = object(tab + "/Image");
    // Earlier plays are dropped, so a "Click" found below comes from this press.
    world->clearAudioPlays();
    click(tab);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_TRUE(played("Click"));
    steps(30);  // 0.5 s at -180 degrees a second
    // Half a second at -180 degrees a second gives -90, which reads back as 270.
    EXPECT_NEAR(icon.transform().eulerAngles().z, 270.0f, 0.5f);
    EXPECT_EQ(label.color, glm::vec4(0, 1, 0, 1));
    click(tab);
    EXPECT_FALSE(panel.activeSelf());
    steps(1);
    EXPECT_NEAR(icon.transform().eulerAngles().z, 0.0f, 1e-3f);
    EXPECT_EQ(label.color, glm::vec4(1, 1, 1, 1));
}

TEST_F(HomeWidgets, TabWithoutPanelNeverReactsAndPanelUnderHiddenParentStaysUnmarked) {
    steps(1);
    const std::string tab = "Canvas/BottomButtons/TabBar/Tab设置";
    auto& controller = component<game::BottomButtonController>(tab);
    // The reference is taken before the pointer is cleared, because the second half of the test
    // puts the same panel back.
    engine::GameObject& panel = *controller.targetPanel;
    controller.targetPanel.reset();
    world->clearAudioPlays();
    click(tab);
    steps(30);
    EXPECT_FALSE(played("Click"));
    EXPECT_NEAR(object(tab + "/Image").transform().eulerAngles().z, 0.0f, 1e-3f);

    // A panel under a hidden parent: the click turns its own flag on, but it
    // stays invisible, so the tab stays unmarked.
    controller.targetPanel = &panel;
    object("Canvas/BottomButtons").setActive(false);
    controller.OnButtonClick();
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_FALSE(panel.activeInHierarchy());
    object("Canvas/BottomButtons").setActive(true);
    panel.setActive(false);
}

TEST_F(HomeWidgets, TitleFadesTowardsWhiteByAQuarterOfTheFrameTime) {
    auto& title = component<engine::ui::Text>("Canvas/BottomButtons/Title");
    // From black, the red channel equals the share of the way covered. Sixty frames give about
    // 0.22, not a straight quarter, because each frame takes its part of what is left.
    title.color = {0, 0, 0, 1};
    steps(60);
    // Each frame covers 1/240 of the remaining distance: 1 - (239/240)^60.
    const float expected = 1.0f - std::pow(239.0f / 240.0f, 60.0f);
    EXPECT_NEAR(title.color.x, expected, 1e-3f);
    EXPECT_NEAR(expected, 0.22f, 0.01f);
    EXPECT_FLOAT_EQ(title.color.w, 1.0f);
}

}  // namespace
