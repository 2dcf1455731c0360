// The game's own canvas at phone and desktop shapes: every slot, button,
// toggle, slider and the joystick lies on the screen and takes the tap at its centre
// (nothing covers it), and on phone shapes is at least 48 dp on the 6.5-inch
// 2400 x 1080 phone the sizes are set for (the 16:9 desktop keeps its compact
// layout), with each home panel pair open, the item panel open, and the
// battle HUD in both hands; stack counts sit on a badge of at least 12 sp
// clear of the star gems.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "InputScript.h"
#include "content/Content.h"
#include "content/HomeCanvas.h"
#include "data/DataManager.h"
#include "engine/ui/UI.h"
#include "input/TouchSettings.h"
#include "inventory/Container.h"
#include "inventory/InfoPanel.h"
#include "inventory/InventoryManager.h"
#include "inventory/ItemUI.h"
#include "inventory/SlotHolder.h"
#include "support/Scripts.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;
using namespace engine::ui;

// 2400 x 1080 on a 6.5-inch diagonal: 405 dpi, so 48 dp (48/160 inch) is
// 121.5 px of the phone's 1080 rows, and 12 sp is 30.4 (the canvas's units
// are the phone's pixels: the canvas keeps 1080 units of height).
constexpr float kDpi = 405.0f;
constexpr float kMinTarget = 48.0f * kDpi / 160.0f;
constexpr float kMinText = 12.0f * kDpi / 160.0f;

struct Screen {
    glm::vec2 size;
    const char* what;
    bool fingerSized;  // laid out for fingers
};
const Screen kScreens[] = {{{1200, 540}, "20:9 phone 1200x540", true},
                           {{1080, 540}, "2:1 phone 1080x540", true},
                           {{800, 360}, "small 20:9 800x360", true},
                           {{1280, 720}, "16:9 desktop 1280x720", false}};

class HomeLayout : public testsupport::GameWorldTest, public ::testing::WithParamInterface<Screen> {
protected:
    void SetUp() override {
        openWorld("home_layout");
        world->input().screenSize = GetParam().size;
        world->loadSceneNow(game::kHomeScene);
        steps(2);
    }

    float scale() {
        Canvas* c = world->find("Canvas")->getComponent<Canvas>();
        return c->scaleFactor();
    }
    void tab(const std::string& name) {
        component<Button>("Canvas/BottomButtons/TabBar/Tab" + name).press();
        steps(1);
    }
    // Opens the backpack with `count` of `item` in one of its slots, and returns that slot.
    game::SlotHolder& bagWith(std::size_t slot, game::DataItemRef item, int count) {
        tab("背包");
        game::DataManager::Instance->listDataKnapsack[slot] = std::make_shared<game::DataSlot>(std::move(item), count);
        game::InventoryManager::Instance->knapsackContainer->RefreshSlot();
        steps(1);
        return *game::InventoryManager::Instance->knapsackContainer->Holder(slot);
    }
    void closeAll() {
        for (const char* p : {"背包Panel", "ShopPanel", "强化Panel", "打造Panel", "冒险Panel", "设置Panel"})
            object(std::string("Canvas/BottomButtons/") + p).setActive(false);
        steps(1);
    }

