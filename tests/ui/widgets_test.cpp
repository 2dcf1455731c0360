// Slider, toggle, image fill and the event handler list.
#include <cmath>
#include <limits>
#include <vector>

#include "UiFixture.h"

namespace uitest {
namespace {

// With constant pixel size the rectangles' units are screen pixels, so a slider 400 wide can be
// pressed and measured with plain numbers.
class Widgets : public UiTest {
protected:
    Widgets() { canvas->scaleMode = ScaleMode::ConstantPixelSize; }
};

TEST_F(Widgets, SliderNotifiesOnlyRealChanges) {
    GameObject& o = rectObject("Slider", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 40});
    Slider& s = o.addComponent<Slider>();
    std::vector<float> heard;
    s.onValueChanged.addListener([&](float v) { heard.push_back(v); });

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The steps share one slider and run in order, each starting from the value the last one left.
    // The second 0.3 is silent only because the first set it, and NaN must keep the 0.7 set
    // without notice.
    struct Step {
        const char* what;
        float set;
        bool notify;
        float wantValue;
        std::vector<float> wantHeard;
    } steps[] = {
        {"a change", 0.3f, true, 0.3f, {0.3f}},         {"the same value again", 0.3f, true, 0.3f, {}},
        {"above the range", 2.0f, true, 1.0f, {1.0f}},  {"already at the top", 5.0f, true, 1.0f, {}},
        {"below the range", -1.0f, true, 0.0f, {0.0f}}, {"without notify", 0.7f, false, 0.7f, {}},
        {"NaN is ignored", nan, true, 0.7f, {}},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        heard.clear();
        if (st.notify) s.setValue(st.set);
        else s.setValueWithoutNotify(st.set);
        EXPECT_FLOAT_EQ(s.value(), st.wantValue);
        EXPECT_EQ(heard, st.wantHeard);
    }

    // A narrower range clamps the value and says so; whole numbers round.
    heard.clear();
    s.setMaxValue(0.5f);
    EXPECT_EQ(heard, (std::vector<float>{0.5f}));
    s.setMaxValue(10.0f);
    s.setWholeNumbers(true);
    // In the range 0 to 10 with whole numbers, 3.6 rounds to 4, and the normalized value is 4 / 10
    // = 0.4.
    s.setValue(3.6f);
    EXPECT_FLOAT_EQ(s.value(), 4.0f);
    EXPECT_FLOAT_EQ(s.normalizedValue(), 0.4f);
}

TEST_F(Widgets, SliderFillFollowsTheValueAndThePointer) {
    GameObject& o = rectObject("Slider", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 40});
    o.addComponent<Image>();  // the bar's background takes the pointer
    Slider& s = o.addComponent<Slider>();
    // Anchors from (0, 0) to (1, 1) with no extra size stretch the area over the whole slider, and
    // the fill over the area. The slider then only has to move the fill's right anchor: at 0.25 it
    // is 0.25 * 400 = 100 pixels wide.
    GameObject& area = rectObject("Fill Area", &o, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    GameObject& fill = rectObject("Fill", &area, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    fill.addComponent<Image>();
    s.fillRect = &rectOf(fill);
    s.setValue(0.25f);
    EXPECT_EQ(rectOf(fill).anchorMax(), glm::vec2(0.25f, 1.0f));
    EXPECT_NEAR(rectOf(fill).screenRect().width, 100.0f, 1e-3f);

    std::vector<float> heard;
    s.onValueChanged.addListener([&](float v) { heard.push_back(v); });
    const Rect r = rectOf(o).screenRect();
    press({r.x + 0.75f * r.width, r.center().y});
    EXPECT_FLOAT_EQ(s.value(), 0.75f);
    moveTo({r.x + 0.5f * r.width, r.center().y + 200});  // dragging keeps following, even off the bar
    // 50 pixels left of the bar would be a negative share, which clamps to 0. The release
    // afterwards adds no fourth notification.
    moveTo({r.x - 50, r.center().y});
    release();
    EXPECT_EQ(heard, (std::vector<float>{0.75f, 0.5f, 0.0f}));

    // A tap at the centre would set 0.5 if the slider still took input, so a value that stays 0
    // shows that it was ignored.
    s.interactable = false;
    tap(r.center());
    EXPECT_FLOAT_EQ(s.value(), 0.0f);
}

TEST_F(Widgets, ToggleFlipsOnClickAndNotifiesChanges) {
    Image& box = image("Toggle", {0, 0}, {60, 60});
    Toggle& t = box.gameObject().addComponent<Toggle>();
    Image& check = image("Checkmark", {0, 0}, {40, 40}, &box.gameObject());
    t.graphic = &check;
    // Puts the toggle in a known off state before the listener exists, so that the first tap turns
    // it on and heard starts empty.
    t.setIsOnWithoutNotify(false);
    std::vector<bool> heard;
    t.onValueChanged.addListener([&](bool on) { heard.push_back(on); });

    const glm::vec2 p = centerOf(box.gameObject());
    tap(p);
    EXPECT_TRUE(t.isOn());
    EXPECT_TRUE(check.enabled());
    tap(p);
    EXPECT_FALSE(t.isOn());
    EXPECT_FALSE(check.enabled());
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));

    heard.clear();
    // Two silent paths: setting the value it already has, and a real change made without notice.
    // The toggle ends up on, so the blocked taps below would show as a flip to off.
    t.setIsOn(false);  // no change
    t.setIsOnWithoutNotify(true);
    EXPECT_TRUE(t.isOn());
    EXPECT_TRUE(heard.empty());
    t.interactable = false;
    tap(p);
    EXPECT_TRUE(t.isOn());
    // A canvas group that is not interactable blocks it as well.
    t.interactable = true;
    box.gameObject().addComponent<CanvasGroup>().interactable = false;
    tap(p);
    EXPECT_TRUE(t.isOn());
}

// Infinity clamps to 1 like any large number. NaN compares false with both bounds, so a plain
// clamp would let it through; it has to become 0.
TEST_F(Widgets, FillAmountStaysWithinZeroAndOne) {
    Image& bar = image("Bar", {0, 0}, {100, 10});
    struct Case {
        float in, want;
    } cases[] = {{0.5f, 0.5f},
                 {1.4f, 1.0f},
                 {-0.2f, 0.0f},
                 {std::numeric_limits<float>::infinity(), 1.0f},
                 {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const Case& c : cases) {
        bar.setFillAmount(c.in);
        EXPECT_FLOAT_EQ(bar.fillAmount(), c.want) << c.in;
    }
}

TEST(UiEvent, HandlersRunInOrderAndChangesWaitForTheNextInvoke) {
    Event<int> e;
    std::vector<int> got;
    // Captured by reference, because the first handler is made before the second one's id is
    // known. The real id is in place by the time invoke runs.
    Event<int>::Id second = 0;
    e.addListener([&](int v) {
        got.push_back(v);
        e.addListener([&](int w) { got.push_back(100 + w); });
        e.removeListener(second);
    });
    second = e.addListener([&](int v) { got.push_back(10 + v); });
    e.invoke(1);
    // The first handler removes the second while the event is running, yet the second still adds
    // 10 + 1 = 11. The handler added in the same call stays silent, or 101 would appear.
    EXPECT_EQ(got, (std::vector<int>{1, 11}));
    got.clear();
    e.removeAllListeners();
    e.invoke(2);
    EXPECT_TRUE(got.empty());
}

}  // namespace
}  // namespace uitest
