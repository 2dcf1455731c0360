// The battle HUD's minimap, the boss arrow and the see-through HUD over a
// drop, and the results card at home, drawn by the real renderer in a real
// window at the phones' 20:9 (1200 x 540) and 2:1 (1080 x 540), checked where
// the layout puts them: the hero's, the enemies' and a drop's marks in their
// colours at their places on the map, the field's edge, the goal line, the
// arrow at the screen's edge on the boss level pointing the boss's way, and
// the card over the home screen's title after the return, clear of the shop.
// FOREST_SHOT_DIR keeps the PNGs there for a look. Needs a display (ctest
// runs under xvfb-run).
#ifdef FOREST_HAS_WINDOW
#include <gtest/gtest.h>

#include <string>

#include "PhoneShotFixture.h"
#include "content/HomeCanvas.h"
#include "content/LootContent.h"
#include "content/LootLook.h"
#include "enemies/EnemyController.h"
#include "enemies/ItemWorld.h"
#include "engine/Camera.h"
#include "flow/Minimap.h"

namespace rendertest {
namespace {

bool enemyRed(glm::ivec3 c) { return c.x > 150 && c.x > c.y + 80 && c.x > c.z + 80; }
bool cyan(glm::ivec3 c) { return c.z > 170 && c.y > 140 && c.x < c.z - 60; }
bool golden(glm::ivec3 c) { return c.x > 180 && c.y > 130 && c.z < 120; }
bool purple(glm::ivec3 c) { return c.z > 150 && c.x > 110 && c.y < c.x - 40 && c.y < c.z - 60; }

class BattleHudShot : public PhoneShot {
protected:
    game::Minimap& map() { return *world->findAny("Canvas/RawImage")->getComponent<game::Minimap>(); }
    // Where a world point's mark lies on the screen.
    glm::vec2 markOnScreen(glm::vec3 at) {
        const engine::ui::Rect field = rect("Canvas/RawImage/Field");
        const glm::vec2 size = engine::ui::rectOf(*world->findAny("Canvas/RawImage/Field")).size();
        return field.min() + map().mapPoint(at) / size * field.size();
    }
    // How many pixels within `radius` of p pass the test.
    template <class F>
    int countNear(const Shot& s, glm::vec2 p, int radius, F test) {
        int n = 0;
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) n += test(s.at(p + glm::vec2(dx, dy))) ? 1 : 0;
        return n;
    }
};

TEST_P(BattleHudShot, TheMapsMarksTheGoalLineAndTheSeeThroughHud) {
    enter("1");
    engine::GameObject& hero = *world->findWithTag("Player");
    // A row of drops south of the hero, clear of the enemies: bottles of grades
    // 1 to 4 and a boss's chest (grade 5, a gold star on the map) in the middle.
    const glm::vec3 chestAt = hero.transform().position() + glm::vec3(0.0f, 0.0f, -10.0f);
    engine::GameObject& chest = world->instantiate(*game::chestTemplate(*world), chestAt, glm::quat(1, 0, 0, 0));
    chest.getComponent<game::ItemWorld>()->SetData(0);
    const float rowX[] = {0.0f, -24.0f, -12.0f, 12.0f, 24.0f};  // by grade; 0 is the chest's
    for (int g = 1; g <= 4; ++g)
        world
            ->instantiate(*game::bottleTemplate(*world), chestAt + glm::vec3(rowX[g], 0.0f, 0.0f),
                          glm::quat(1, 0, 0, 0))
            .getComponent<game::ItemWorld>()
            ->SetData(g);
    steps(2);
    const Shot s = draw("minimap");
    for (int g = 1; g <= 4; ++g) {
        const glm::vec3 want = glm::vec3(game::gradeColour(g)) * 255.0f;
        const int near = countNear(s, markOnScreen(chestAt + glm::vec3(rowX[g], 0.0f, 0.0f)), 1, [&](glm::ivec3 c) {
            return glm::all(glm::lessThan(glm::abs(glm::vec3(c) - want), glm::vec3(40.0f)));
        });
        EXPECT_GT(near, 2) << "grade " << g << "'s mark "
                           << show(s.at(markOnScreen(chestAt + glm::vec3(rowX[g], 0, 0))));
    }

    EXPECT_GT(countNear(s, markOnScreen(hero.transform().position()), 1, cyan), 3)
        << "the hero's mark " << show(s.at(markOnScreen(hero.transform().position())));
    EXPECT_GT(countNear(s, markOnScreen(chestAt), 1, golden), 3)
        << "the drop's mark " << show(s.at(markOnScreen(chestAt)));
    int red = 0, enemies = 0;
    for (engine::GameObject* e : world->findAllWithTag("Enemy")) {
        ++enemies;
        red += countNear(s, markOnScreen(e->transform().position()), 0, enemyRed);
    }
    ASSERT_GT(enemies, 30);
    EXPECT_GT(red * 10, enemies * 8) << red << " of " << enemies << " enemy marks red";
    // Between the marks, the floor's dark green; round it, the light edge.
    const engine::ui::Rect field = rect("Canvas/RawImage/Field");
    const glm::ivec3 edge = s.at({field.x + field.width * 0.5f, field.y + 0.5f});
    EXPECT_GT(edge.x + edge.y + edge.z, 450) << "the field's edge " << show(edge);
    // The goal line's gold strokes.
    const engine::ui::Rect goal = rect("Canvas/RawImage/Goal");
    int gold = 0;
    for (float fx = 0.2f; fx < 0.8f; fx += 0.01f)
        gold += golden(s.at({goal.x + goal.width * fx, goal.center().y})) ? 1 : 0;
    EXPECT_GT(gold, 4) << "the goal line";

    // A drop right under the return button: the button turns see-through, the chest shows through it.
    const engine::ui::Rect back = rect(game::kReturnButtonPath);
    const glm::vec2 backAt{back.x + back.width * 0.12f, back.y + back.height * 0.7f};
    const engine::Ray ray = engine::Camera::main(*world)->screenPointToRay(back.center(), world->input().screenSize);
    chest.transform().setPosition(ray.origin + ray.direction * (-ray.origin.y / ray.direction.y));
    steps(2);
    const Shot through = draw("see_through");
    EXPECT_LT(through.at(backAt).x - through.at(backAt).z, s.at(backAt).x - s.at(backAt).z - 30)
        << "return button " << show(s.at(backAt)) << " -> " << show(through.at(backAt));

    // Three kills and the chest picked up, then home again: the results card
    // over the title, its caption and the grade-5 pick-up in gold.
    int killed = 0;
    for (engine::GameObject* e : world->findAllWithTag("Enemy"))
        if (killed < 3) {
            e->getComponent<game::EnemyController>()->Record()->SetCurrentHp(0);
            ++killed;
        }
    chest.transform().setPosition(hero.transform().position());
    steps(3);
    world->input().press(back.center());
    steps(1);
    world->input().release();
    steps(3);
    ASSERT_EQ(world->activeScene(), game::kHomeScene);
    const Shot home = draw("results");
    const engine::ui::Rect title = rect("Canvas/ResultsPanel/Title");
    gold = 0;
    for (float fx = 0.1f; fx < 0.9f; fx += 0.01f)
        for (float fy = 0.3f; fy < 0.7f; fy += 0.1f)
            gold += golden(home.at({title.x + title.width * fx, title.y + title.height * fy})) ? 1 : 0;
    EXPECT_GT(gold, 6) << "the card's caption";
    const engine::ui::Rect picked = rect("Canvas/ResultsPanel/Pickups5");
    gold = 0;
    for (float fx = 0.05f; fx < 0.6f; fx += 0.01f)
        gold += golden(home.at({picked.x + picked.width * fx, picked.center().y})) ? 1 : 0;
    EXPECT_GT(gold, 4) << "the grade-5 pick-up's stars";
    EXPECT_EQ(world->findAny("Canvas/ResultsPanel/Kills")->getComponent<engine::ui::Text>()->text, "击败 3");
    const engine::ui::Rect card = rect("Canvas/ResultsPanel");
    const engine::ui::Rect shop = rect("Canvas/BottomButtons/ShopPanel");
    EXPECT_TRUE(card.y >= shop.y + shop.height * 0.85f || card.x + card.width <= shop.x) << "clear of the shop's rows";
}

TEST_P(BattleHudShot, TheBossLevelsArrowPointsAtTheBossOffScreen) {
    enter("100");
    const Shot s = draw("boss_arrow");
    ASSERT_TRUE(map().shown().arrow);
    EXPECT_EQ(map().shown().bosses, 1);
    const engine::ui::Rect arrow = rect("Canvas/Game森林/BossArrow");
    // The boss is north of the hero: the arrow stands at the top edge, pointing up.
    EXPECT_GT(arrow.center().y, float(s.h) * 0.75f);
    EXPECT_NEAR(arrow.center().x, float(s.w) * 0.5f, float(s.w) * 0.1f);
    EXPECT_GT(countNear(s, arrow.center(), 3, purple), 8) << "the arrow " << show(s.at(arrow.center()));
    EXPECT_GT(countNear(s, {arrow.center().x, arrow.y + arrow.height * 0.72f}, 2, purple), 0) << "its tip at the top";
    EXPECT_EQ(countNear(s, {arrow.x + arrow.width * 0.1f, arrow.y + arrow.height * 0.9f}, 1, purple), 0)
        << "beside the tip, nothing";
    // On the map: the boss's crowned mark in its colour.
    engine::GameObject* boss = world->findWithTag("Enemy");
    ASSERT_NE(boss, nullptr);
    EXPECT_GT(countNear(s, markOnScreen(boss->transform().position()), 2, purple), 3);

    // The hero far west of the boss: the arrow on the right edge, pointing right.
    engine::GameObject& hero = *world->findWithTag("Player");
    hero.transform().setPosition(boss->transform().position() + glm::vec3(-40.0f, 0.0f, -4.0f));
    steps(240);
    const Shot side = draw("boss_arrow_side");
    ASSERT_TRUE(map().shown().arrow);
    const engine::ui::Rect r = rect("Canvas/Game森林/BossArrow");
    EXPECT_GT(r.center().x, float(side.w) * 0.85f);
    EXPECT_GT(countNear(side, {r.x + r.width * 0.72f, r.center().y}, 2, purple), 0)
        << "its tip on the right " << show(side.at({r.x + r.width * 0.72f, r.center().y}));
    EXPECT_EQ(countNear(side, {r.x + r.width * 0.1f, r.center().y}, 1, purple), 0) << "nothing at its back's middle";
}

INSTANTIATE_TEST_SUITE_P(Phones, BattleHudShot, ::testing::ValuesIn(kPhones), phoneName);

}  // namespace
}  // namespace rendertest
#endif
