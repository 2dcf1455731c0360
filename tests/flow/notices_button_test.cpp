// The settings panel's notices button: shown and opening the notices only
// where the platform can show documents (the browser build), hidden elsewhere.
#include <string>
#include <vector>

#include "FlowFixture.h"
#include "engine/Documents.h"

namespace {

// Each test starts from openSettings, which presses the settings tab in the home scene; the opener
// it may install only records names, so no document is really opened.
class NoticesButton : public testsupport::GameWorldTest {
protected:
    static constexpr const char* kSettingsTab = "Canvas/BottomButtons/TabBar/Tab设置";
    static constexpr const char* kButton = "Canvas/BottomButtons/设置Panel/Button许可";

    void openSettings(bool withOpener) {
        openWorld("notices");
        // The opener goes in before the home scene loads, so it is already there when the tab
        // press opens the panel.
        if (withOpener)
            world->service<engine::Documents>().setOpener([this](std::string_view n) { opened.emplace_back(n); });
        world->loadSceneNow(game::kHomeScene);
        steps(1);
        component<engine::ui::Button>(kSettingsTab).press();
        steps(2);
    }
    // Owned copies, because a string_view need not outlive the opener call.
    std::vector<std::string> opened;
};

TEST_F(NoticesButton, HidesItselfWhereNothingCanShowDocuments) {
    openSettings(false);
    // The panel itself must be active, or a button hidden along with a closed panel would prove
    // nothing.
    EXPECT_TRUE(object("Canvas/BottomButtons/设置Panel").activeSelf());
    EXPECT_FALSE(object(kButton).activeSelf());
}

TEST_F(NoticesButton, OpensTheNoticesFileWhereThePlatformCan) {
    openSettings(true);
    ASSERT_TRUE(object(kButton).activeInHierarchy());
    // Drops the sounds of the tab press, so a "Click" found below belongs to this button.
    world->clearAudioPlays();
    component<engine::ui::Button>(kButton).press();
    EXPECT_EQ(opened, std::vector<std::string>{"notices.txt"});
    bool clicked = false;
    for (const auto& p : world->audioPlays()) clicked |= p.clip == "Click";
    EXPECT_TRUE(clicked);
}

}  // namespace
