// The settings panel's additions and the touch settings they keep: the
// volume numbers (also when the pause panel moves the volumes), 恢复默认音量
// doing what the D key does, the touch settings kept in the preferences, and
// in battle the joystick's size, opacity, left-handed corners and the
// floating joystick under a finger.
#include <gtest/gtest.h>

#include <string>

#include "audio/AudioManager.h"
#include "content/Content.h"
#include "content/HomeCanvas.h"
#include "engine/Prefs.h"
#include "engine/ui/UI.h"
#include "flow/BattleFixture.h"
#include "flow/FlowFixture.h"
#include "input/TouchSettings.h"

namespace {

using engine::GameObject;
using engine::Touch;
using game::TouchSettings;
using namespace engine::ui;

// Ends with a slash so that shown() and slider() can append a child's name directly.
const std::string kSettings = "Canvas/BottomButtons/设置Panel/";

class SettingsPanelTest : public flowtest::HomeFixture {
protected:
    // The base set-up has to come first, because world is used right after it. The screen size is
    // set before the tab is clicked, and the step after each change lets a frame run before
    // anything is looked up or measured.
    void SetUp() override {
        HomeFixture::SetUp();
        world->input().screenSize = {1200.0f, 540.0f};
        steps(1);
        click("Canvas/BottomButtons/TabBar/Tab设置");
        steps(1);
    }
    glm::vec2 centre(const std::string& path) { return rectOf(object(path)).screenRect().center(); }
    // A tap of the mouse pointer at the centre of an object, which must be the one hit there.
    void tapOn(const std::string& path) {
        const glm::vec2 at = centre(path);
        GameObject* hit = world->service<EventSystem>().objectAt(at);
        // A hit on a child counts too, since a label or graphic inside the control can be the
        // topmost object. A failed ASSERT in a helper leaves only the helper: the calling test
        // goes on without the tap, so later expectations fail as well.
        ASSERT_TRUE(hit && (hit == &object(path) || hit->transform().isChildOf(object(path).transform())))
            << path << " is covered";
        // Press and release get a frame each, so the event system sees both states of the pointer.
        world->input().press(at);
        steps(1);
        world->input().release();
        steps(1);
    }
    std::string shown(const std::string& path) { return component<Text>(kSettings + path).text; }
    Slider& slider(const std::string& name) { return component<Slider>(kSettings + "Slider" + name); }
};

// The numbers are whole percentages without a sign: 0.234 shows as 23 and 1.0 as 100. The slider's
// name doubles as the preference key, which is why 战斗音效 finds the slider, the number and the
// stored value.
TEST_F(SettingsPanelTest, VolumeNumbersFollowTheSlidersAndThePausePanel) {
    EXPECT_EQ(shown("Value背景音乐"), "50");
    slider("背景音乐").setValue(0.234f);
    slider("界面音效").setValue(1.0f);
    steps(1);
    EXPECT_EQ(shown("Value背景音乐"), "23");
    EXPECT_EQ(shown("Value界面音效"), "100");
    // The pause panel's slider moves the same volume, preference and number.
    component<Slider>("Canvas/PausePanel/Box/Slider战斗音效").setValue(0.7f);
    steps(1);
    EXPECT_FLOAT_EQ(slider("战斗音效").value(), 0.7f);
    EXPECT_FLOAT_EQ(world->prefs().getFloat("战斗音效"), 0.7f);
    EXPECT_EQ(shown("Value战斗音效"), "70");
}

TEST_F(SettingsPanelTest, RestoreDefaultsIsTheDKeyForPhones) {
    slider("背景音乐").setValue(0.2f);
    slider("战斗音效").setValue(0.9f);
    slider("摇杆大小").setValue(1.0f);
    component<Toggle>(kSettings + "Toggle左手模式").setIsOn(true);
    // Each of the four controls writes its own key, so the button has both volumes and touch
    // settings to delete.
    ASSERT_EQ(world->prefs().size(), 4u);

    tapOn(kSettings + "Button恢复默认音量");
    EXPECT_EQ(world->prefs().size(), 0u);
    // A second Prefs opened on the same path reads what has reached the file. Asking
    // world->prefs() alone would only show that the values in memory are gone.
    engine::Prefs stored;
    stored.open(world->prefs().path());
    EXPECT_EQ(stored.size(), 0u) << "written at once, as the D key writes";
    EXPECT_TRUE(world->log().contains("GameManager_删除成功"));
    // The panel shows what the next start would restore, and the sounds play at it now.
    steps(1);
    for (const char* v : {"背景音乐", "战斗音效", "界面音效"}) {
        EXPECT_FLOAT_EQ(slider(v).value(), 0.5f) << v;
        EXPECT_EQ(shown(std::string("Value") + v), "50") << v;
    }
    // The music was moved to 0.2 above, so 0.5 here shows that the playing source was reset along
    // with the slider.
    EXPECT_FLOAT_EQ(game::AudioManager::Instance->audioBg->volume(), 0.5f);
    EXPECT_FLOAT_EQ(slider("摇杆大小").value(), TouchSettings::kDefaultSize);
    EXPECT_FALSE(component<Toggle>(kSettings + "Toggle左手模式").isOn());
    EXPECT_EQ(shown("Value摇杆大小"), "100%");
}

// Goes through real taps rather than setIsOn or setValue, so it also covers hit testing and the
// write to the file. The texts come first, while the preferences are still empty, to pin down the
// defaults.
TEST_F(SettingsPanelTest, TouchSettingsAreKeptInThePreferencesByTaps) {
    EXPECT_EQ(shown("Value摇杆大小"), "100%");
    EXPECT_EQ(shown("Value摇杆透明度"), "75%");
    EXPECT_EQ(world->prefs().size(), 0u) << "nothing is written until the player changes something";

    tapOn(kSettings + "Toggle左手模式");
    tapOn(kSettings + "Toggle浮动摇杆");
    // A tap at the slider's right end: the largest stick.
    const Rect r = rectOf(object(kSettings + "Slider摇杆大小")).screenRect();
    // One pixel inside the right edge, so that the point surely lies on the slider. The value
    // therefore lands just under 1, which is why the size is compared with 0.95 below while the
    // rounded text already reads 140%.
    world->input().press({r.x + r.width - 1.0f, r.center().y});
    steps(1);
    world->input().release();
    steps(1);

    engine::Prefs stored;
    stored.open(world->prefs().path());
    const TouchSettings s = TouchSettings::read(stored);
    EXPECT_TRUE(s.leftHanded);
    EXPECT_TRUE(s.floating);
    EXPECT_GT(s.size, 0.95f);
    EXPECT_EQ(shown("Value摇杆大小"), "140%");
    // The second tap flips the toggle back. The file has to be opened again, because stored still
    // holds what it read before this tap.
    tapOn(kSettings + "Toggle左手模式");
    stored.open(world->prefs().path());
    EXPECT_FALSE(TouchSettings::read(stored).leftHanded);
}

// These Prefs are never opened on a file, so the first read finds no keys at all and must fall
// back to the defaults.
TEST(TouchSettingsRead, OutOfRangeOrMissingValuesReadAsTheirDefaults) {
    engine::Prefs prefs;
    TouchSettings s = TouchSettings::read(prefs);
    EXPECT_FLOAT_EQ(s.size, TouchSettings::kDefaultSize);
    EXPECT_FLOAT_EQ(s.opacity, TouchSettings::kDefaultOpacity);
    EXPECT_FALSE(s.leftHanded || s.floating);
    EXPECT_FLOAT_EQ(s.sizeFactor(), 1.0f) << "the default is the authored size";

    // Finite numbers outside 0 to 1 are clamped to the nearer end, not replaced by the default: 7
    // reads as 1 and -3 as 0. NaN has no nearer end, and the flag reads as off.
    prefs.setFloat(TouchSettings::kSizeKey, 7.0f);
    prefs.setFloat(TouchSettings::kOpacityKey, -3.0f);
    prefs.setFloat(TouchSettings::kFloatingKey, std::numeric_limits<float>::quiet_NaN());
    s = TouchSettings::read(prefs);
    EXPECT_FLOAT_EQ(s.size, 1.0f);
    EXPECT_FLOAT_EQ(s.opacity, 0.0f);
    EXPECT_FLOAT_EQ(s.ringAlpha(), 0.2f) << "never quite invisible";
    EXPECT_FALSE(s.floating);
}

// ---- in battle
class TouchHud : public flowtest::BattleFixture {
protected:
    Joystick& stick() { return component<Joystick>(game::kJoystickPath); }
    Rect stickRect() { return rectOf(stick().gameObject()).screenRect(); }
    // Writes the preference directly, without the settings panel. One step is enough for the
    // running battle to pick it up, so the HUD must follow the preferences while it plays.
    void set(const char* key, float v) {
        world->prefs().setFloat(key, v);
        steps(1);
    }
    // Keeps one entry per finger id. A known finger is changed in place, so Began, Moved and Ended
    // form one touch; an unknown one is appended. The return right after the step also keeps the
    // loop from walking on over a list that the frame may have changed.
    void finger(int id, glm::vec2 at, Touch::Phase phase) {
        auto& ts = world->input().touches;
        for (Touch& t : ts)
            if (t.id == id) {
                t.position = at;
                t.phase = phase;
                steps(1);
                return;
            }
        ts.push_back(Touch{id, at, phase});
        steps(1);
    }
};

TEST_F(TouchHud, SizeAndOpacityApplyAtOnce) {
    // Measured before any preference is set, so the later sizes are compared with the authored
    // layout rather than with fixed pixel numbers.
    const Rect authored = stickRect();
    const float ring = stick().gameObject().getComponent<Image>()->color.w;
    EXPECT_FLOAT_EQ(ring, 0.75f) << "the defaults keep the authored look";
    set(TouchSettings::kSizeKey, 1.0f);
    set(TouchSettings::kOpacityKey, 0.0f);
    // Size 1 is the largest stick, 1.4 times the authored one, matching the panel's 140%.
    EXPECT_NEAR(stickRect().width, authored.width * 1.4f, 0.5f);
    // The corner gap stays: the stick grows away from the corner.
    EXPECT_NEAR(stickRect().x, authored.x, 0.5f);
    EXPECT_NEAR(stickRect().y, authored.y, 0.5f);
    EXPECT_FLOAT_EQ(stick().gameObject().getComponent<Image>()->color.w, 0.2f);
}

struct FloatCase {
    const char* what;
    bool leftHanded;
    float x;       // where the finger lands, as a fraction of the screen's width
    bool catches;  // the stick comes to the finger
};
// Each hand gets one landing point on the stick's half and one on the other, so both the catch and
// the refusal are checked on either side of the middle.
const FloatCase kFloats[] = {
    {"right-handed: a thumb on the left half", false, 0.30f, true},
    {"right-handed: the right half is the field's", false, 0.70f, false},
    {"left-handed: a thumb on the right half", true, 0.62f, true},
    {"left-handed: the left half is the field's", true, 0.30f, false},
};

TEST_F(TouchHud, TheFloatingStickCentresUnderTheThumbOnItsHalf) {
    set(TouchSettings::kFloatingKey, 1.0f);
    const glm::vec2 screen = world->input().screenSize;
    for (const FloatCase& c : kFloats) {
        SCOPED_TRACE(c.what);
        set(TouchSettings::kLeftHandedKey, c.leftHanded ? 1.0f : 0.0f);
        // Measured anew for each case, because the left-handed setting moves the stick to the
        // other corner.
        const Rect home = stickRect();
        const glm::vec2 at{screen.x * c.x, screen.y * 0.55f};
        finger(1, at, Touch::Phase::Began);
        // The finger slides 60 pixels to the right at the same height. The ring must stay centred
        // where the finger landed, not follow it, so the slide gives a clear horizontal value and
        // a vertical one of exactly 0.
        finger(1, at + glm::vec2(60.0f, 0.0f), Touch::Phase::Moved);
        if (c.catches) {
            EXPECT_NEAR(glm::distance(stickRect().center(), at), 0.0f, 1.0f);
            EXPECT_GT(stick().horizontal(), 0.3f);
            EXPECT_FLOAT_EQ(stick().vertical(), 0.0f);
        } else {
            EXPECT_FLOAT_EQ(stick().horizontal(), 0.0f);
            EXPECT_NEAR(stickRect().center().x, home.center().x, 0.5f);
        }
        // Lifting the finger must zero the stick and send it home. It also clears the way for the
        // next case, which uses finger 1 again.
        finger(1, at + glm::vec2(60.0f, 0.0f), Touch::Phase::Ended);
        steps(1);
        EXPECT_FLOAT_EQ(stick().horizontal(), 0.0f);
        EXPECT_NEAR(glm::distance(stickRect().center(), home.center()), 0.0f, 0.5f) << "back to its corner";
    }
}

// A null hit means that no UI object covers the point. Turning the floating stick on puts a touch
// zone over the field, so the same point then hits something.
TEST_F(TouchHud, WithoutTheFloatingStickTheFieldKeepsItsTaps) {
    const glm::vec2 at{world->input().screenSize.x * 0.3f, world->input().screenSize.y * 0.55f};
    EXPECT_EQ(world->service<EventSystem>().objectAt(at), nullptr) << "a tap there reaches the world";
    set(TouchSettings::kFloatingKey, 1.0f);
    EXPECT_NE(world->service<EventSystem>().objectAt(at), nullptr);
    // The potion bar and the pause button still take their own taps over the zone.
    for (const char* path : {"Canvas/PlayerInfo/ButtonPause", "Canvas/ActionPanel/ActionGrid/Slot0"}) {
        GameObject& o = object(path);
        // The zone must lie beneath these controls: if it were on top, the hit would be the zone
        // and neither the control nor a child of it.
        GameObject* hit = world->service<EventSystem>().objectAt(rectOf(o).screenRect().center());
        EXPECT_TRUE(hit && (hit == &o || hit->transform().isChildOf(o.transform()))) << path;
    }
}

}  // namespace