    // Every shown touch target below the canvas: big enough, on screen, and hit at its centre.
    void expectTargetsHold(const std::string& what, GameObject* within = nullptr) {
        SCOPED_TRACE(what);
        const float k = scale();
        const glm::vec2 screen = world->input().screenSize;
        auto& events = world->service<EventSystem>();
        int checked = 0;
        for (GameObject* o : world->objects()) {
            if (o->destroyed() || !o->activeInHierarchy()) continue;
            // An item view fills its slot, which is checked for it.
            if (o->getComponent<game::ItemUI>()) continue;
            if (within && !o->transform().isChildOf(within->transform())) continue;
            const bool slider = o->getComponent<Slider>() != nullptr;
            const bool target = slider || o->getComponent<Button>() || o->getComponent<Toggle>() ||
                                o->getComponent<game::SlotHolder>() || o->getComponent<Joystick>();
            if (!target) continue;
            ++checked;
            const Rect r = rectOf(*o).screenRect();
            auto takes = [&](glm::vec2 at) {
                GameObject* hit = events.objectAt(at);
                return hit && (hit == o || hit->transform().isChildOf(o->transform()));
            };
            if (GetParam().fingerSized) {
                EXPECT_GE(r.width / k, kMinTarget - 0.5f) << o->name() << " is too narrow";
                if (slider) {
                    // A thin track: a finger half of 48 dp above or below it still takes it.
                    const float reach = (kMinTarget * 0.5f - 1.0f) * k;
                    EXPECT_TRUE(takes(r.center() + glm::vec2(0, reach)) && takes(r.center() - glm::vec2(0, reach)))
                        << o->name() << " takes no finger beside its track";
                } else {
                    EXPECT_GE(r.height / k, kMinTarget - 0.5f) << o->name() << " is too low";
                }
            }
            EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= screen.x + 0.5f &&
                        r.y + r.height <= screen.y + 0.5f)
                << o->name() << " leaves the screen: " << r.x << "," << r.y << " " << r.width << "x" << r.height;
            GameObject* hit = events.objectAt(r.center());
            EXPECT_TRUE(takes(r.center()))
                << o->name() << " is covered by " << (hit ? hit->name() : std::string("nothing"));
        }
        EXPECT_GT(checked, 0);
    }
};

TEST_P(HomeLayout, EveryTouchTargetIsFingerSizedOnScreenAndUncovered) {
    expectTargetsHold("home screen");
    // The bag beside each side panel, as items are dragged between them.
    for (const char* side : {"商店", "强化", "打造"}) {
        tab("背包");
        tab(side);
        expectTargetsHold(std::string("背包 + ") + side);
        closeAll();
    }
    for (const char* alone : {"冒险", "设置"}) {
        tab(alone);
        expectTargetsHold(alone);
        closeAll();
    }
}

TEST_P(HomeLayout, ItemPanelButtonsAreFingerSized) {
    game::SlotHolder& slot = bagWith(0, game::DataManager::Instance->listDataStar2.at(0), 1);
    slot.itemUI->gameObject().getComponent<Button>()->press();
    steps(1);
    ASSERT_TRUE(game::InventoryManager::Instance->infoPanel->gameObject().activeInHierarchy());
    const float k = scale();
    for (const char* b : {"Close", "BtEquip", "BtShop"}) {
        GameObject* o = game::InventoryManager::Instance->infoPanel->transform().find(b)
                            ? &game::InventoryManager::Instance->infoPanel->transform().find(b)->gameObject()
                            : nullptr;
        ASSERT_NE(o, nullptr) << b;
        if (!o->activeInHierarchy()) continue;
        const Rect r = rectOf(*o).screenRect();
        if (GetParam().fingerSized) {
            EXPECT_GE(std::min(r.width, r.height) / k, kMinTarget - 0.5f) << b;
        }
        EXPECT_EQ(world->service<EventSystem>().objectAt(r.center())->transform().isChildOf(o->transform()) ||
                      world->service<EventSystem>().objectAt(r.center()) == o,
                  true)
            << b << " is covered";
    }
}

TEST_P(HomeLayout, StackCountsSitOnABadgeClearOfTheStarGems) {
    game::SlotHolder& slot = bagWith(4, game::DataManager::Instance->listDataBlood.at(4), 99);
    GameObject& view = slot.itemUI->gameObject();
    GameObject* badge =
        view.transform().find("CountBadge") ? &view.transform().find("CountBadge")->gameObject() : nullptr;
    ASSERT_NE(badge, nullptr);
    Text* count = slot.itemUI->textCount.get();
    ASSERT_TRUE(badge->activeInHierarchy() && count->gameObject().activeInHierarchy());
    EXPECT_EQ(count->text, "99");
    EXPECT_GE(float(count->fontSize), kMinText);
    // The gems run along the icon's bottom fifth (19 of its 96 rows at five stars); the badge keeps above that.
    const Rect icon = rectOf(slot.itemUI->imageIcon->gameObject()).screenRect();
    const Rect b = rectOf(*badge).screenRect();
    EXPECT_GE(b.y, icon.y + icon.height * 0.25f);
    const Rect t = rectOf(count->gameObject()).screenRect();
    EXPECT_GE(t.y, icon.y + icon.height * 0.25f);

    // The badge goes with the count: an empty slot and equipment show neither.
    game::DataManager::Instance->listDataKnapsack[4] = game::MakeEmptySlot();
    game::InventoryManager::Instance->knapsackContainer->RefreshSlot();
    steps(1);
    EXPECT_FALSE(badge->activeInHierarchy());
}

