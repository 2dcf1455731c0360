// Loot you can see: each drop on the field carries its grade's stars in the
// grade's colour, and each pick-up shows "获得 <shown name> <stars>" in that
// colour at the top of the HUD, fading out after 2 s.
#include "BattleFixture.h"
#include "content/LootContent.h"
#include "content/LootLook.h"
#include "enemies/ItemWorld.h"
#include "engine/Camera.h"

namespace flowtest {
namespace {

// A drop is followed from its roll to its pick-up in a running battle. SetData passes the enemy's
// star, the next frames roll the item, and the label is compared with the grade that item really
// got. Moving the drop onto the hero then triggers the pick-up, and the HUD line is watched while
// it holds and fades. The last test checks shown names and star texts against written-out values.
class LootLabels : public BattleFixture {
protected:
    // A drop of an enemy of this star, a few steps from the hero, once it has rolled its item.
    engine::GameObject& drop(bool chest, int enemyStar) {
        auto prefab = chest ? game::chestTemplate(*world) : game::bottleTemplate(*world);
        // Four units away, the drop stays out of the hero's reach until its label has been read.
        const glm::vec3 at = heroObject().transform().position() + glm::vec3(4.0f, 0.0f, 0.0f);
        engine::GameObject& o = world->instantiate(*prefab, at, glm::quat(1, 0, 0, 0));
        o.getComponent<game::ItemWorld>()->SetData(enemyStar);
        steps(2);
        return o;
    }
    engine::GameObject& heroObject() { return *world->findWithTag("Player"); }
    engine::ui::Text& labelOf(engine::GameObject& o) {
        return *o.transform().find("Label/Text")->gameObject().getComponent<engine::ui::Text>();
    }
    engine::ui::Text& line() { return *world->findAny("Canvas/Game森林/PickupLine")->getComponent<engine::ui::Text>(); }
};

TEST_F(LootLabels, EachDropShowsItsGradesStarsInItsColourAndAPickUpSaysWhatCame) {
    struct Case {
        bool chest;
        int enemyStar;
    };
    const Case cases[] = {{true, 1}, {true, 4}, {false, 3}, {true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chest ? "chest" : "bottle") + " of star " + std::to_string(c.enemyStar));
        engine::GameObject& o = drop(c.chest, c.enemyStar);
        // The item is held here because its name and grade are still needed after the pick-up has
        // destroyed the drop.
        const game::DataItemRef item = o.getComponent<game::ItemWorld>()->dataItem;
        ASSERT_TRUE(item);
        const int grade = item->Star();
        EXPECT_EQ(labelOf(o).text, game::starText(grade));
        // The size is in bytes: a star takes three in UTF-8, so grade 2 must give 6.
        EXPECT_EQ(labelOf(o).text.size(), std::string("★").size() * std::size_t(grade)) << "the stars count";
        EXPECT_EQ(labelOf(o).color, game::gradeColour(grade));
        EXPECT_FALSE(world->service<engine::ui::EventSystem>().isPointerOverUI(
            glm::vec2(engine::Camera::main(*world)->worldToScreenPoint(o.transform().position() + glm::vec3(0, 1.3f, 0),
                                                                       world->input().screenSize))))
            << "the label takes no tap from the drop";

        // The hero walks into it.
        const engine::Ref<engine::GameObject> ref(o);
        o.transform().setPosition(heroObject().transform().position());
        steps(2);
        ASSERT_EQ(ref.get(), nullptr) << "picked up";
        EXPECT_EQ(line().text, "获得 " + game::itemShownName(*item) + " " + game::starText(grade));
        // Only red, green and blue are compared, since alpha carries the fade.
        EXPECT_EQ(glm::vec3(line().color), glm::vec3(game::gradeColour(grade)));
        EXPECT_EQ(line().color.w, 1.0f);
        run(1.9f);
        EXPECT_EQ(line().color.w, 1.0f) << "still shown before 2 s";
        // About 2.6 s after the pick-up the fade is over. The next case then needs the line back
        // at full alpha.
        run(0.7f);
        EXPECT_EQ(line().color.w, 0.0f) << "faded out";
    }
}

TEST(LootLook, ShownNamesByKindAndGrade) {
    struct Case {
        const char* type;
        int star;
        const char* shown;
    };
    // A star above 5 takes the top grade's name, so Staff 9 reads like grade 5. An unknown type
    // falls back to the item's own name, built below as "Mystery" + "Star" + "2".
    const Case cases[] = {{"Sword", 3, "钢剑"},          {"Sword", 1, "木剑"},           {"Shield", 5, "黄金盾"},
                          {"Boot", 4, "秘银靴"},         {"BloodBottle", 2, "生命药水"}, {"Staff", 9, "黄金杖"},
                          {"Mystery", 2, "MysteryStar2"}};
    for (const Case& c : cases) {
        game::DataItem item(c.type, std::string(c.type) + "Star" + std::to_string(c.star));
        item.SetStar(c.star);
        EXPECT_EQ(game::itemShownName(item), c.shown) << c.type << c.star;
    }
    EXPECT_EQ(game::starText(0), "");
    EXPECT_EQ(game::starText(3), "★★★");
}

}  // namespace
}  // namespace flowtest
