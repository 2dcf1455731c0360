// The battle HUD's minimap: marks for the hero, the enemies and the drops by
// grade where they stand, the goal line, taps on the map that walk the hero,
// and the HUD's widgets turning see-through over a drop.
#include <set>

#include "BattleHudFixture.h"
#include "content/HomeCanvas.h"
#include "flow/HudSeeThrough.h"
#include "flow/Minimap.h"

namespace flowtest {
namespace {

class BattleMap : public BattleHudFixture {
protected:
    game::Minimap& map() { return *world->findAny(kMap)->getComponent<game::Minimap>(); }
    std::string goal() { return world->findAny("Canvas/RawImage/Goal")->getComponent<engine::ui::Text>()->text; }
};

TEST_F(BattleMap, TheMapMarksTheHeroEachLivingEnemyAndEachDropByGrade) {
    using game::sprites::MapMark;
    const std::size_t enemies = liveEnemies().size();
    ASSERT_GT(enemies, 30u);
    EXPECT_EQ(map().shown().enemies, int(enemies));
    EXPECT_TRUE(map().shown().hero);
    EXPECT_EQ(map().shown().bosses, 0);
    EXPECT_FALSE(map().shown().arrow) << "no boss, no arrow";
    EXPECT_EQ(marksWith(game::sprites::mapMark(MapMark::Enemy)), enemies);
    EXPECT_EQ(marksWith(game::sprites::mapMark(MapMark::Hero)), 1u);
    EXPECT_EQ(goal(), "击败 0/" + std::to_string(enemies));

    // Drops of each grade: the grade's shape in the grade's colour, where the drop lies.
    const glm::vec3 h = heroObject().transform().position();
    for (int star = 1; star <= 5; ++star) {
        SCOPED_TRACE(star);
        engine::GameObject& chest = chestAt(h + glm::vec3(-6.0f + 3.0f * float(star), 0.0f, 6.0f), star);
        const int grade = chest.getComponent<game::ItemWorld>()->dataItem->Star();
        const glm::vec2 where = map().mapPoint(chest.transform().position());
        bool found = false;
        for (const MarkSeen& m : marks())
            if (m.sprite == game::sprites::mapMark(game::sprites::gradeMark(grade)) &&
                glm::length(m.at - where) < 0.01f) {
                found = true;
                EXPECT_EQ(m.colour, game::gradeColour(grade));
            }
        EXPECT_TRUE(found) << "grade " << grade;
    }
    EXPECT_EQ(map().shown().drops, 5);
    // The five grades have five different shapes, none of them a fighter's.
    std::set<const engine::Sprite*> shapes;
    for (int g = 1; g <= 5; ++g) shapes.insert(game::sprites::mapMark(game::sprites::gradeMark(g)).get());
    shapes.insert(game::sprites::mapMark(MapMark::Enemy).get());
    shapes.insert(game::sprites::mapMark(MapMark::Hero).get());
    shapes.insert(game::sprites::mapMark(MapMark::Boss).get());
    EXPECT_EQ(shapes.size(), 8u);

    // The floor's corners are the map's corners; the map is turned as the screen is.
    const glm::vec2 size = engine::ui::rectOf(*world->findAny(kField)).size();
    EXPECT_EQ(map().mapPoint({-48.0f, 0.0f, -50.0f}), glm::vec2(0.0f));
    EXPECT_EQ(map().mapPoint({48.0f, 0.0f, 48.0f}), size);
    EXPECT_EQ(map().mapPoint({500.0f, 0.0f, -500.0f}), glm::vec2(size.x, 0.0f)) << "off the floor: on its edge";
    const engine::Camera& cam = *engine::Camera::main(*world);
    const glm::vec3 a = h + glm::vec3(3, 0, 1), b = h + glm::vec3(-2, 0, 4);
    const glm::vec3 sa = cam.worldToScreenPoint(a, world->input().screenSize),
                    sb = cam.worldToScreenPoint(b, world->input().screenSize);
    const glm::vec2 d = map().mapPoint(a) - map().mapPoint(b);
    EXPECT_GT(d.x * (sa.x - sb.x), 0.0f) << "right on the screen is right on the map";
    EXPECT_GT(d.y * (sa.y - sb.y), 0.0f) << "up on the screen is up on the map";
    const glm::vec3 back = map().worldPoint(map().mapPoint(a));
    EXPECT_NEAR(back.x, a.x, 1e-3f);
    EXPECT_NEAR(back.z, a.z, 1e-3f);

    // A death takes its mark away and counts in the goal line.
    game::EnemyController* victim = liveEnemies().front();
    victim->Record()->SetCurrentHp(0);
    steps(2);
    EXPECT_EQ(map().shown().enemies, int(enemies) - 1);
    EXPECT_EQ(goal(), "击败 1/" + std::to_string(enemies));
    run(2.0f);
    EXPECT_EQ(goal(), "击败 1/" + std::to_string(enemies)) << "the body gone, the kill still counts";
}

TEST_F(BattleMap, AFingerOnTheMapWalksTheHeroToTheDropUnderItOrToThatPoint) {
    const glm::vec3 h = heroObject().transform().position();
    engine::GameObject& chest = chestAt(h + glm::vec3(10.0f, 0.0f, 12.0f), 1);
    const engine::ui::Rect field = rect(kField);
    const glm::vec2 size = engine::ui::rectOf(*world->findAny(kField)).size();
    auto screenOf = [&](glm::vec2 map) { return field.min() + map / size * field.size(); };

    // Beside the drop's mark (within a fingertip): the hero fetches the drop.
    const glm::vec2 markAt = screenOf(map().mapPoint(chest.transform().position()) + glm::vec2(4.0f, -3.0f));
    ASSERT_EQ(world->service<engine::ui::EventSystem>().objectAt(markAt), world->findAny(kField))
        << "the map takes the tap";
    tapAt(markAt);
    EXPECT_EQ(heroController().targetItem.get(), &chest);

    // Elsewhere: the hero walks towards that point of the field.
    const glm::vec2 mapTarget{size.x * 0.3f, size.y * 0.6f};
    tapAt(screenOf(mapTarget));
    EXPECT_EQ(heroController().targetItem.get(), nullptr);
    const glm::vec3 wanted = map().worldPoint(mapTarget);
    const glm::vec3 dest = heroController().agent->destination();
    EXPECT_LT(glm::distance(glm::vec2(dest.x, dest.z), glm::vec2(wanted.x, wanted.z)), 3.0f);

    // A hero who is down takes no command from the map.
    gm().isDeath = true;
    tapAt(markAt);
    EXPECT_EQ(heroController().targetItem.get(), nullptr);
}

TEST_F(BattleMap, AWidgetOverADropTurnsSeeThroughAndStillTakesItsTaps) {
    const char* back = game::kReturnButtonPath;
    auto* seeThrough = world->findAny("Canvas/Game森林")->getComponent<game::HudSeeThrough>();
    ASSERT_NE(seeThrough, nullptr);
    EXPECT_FALSE(seeThrough->faded(*world->findAny(back)));
    // A drop on the ground right under the return button.
    engine::GameObject& chest = chestAt(groundUnder(rect(back).center()), 2);
    steps(1);
    EXPECT_TRUE(seeThrough->faded(*world->findAny(back)));
    EXPECT_FALSE(seeThrough->faded(*world->findAny(game::kJoystickPath)));
    EXPECT_EQ(world->service<engine::ui::EventSystem>().objectAt(rect(back).center()), world->findAny(back))
        << "it still takes its taps";
    world->destroy(chest);
    steps(2);
    EXPECT_FALSE(seeThrough->faded(*world->findAny(back)));
}

TEST(BattleMapTexts, TheGoalLine) { EXPECT_EQ(game::Minimap::GoalText(3, 50), "击败 3/50"); }

}  // namespace
}  // namespace flowtest
