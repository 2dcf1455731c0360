// Combat feedback and the hero's displays: floating text, health bars, the
// level HUD and the attribute panel.
#include "HeroFixture.h"
#include "hero/EquipAttribute.h"
#include "hero/PlayerInfo.h"
#include "hero/飘字.h"

namespace herotest {
namespace {

using Feedback = HeroFixture;

TEST_F(Feedback, FloatingTextColoursAndTruncates) {
    struct Case {
        float damage;
        const char* type;
        const char* text;
        glm::vec4 color;
    };
    const glm::vec4 red(1, 0, 0, 1), green(0, 1, 0, 1);
    // Damage is cut, not rounded: 7.9 gives "-7" and 0.4 gives "-0". The minus sign stands in
    // front of healing too; only the colour tells it from damage.
    const Case cases[] = {
        {7.9f, "伤害", "-7", red},
        {8.0f, "伤害", "-8", red},
        {8.0f, "治疗", "-8", green},
        {0.4f, "", "-0", green},
    };
    auto prefab = game::heroContentTemplate(*world, game::kDamageTextTemplate);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        GameObject& o = world->instantiate(*prefab, vec3(0, 2, 0), glm::quat(1, 0, 0, 0));
        auto* text = o.getComponent<game::飘字>();
        ASSERT_NE(text, nullptr);
        // No frame runs between instantiate and SetDamage, so damageText must already be bound to
        // the Text on child 0 by now.
        ASSERT_EQ(text->damageText.get(), o.transform().child(0)->gameObject().getComponent<engine::ui::Text>());
        text->SetDamage(c.damage, c.type);
        EXPECT_EQ(text->damageText->text, c.text);
        EXPECT_EQ(text->damageText->color, c.color);
    }
}

TEST_F(Feedback, FloatingTextFacesAwayFromTheCameraForwardDriftsUpAndLivesHalfASecond) {
    auto prefab = game::heroContentTemplate(*world, game::kDamageTextTemplate);
    GameObject& o = world->instantiate(*prefab, vec3(1, 2, 3), glm::quat(1, 0, 0, 0));
    // One frame lets the text turn to the camera; the start position is read after it, so the
    // drift is measured with the rotation settled.
    steps(1);
    const vec3 camForward = engine::Camera::main(*world)->transform().forward();
    // Both vectors have length 1, so a dot product of 1 means they point the same way.
    EXPECT_NEAR(glm::dot(o.transform().forward(), -camForward), 1.0f, 1e-5f);
    const vec3 start = o.transform().position();
    steps(6);
    const vec3 moved = o.transform().position() - start;
    // Its own up, as a vector in its own axes, twice a second.
    const glm::quat r = o.transform().rotation();
    // The rotation is applied twice on purpose: r * up is the text's up in world axes, and moving
    // by that vector in local axes rotates it again. Six frames at 2 units a second give the
    // length, 12 * kDt.
    const vec3 expected = r * (r * vec3(0, 1, 0)) * (6 * kDt * 2.0f);
    EXPECT_NEAR(glm::distance(moved, expected), 0.0f, 1e-4f);
    EXPECT_GT(glm::dot(moved, engine::Camera::main(*world)->transform().up()), 0.0f) << "drifts towards screen-up";
    // The handle turns false once the object is destroyed, so the lifetime can be tested without
    // touching a dead object through o.
    const engine::Ref<GameObject> handle(o);
    // Seven frames have already passed, so this run ends shortly before the half second and the
    // next one goes beyond it.
    run(0.35f);
    EXPECT_TRUE(handle) << "at 0.45 s";
    run(0.1f);
    EXPECT_FALSE(handle) << "gone 0.5 s after its first frame";
}

TEST_F(Feedback, HealthBarFillAndFacing) {
    game::HealthBar& bar = *hero->healthBar;
    EXPECT_EQ(bar.gameObject().name(), "Canvas_HealthBar");
    EXPECT_EQ(bar.barImage.get(), bar.transform().child(1)->gameObject().getComponent<engine::ui::Image>())
        << "the fill is child 1";
    EXPECT_FLOAT_EQ(bar.barImage->fillAmount(), 1.0f) << "the hero's first frame shows its health";
    // Each row holds current, maximum and expected fill. 140 of 100 is held at 1; with a maximum
    // of 0 the bar is full for a positive current value and empty for 0.
    const float cases[][3] = {{25, 50, 0.5f}, {140, 100, 1.0f}, {0, 50, 0.0f}, {10, 0, 1.0f}, {0, 0, 0.0f}};
    for (const auto& c : cases) {
        bar.UpdateHealthBar(c[0], c[1]);
        EXPECT_FLOAT_EQ(bar.barImage->fillAmount(), c[2]) << c[0] << " / " << c[1];
    }
    heroObject().transform().setEulerAngles({0, 70, 0});  // the hero turns; the bar does not
    steps(1);
    const vec3 camForward = engine::Camera::main(*world)->transform().forward();
    EXPECT_NEAR(glm::dot(bar.transform().forward(), -camForward), 1.0f, 1e-5f);
    // The visible fill reads the camera's way round: its right is the camera's right.
    const vec3 fillRight = bar.transform().child(1)->right();
    // The bar faces against the camera, which reverses its right side while up stays up. The fill
    // child must undo that, or the bar would drain from the wrong end.
    EXPECT_NEAR(glm::dot(fillRight, engine::Camera::main(*world)->transform().right()), 1.0f, 1e-4f);
}

TEST_F(Feedback, LevelHudRegistersOnItsFirstFrameAndShowsLevelAndExperience) {
    ASSERT_TRUE(gm().playerInfo) << "registered once the HUD was shown";
    record().SetLevel(12);
    record().SetCurrentExp(30);
    record().SetUpgradeNeedExp(120);
    // RefreshUI must write the text and the fill inside the call, as no frame follows: 30 of 120
    // experience gives 0.25.
    gm().playerInfo->RefreshUI();
    EXPECT_EQ(gm().playerInfo->textLevel->text, "Level:12");
    EXPECT_FLOAT_EQ(gm().playerInfo->expBar->fillAmount(), 0.25f);
}

TEST_F(Feedback, AttributePanelShowsTheNineFigures) {
    EXPECT_FALSE(gm().equipAttribute) << "not before its first frame";
    // Base and maximum hit points, and base and current attack, are given different values so that
    // two swapped fields would show.
    record().SetBaseHp(50);
    record().SetMaxHp(75);
    record().SetCurrentAttack(15);
    record().SetCriticalChance(12);
    canvasChild("BottomButtons").setActive(true);
    // An object is active only if its parents are too, so both levels are switched on before the
    // frame in which the panel registers itself.
    canvasChild("BottomButtons/背包Panel").setActive(true);
    steps(1);
    ASSERT_TRUE(gm().equipAttribute);
    const game::EquipAttribute& panel = *gm().equipAttribute;
    const std::pair<const engine::Ref<engine::ui::Text>*, const char*> expected[] = {
        {&panel.textHpBase, "50"}, {&panel.textAtBase, "10"},    {&panel.textDfBase, "6"},
        {&panel.textHpMax, "75"},  {&panel.textAtCurrent, "15"}, {&panel.textDfCurrent, "6"},
        {&panel.text暴击, "12"},   {&panel.text攻速, "0.8"},     {&panel.text攻击范围, "2.0"},
    };
    for (const auto& [text, value] : expected) EXPECT_EQ((*text)->text, value);
}

}  // namespace
}  // namespace herotest