// The battle HUD: joystick, pause, return and the potion bar, right- and left-handed.
TEST_P(HomeLayout, BattleHudHoldsInBothHands) {
    ASSERT_TRUE(testsupport::playScript(*world, app::battleScript("1"), 60 * 60, kDt));
    ASSERT_EQ(world->activeScene(), game::kBattleScene);
    steps(30);
    expectTargetsHold("right-handed battle HUD");
    const Rect stickRight = rectOf(object(game::kJoystickPath)).screenRect();
    const Rect backRight = rectOf(object(game::kReturnButtonPath)).screenRect();

    world->prefs().setFloat(game::TouchSettings::kLeftHandedKey, 1.0f);
    steps(2);
    expectTargetsHold("left-handed battle HUD");
    // The pause panel over it all: its buttons and the three volumes.
    component<Button>("Canvas/PlayerInfo/ButtonPause").press();
    steps(1);
    expectTargetsHold("pause panel", &object("Canvas/PausePanel"));
    component<Button>("Canvas/PausePanel/Box/Button继续").press();
    steps(1);
    const glm::vec2 screen = world->input().screenSize;
    const Rect stickLeft = rectOf(object(game::kJoystickPath)).screenRect();
    const Rect backLeft = rectOf(object(game::kReturnButtonPath)).screenRect();
    // Mirrored about the screen's middle, at the same height and size.
    EXPECT_NEAR(stickLeft.center().x, screen.x - stickRight.center().x, 1.0f);
    EXPECT_NEAR(stickLeft.center().y, stickRight.center().y, 1.0f);
    EXPECT_NEAR(stickLeft.width, stickRight.width, 0.5f);
    EXPECT_NEAR(backLeft.center().x, screen.x - backRight.center().x, 1.0f);
    EXPECT_NEAR(backLeft.center().y, backRight.center().y, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Screens, HomeLayout, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             return std::to_string(int(info.param.size.x)) + "x" +
                                    std::to_string(int(info.param.size.y));
                         });

// The start screen's buttons and the privacy toggle at the same sizes.
TEST(StartLayout, ButtonsAndTheToggleAreFingerSized) {
    const auto dir = testsupport::freshDir("start_layout");
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.what);
        auto world = testsupport::gameWorld(dir);
        world->input().screenSize = s.size;
        world->loadSceneNow(game::defaultFirstScene());
        for (int i = 0; i < 3; ++i) world->step(1.0f / 60.0f);
        // The login's controls and the enter controls each show in their turn; both are measured.
        for (const char* part : {"LoginControls", "StartControls"})
            if (GameObject* o = world->findAny(part)) o->setActive(true);
        world->step(1.0f / 60.0f);
        int checked = 0;
        for (GameObject* o : world->objects()) {
            if (o->destroyed() || !o->activeInHierarchy() || !(o->getComponent<Button>() || o->getComponent<Toggle>()))
                continue;
            ++checked;
            const Canvas* c = o->getComponentInParent<Canvas>();
            const float k = c ? c->scaleFactor() : 1.0f;
            const Rect r = rectOf(*o).screenRect();
            if (s.fingerSized) {
                EXPECT_GE(std::min(r.width, r.height) / k, kMinTarget - 0.5f) << o->name();
            }
        }
        EXPECT_GT(checked, 0);
        world.reset();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
