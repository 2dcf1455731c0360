// The real game driven by synthesised SDL finger events through the front
// end's event pump (no window: SDL_VIDEODRIVER=dummy): a tap on a tab, a drag
// from a backpack slot onto the sword slot, and in battle the joystick held
// by one finger while another taps the return button; a finger on the pause
// button and the window's focus going and coming back; an item tapped onto
// its slot and a long press; the touch settings tapped and the floating
// joystick caught by a thumb; a finger on the minimap sending the hero to a
// drop, and at home the results card that the next finger closes while its
// tap still reaches the tab under it.
#ifdef FOREST_HAS_WINDOW
#include <gtest/gtest.h>

#include <string>

#include "FingerFixture.h"
#include "InputScript.h"
#include "content/Content.h"
#include "content/HomeCanvas.h"
#include "content/LootContent.h"
#include "data/DataManager.h"
#include "enemies/ItemWorld.h"
#include "flow/BattleResults.h"
#include "flow/GameManager.h"
#include "flow/Minimap.h"
#include "hero/PlayerController.h"
#include "support/Scripts.h"

namespace {

const std::string kBag = "Canvas/BottomButtons/背包Panel/";

class TouchGame : public rendertest::FingerTest {
protected:
    TouchGame() : FingerTest("touch_game", {1280.0f, 720.0f}) {}
    void SetUp() override {
        FingerTest::SetUp();
        if (HasFatalFailure()) return;
        world.loadSceneNow(game::kHomeScene);
        frames(2);
    }
    game::DataPlayer& hero() { return *game::DataManager::Instance->listDataPlayer.at(0); }
};

TEST_F(TouchGame, TapOpensATabAndADragEquipsTheSword) {
    tap(1, centerOf("Canvas/BottomButtons/TabBar/Tab背包"));
    frames(2);
    ASSERT_NE(world.find("Canvas/BottomButtons/背包Panel"), nullptr) << "the tap opened the backpack";

    const glm::vec2 from = centerOf(kBag + "KnapsackGrid/Slot0");
    const glm::vec2 to = centerOf(kBag + "EquipGrid/SlotSword");
    finger(SDL_FINGERDOWN, 2, from);
    frames(1);
    for (int i = 1; i <= 12; ++i) {
        finger(SDL_FINGERMOTION, 2, from + (to - from) * (float(i) / 12.0f));
        frames(1);
    }
    finger(SDL_FINGERUP, 2, to);
    frames(3);
    EXPECT_EQ(game::DataManager::Instance->listDataEquip.at(0)->DataItem()->Name(), "SwordStar1");
    EXPECT_EQ(hero().CurrentAttack(), 15);
}

TEST_F(TouchGame, ATapMovesTheShownItemAndALongPressOnlyShowsOne) {
    tap(1, centerOf("Canvas/BottomButtons/TabBar/Tab背包"));
    frames(2);
    tap(2, centerOf(kBag + "KnapsackGrid/Slot0"));
    frames(1);
    ASSERT_NE(world.find("Canvas/BottomButtons/InfoPanel"), nullptr) << "the tap shows the sword";
    tap(3, centerOf(kBag + "EquipGrid/SlotSword"));
    frames(2);
    EXPECT_EQ(game::DataManager::Instance->listDataEquip.at(0)->DataItem()->Name(), "SwordStar1");
    EXPECT_EQ(world.find("Canvas/BottomButtons/InfoPanel"), nullptr);

    // Held still for most of a second: the worn sword is shown and stays on.
    const glm::vec2 sword = centerOf(kBag + "EquipGrid/SlotSword");
    finger(SDL_FINGERDOWN, 4, sword);
    frames(40);
    finger(SDL_FINGERUP, 4, sword);
    frames(2);
    ASSERT_NE(world.find("Canvas/BottomButtons/InfoPanel"), nullptr);
    EXPECT_EQ(game::DataManager::Instance->listDataEquip.at(0)->DataItem()->Name(), "SwordStar1");
}

TEST_F(TouchGame, TheFloatingStickSetInTheSettingsCatchesTheThumb) {
    tap(1, centerOf("Canvas/BottomButtons/TabBar/Tab设置"));
    frames(2);
    tap(2, centerOf("Canvas/BottomButtons/设置Panel/Toggle浮动摇杆"));
    frames(1);
    ASSERT_FLOAT_EQ(world.prefs().getFloat("浮动摇杆"), 1.0f);
    tap(3, centerOf("Canvas/BottomButtons/TabBar/Tab设置"));
    ASSERT_TRUE(testsupport::playScript(world, app::battleScript("1"), 60 * 60, kDt));
    frames(30);
    engine::GameObject* heroObject = world.findWithTag("Player");
    ASSERT_NE(heroObject, nullptr);
    const glm::vec3 start = heroObject->transform().position();

    // A thumb lands in the middle of the left half, far from the stick's corner.
    const glm::vec2 thumb{world.input().screenSize.x * 0.3f, world.input().screenSize.y * 0.55f};
    finger(SDL_FINGERDOWN, 5, thumb);
    frames(1);
    EXPECT_LT(glm::distance(centerOf(game::kJoystickPath), thumb), 1.0f);
    for (int i = 1; i <= 6; ++i) {
        finger(SDL_FINGERMOTION, 5, thumb + glm::vec2(20.0f * float(i), 0.0f));
        frames(1);
    }
    frames(60);
    EXPECT_GT(heroObject->transform().position().x - start.x, 1.0f) << "the caught stick walks the hero along +x";
    finger(SDL_FINGERUP, 5, thumb);
    frames(2);
    EXPECT_GT(glm::distance(centerOf(game::kJoystickPath), thumb), 50.0f) << "back to its corner";
}

TEST_F(TouchGame, OneFingerHoldsTheJoystickWhileAnotherTapsReturn) {
    // Into the battle the way a player taps through the home screen.
    ASSERT_TRUE(testsupport::playScript(world, app::battleScript("1"), 60 * 60, kDt));
    ASSERT_EQ(world.activeScene(), game::kBattleScene);
    frames(30);
    engine::GameObject* heroObject = world.findWithTag("Player");
    ASSERT_NE(heroObject, nullptr);
    const glm::vec3 start = heroObject->transform().position();

    // Finger 1 pushes the stick to the right and holds it.
    const glm::vec2 stick = centerOf(game::kJoystickPath);
    finger(SDL_FINGERDOWN, 1, stick);
    frames(1);
    for (int i = 1; i <= 6; ++i) {
        finger(SDL_FINGERMOTION, 1, stick + glm::vec2(20.0f * float(i), 0.0f));
        frames(1);
    }
    frames(60);
    const glm::vec3 moved = heroObject->transform().position();
    EXPECT_GT(moved.x - start.x, 1.0f) << "the held stick walks the hero along +x";

    // Finger 2 taps the return button while finger 1 still holds the stick.
    tap(2, centerOf(game::kReturnButtonPath));
    frames(2);
    EXPECT_EQ(world.activeScene(), game::kHomeScene);
    finger(SDL_FINGERUP, 1, stick);
    frames(1);
}

TEST_F(TouchGame, AFingerPausesAndTheWindowsFocusMutesUntilItComesBack) {
    ASSERT_TRUE(testsupport::playScript(world, app::battleScript("1"), 60 * 60, kDt));
    frames(30);
    tap(1, centerOf("Canvas/PlayerInfo/ButtonPause"));
    ASSERT_NE(world.find("Canvas/PausePanel"), nullptr);
    EXPECT_TRUE(world.gameTimePaused());

    auto windowEvent = [](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    };
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    frames(1);
    EXPECT_TRUE(world.audioMuted());
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    frames(1);
    EXPECT_FALSE(world.audioMuted());
    EXPECT_TRUE(world.gameTimePaused()) << "the panel waits for the player";

    tap(2, centerOf("Canvas/PausePanel/Box/Button继续"));
    EXPECT_EQ(world.find("Canvas/PausePanel"), nullptr);
    EXPECT_FALSE(world.gameTimePaused());
}

TEST_F(TouchGame, AFingerOnTheMapFetchesADropAndTheResultsCardClosesOnTheNextFinger) {
    ASSERT_TRUE(testsupport::playScript(world, app::battleScript("1"), 60 * 60, kDt));
    frames(30);
    engine::GameObject& heroObject = *world.findWithTag("Player");
    engine::GameObject& chest =
        world.instantiate(*game::chestTemplate(world), heroObject.transform().position() + glm::vec3(8.0f, 0.0f, 10.0f),
                          glm::quat(1, 0, 0, 0));
    chest.getComponent<game::ItemWorld>()->SetData(1);
    frames(2);
    const engine::Ref<engine::GameObject> drop(chest);
    game::Minimap& map = *world.find("Canvas/RawImage")->getComponent<game::Minimap>();
    engine::GameObject& field = *world.find("Canvas/RawImage/Field");
    const engine::ui::Rect r = engine::ui::rectOf(field).screenRect();
    const glm::vec2 markAt =
        r.min() + map.mapPoint(chest.transform().position()) / engine::ui::rectOf(field).size() * r.size();
    tap(1, markAt);
    EXPECT_EQ(heroObject.getComponent<game::PlayerController>()->targetItem.get(), &chest);
    for (int i = 0; i < 60 * 10 && drop.get(); ++i) frames(1);
    EXPECT_EQ(drop.get(), nullptr) << "the hero walked to the drop and picked it up";

    tap(2, centerOf(game::kReturnButtonPath));
    frames(2);
    ASSERT_EQ(world.activeScene(), game::kHomeScene);
    game::BattleResults& results = *world.find("Canvas")->getComponent<game::BattleResults>();
    ASSERT_TRUE(results.isOpen());
    EXPECT_EQ(results.last().pickups[1], 1);
    tap(3, centerOf("Canvas/BottomButtons/TabBar/Tab背包"));
    EXPECT_FALSE(results.isOpen());
    EXPECT_NE(world.find("Canvas/BottomButtons/背包Panel"), nullptr) << "the same finger's tap opened the backpack";
}

}  // namespace
#endif
