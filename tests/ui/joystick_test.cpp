// The on-screen joystick: axes, snap-back, dead zone, keys and fingers.
#include <cmath>

#include "UiFixture.h"

namespace uitest {
namespace {

class Stick : public UiTest {
protected:
    Stick() {
        // Shown on a 1280x720 window: the 300-unit stick is 200 pixels wide.
        world.input().screenSize = {1280, 720};
        canvas->matchWidthOrHeight = 1.0f;
        GameObject& o = rectObject("Fixed Joystick", nullptr, {0, 0}, {0, 0}, {0, 0}, {150, 150}, {300, 300});
        o.addComponent<Image>();
        joystick = &o.addComponent<Joystick>();
        GameObject& h = rectObject("Handle", &o, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 120});
        h.addComponent<Image>();
        joystick->handle = &rectOf(h);
        GameObject& b = rectObject("Attack", nullptr, {1, 0}, {1, 0}, {1, 0}, {-100, 100}, {200, 200});
        b.addComponent<Image>();
        b.addComponent<Button>().onClick.addListener([this] { ++clicks; });
        button = &b;
        frame();
        center = rectOf(o).screenRect().center();
    }
    void expectAxes(float h, float v, const char* what) {
        SCOPED_TRACE(what);
        EXPECT_NEAR(joystick->horizontal(), h, 1e-4f);
        EXPECT_NEAR(joystick->vertical(), v, 1e-4f);
    }

    Joystick* joystick = nullptr;
    GameObject* button = nullptr;
    glm::vec2 center{0.0f};
    int clicks = 0;
};

TEST_F(Stick, AxesFollowTheDragAndSnapBackOnRelease) {
    ASSERT_NEAR(rectOf(joystick->gameObject()).screenRect().width, 200.0f, 1e-3f);
    press(center);
    expectAxes(0, 0, "pressed at the centre");
    EXPECT_EQ(joystick->owner(), EventSystem::kMousePointer);
    moveTo(center + glm::vec2(50, 0));  // half the radius of 100 pixels, no drag threshold
    expectAxes(0.5f, 0, "half right");
    moveTo(center + glm::vec2(0, -100));
    expectAxes(0, -1, "full down");
    moveTo(center + glm::vec2(300, 300));  // far outside: clamped onto the unit circle
    expectAxes(std::sqrt(0.5f), std::sqrt(0.5f), "clamped diagonal");
    EXPECT_NEAR(rectOf(*button).anchoredPosition().x, -100.0f, 1e-4f);  // other widgets untouched
    EXPECT_NEAR(joystick->handle->anchoredPosition().x, 150.0f * std::sqrt(0.5f), 1e-3f);
    release();
    EXPECT_EQ(joystick->horizontal(), 0.0f);
    EXPECT_EQ(joystick->vertical(), 0.0f);
    EXPECT_EQ(joystick->handle->anchoredPosition(), glm::vec2(0.0f));
    EXPECT_FALSE(joystick->owner().has_value());
}

TEST_F(Stick, PressOutsideOrInsideTheDeadZoneReadsZero) {
    press(center + glm::vec2(400, 0));  // beside the stick
    moveTo(center + glm::vec2(20, 0));  // and dragged onto it: still not its pointer
    expectAxes(0, 0, "not pressed on it");
    release();
    joystick->deadZone = 0.2f;
    press(center + glm::vec2(10, 10));
    expectAxes(0, 0, "inside the dead zone");
    moveTo(center + glm::vec2(0, 60));
    expectAxes(0, 0.6f, "out of the dead zone");
    release();
}

TEST_F(Stick, ArrowKeysDriveItWhenNoPointerHoldsIt) {
    world.input().pressKey(engine::Key::Right);
    world.input().pressKey(engine::Key::Up);
    expectAxes(std::sqrt(0.5f), std::sqrt(0.5f), "keys");
    press(center + glm::vec2(-60, 0));
    expectAxes(-0.6f, 0, "the finger wins");
    release();
    world.input().releaseKey(engine::Key::Right);
    world.input().releaseKey(engine::Key::Up);
    expectAxes(0, 0, "keys up");
    joystick->keyboardInput = false;
    world.input().pressKey(engine::Key::Left);
    expectAxes(0, 0, "keyboard off");
}

// One finger steers while another taps a button; a second finger on the stick is ignored.
TEST_F(Stick, TwoFingersJoystickAndTap) {
    touch(7, center, Touch::Phase::Began);
    frame();
    touch(7, center + glm::vec2(100, 0), Touch::Phase::Moved);
    frame();
    expectAxes(1, 0, "finger 7 right");

    const glm::vec2 pb = centerOf(*button);
    touch(9, pb, Touch::Phase::Began);
    frame();
    touch(7, center + glm::vec2(0, 100), Touch::Phase::Moved);
    touch(9, pb, Touch::Phase::Ended);
    frame();
    EXPECT_EQ(clicks, 1);
    expectAxes(0, 1, "finger 7 up while 9 taps");

    // A third finger landing on the stick does not take it over.
    touch(4, center + glm::vec2(-100, 0), Touch::Phase::Began);
    frame();
    touch(4, center + glm::vec2(-100, -50), Touch::Phase::Moved);
    frame();
    expectAxes(0, 1, "finger 4 ignored");
    EXPECT_EQ(joystick->owner(), 7);
    touch(4, center, Touch::Phase::Ended);
    frame();
    expectAxes(0, 1, "finger 4 lifted");

    touch(7, center + glm::vec2(0, 100), Touch::Phase::Ended);
    frame();
    expectAxes(0, 0, "finger 7 lifted");
    // Free again: the next finger takes it.
    touch(5, center + glm::vec2(-50, 0), Touch::Phase::Began);
    frame();
    expectAxes(-0.5f, 0, "finger 5");
}

TEST_F(Stick, HiddenWhileHeldComesBackAtRest) {
    press(center + glm::vec2(80, 0));
    expectAxes(0.8f, 0, "held");
    joystick->gameObject().setActive(false);
    expectAxes(0, 0, "hidden");
    release();  // the release reaches no handler: the stick is hidden
    joystick->gameObject().setActive(true);
    expectAxes(0, 0, "shown again");
    press(center + glm::vec2(-30, 0));
    expectAxes(-0.3f, 0, "taken again");
}

}  // namespace
}  // namespace uitest
