// The battle HUD's hit-point bar beside the level: its numbers and fill
// follow the hero record every frame, whoever changed it, and below a
// quarter of the maximum the bar pulses and the screen's edge glows red.
#include "HeroFixture.h"
#include "hero/HeroHpBar.h"

namespace herotest {
namespace {

class HpBar : public HeroFixture {
protected:
    engine::ui::Text& numbers() { return *canvasChild("PlayerInfo/HpBar/HpText").getComponent<engine::ui::Text>(); }
    engine::ui::Image& fill() { return *canvasChild("PlayerInfo/HpBar/HpFill").getComponent<engine::ui::Image>(); }
    engine::ui::Image& edge() { return *canvasChild("Game森林/LowHpEdge").getComponent<engine::ui::Image>(); }
    game::HeroHpBar& bar() { return *canvasChild("PlayerInfo/HpBar").getComponent<game::HeroHpBar>(); }
};

TEST_F(HpBar, ShowsTheRecordEveryFrameAndWarnsBelowAQuarter) {
    struct Case {
        int current, maximum;
        const char* text;
        float fill;
        bool low;
    };
    const Case cases[] = {
        {100, 100, "100/100", 1.0f, false},
        {25, 100, "25/100", 0.25f, false},  // a quarter is not below a quarter
        {24, 100, "24/100", 0.24f, true},
        {1, 3, "1/3", 1.0f / 3.0f, false},
        {0, 100, "0/100", 0.0f, true},
        {140, 100, "140/100", 1.0f, false},  // a potion heals past the maximum: a full bar
        {5, 0, "5/0", 0.0f, false},          // a save's odd maximum: no division, no warning
        {2147483647, 2147483647, "2147483647/2147483647", 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Straight into the record, as a blow or a potion does: the bar finds it on its own.
        record().SetMaxHp(c.maximum);
        record().SetCurrentHp(c.current);
        steps(1);
        EXPECT_EQ(numbers().text, c.text);
        EXPECT_NEAR(fill().fillAmount(), c.fill, 1e-6f);
        EXPECT_EQ(game::HeroHpBar::IsLow(c.current, c.maximum), c.low);
        EXPECT_EQ(edge().color.w > 0.0f, c.low) << "the screen edge glows only when low";
    }
    EXPECT_EQ(numbers().fontSize < 26, true) << "a number too long for the bar is drawn smaller";
}

TEST_F(HpBar, PulsesWhileLowAndSettlesWhenHealed) {
    record().SetMaxHp(200);
    record().SetCurrentHp(30);
    std::vector<float> edgeAlpha, fillRed;
    for (int i = 0; i < 60; ++i) {
        steps(1);
        edgeAlpha.push_back(edge().color.w);
        fillRed.push_back(fill().color.y);
    }
    const auto [lo, hi] = std::minmax_element(edgeAlpha.begin(), edgeAlpha.end());
    EXPECT_GT(*hi - *lo, 0.3f) << "the edge glow swells and fades within a second";
    const auto [gLo, gHi] = std::minmax_element(fillRed.begin(), fillRed.end());
    EXPECT_GT(*gHi - *gLo, 0.3f) << "the bar's colour pulses";

    record().SetCurrentHp(200);
    steps(1);
    EXPECT_EQ(edge().color.w, 0.0f);
    EXPECT_EQ(fill().color, bar().fillColor);
}

TEST_F(HpBar, LetsTapsThroughToTheLevelPanelAndSitsBesideTheLevel) {
    // The bar takes no tap of its own: the level panel under it already did,
    // so the HUD covers no more of the field than before.
    for (const char* part :
         {"PlayerInfo/HpBar", "PlayerInfo/HpBar/HpFill", "PlayerInfo/HpBar/HpText", "Game森林/LowHpEdge"})
        for (auto* g : canvasChild(part).getComponents<engine::ui::Graphic>()) EXPECT_FALSE(g->raycastTarget) << part;
    const engine::ui::Rect level = engine::ui::rectOf(canvasChild("PlayerInfo/TextLevel")).screenRect();
    const engine::ui::Rect hp = engine::ui::rectOf(canvasChild("PlayerInfo/HpBar")).screenRect();
    const engine::ui::Rect panel = engine::ui::rectOf(canvasChild("PlayerInfo")).screenRect();
    EXPECT_GE(hp.x, level.x + level.width - 1.0f) << "to the right of the level";
    EXPECT_NEAR(hp.center().y, level.center().y, 1.0f) << "on the level's line";
    EXPECT_LE(hp.x + hp.width, panel.x + panel.width);
    EXPECT_GE(hp.y, panel.y);
}

}  // namespace
}  // namespace herotest
