// Item icons and slot art: one icon per catalogue name, a shape per item type
// and a look per grade that tell them apart, and the slot art in place; the
// texts the inventory writes at run time have their glyphs in the font.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "InventoryFixture.h"
#include "content/Icons.h"
#include "engine/World.h"

#ifdef FOREST_HAS_WINDOW
#include "render/Font.h"
#endif

namespace invtest {
namespace {

// Eleven types with five grades each make the 55 icons that the tests below count on. Adding a
// type here means raising those counts as well.
const char* const kTypes[] = {"Sword", "Glove", "Shield", "Armor", "Helmet",     "Boot",
                              "Axe",   "Bow",   "Hammer", "Staff", "BloodBottle"};

// Builds the catalogue key, so ("Sword", 1) gives "SwordStar1". The grade is not checked, and a
// grade without an icon is simply looked up in vain.
std::string nameOf(const std::string& type, int star) { return type + "Star" + std::to_string(star); }

// Rows are stored one after another with four bytes per pixel: in a picture 10 wide, pixel (3, 2)
// starts at byte (2 * 10 + 3) * 4 = 92. The channels are scaled from 0..255 to 0..1. Nothing
// checks the range, so x and y must lie inside the picture.
glm::vec4 pixel(const engine::Sprite& s, int x, int y) {
    const std::uint8_t* p = &s.rgba()[(std::size_t(y) * std::size_t(s.width) + std::size_t(x)) * 4];
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

// Share of pixels whose colour differs clearly between two pictures of one size.
double differingShare(const engine::Sprite& a, const engine::Sprite& b) {
    int differ = 0;
    // The loop takes its bounds from a and reads b at the same coordinates, so b must be of the
    // same size.
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const glm::vec4 d = glm::abs(pixel(a, x, y) - pixel(b, x, y));
            // The channel that differs most decides, alpha included. More than 0.2 means more than
            // 51 steps of 255, so slight shading does not count as a difference.
            differ += std::max({d.x, d.y, d.z, d.w}) > 0.2f;
        }
    return double(differ) / double(a.width * a.height);
}

TEST(Icons, EveryCatalogueNameHasAnIconOfItsOwnName) {
    engine::World world;
    game::registerItemIcons(world);
    game::registerItemIcons(world);  // a second call adds nothing
    const auto sprites = world.resources().loadAll<engine::Sprite>(game::kItemSpriteFolder);
    ASSERT_EQ(sprites.size(), 55u);
    // With 55 sprites in the folder and all 55 expected names found in this set, there is no room
    // for a duplicate or a stray name.
    std::set<std::string> names;
    for (const auto& s : sprites) {
        names.insert(s->name);
        EXPECT_EQ(s->width, game::kIconSize);
        EXPECT_EQ(s->height, game::kIconSize);
        EXPECT_EQ(s->rgba().size(), std::size_t(s->width * s->height * 4));
    }
    for (const char* type : kTypes)
        for (int star = 1; star <= 5; ++star) EXPECT_TRUE(names.count(nameOf(type, star))) << nameOf(type, star);
    // Grades end at 5, and a name outside the catalogue gives a null pointer instead of a
    // substitute picture.
    EXPECT_EQ(game::itemIcon("SwordStar6"), nullptr);
}

TEST(Icons, EachTypeHasItsOwnShape) {
    for (int star = 1; star <= 5; ++star)
        for (const char* a : kTypes)
            for (const char* b : kTypes) {
                // Skips a type paired with itself and the mirrored pair, leaving 55 pairs per
                // grade. One side has to be a std::string, since two plain char pointers would
                // compare addresses and not text.
                if (std::string(a) >= b) continue;
                // Both icons have the same grade, so the difference of more than 6 % of the pixels
                // has to come from the type.
                EXPECT_GT(differingShare(*game::itemIcon(nameOf(a, star)), *game::itemIcon(nameOf(b, star))), 0.06)
                    << nameOf(a, star) << " against " << nameOf(b, star);
            }
}

TEST(Icons, EachGradeHasItsOwnFrameColourAndGemCount) {
    for (const char* type : kTypes)
        for (int s = 1; s <= 5; ++s)
            for (int t = s + 1; t <= 5; ++t) {
                // The point one pixel in from the left edge, halfway down, lies on the frame at
                // every grade, even the thinnest. Alpha is dropped below, so only the colour is
                // compared.
                const glm::vec4 a = pixel(*game::itemIcon(nameOf(type, s)), 1, game::kIconSize / 2);
                const glm::vec4 b = pixel(*game::itemIcon(nameOf(type, t)), 1, game::kIconSize / 2);
                EXPECT_GT(glm::length(glm::vec3(a - b)), 0.15f) << type << " star " << s << " against " << t;
            }
    // Gems along the bottom edge: count the bright runs on the gem row.
    for (int star = 1; star <= 5; ++star) {
        const engine::Sprite& icon = *game::itemIcon(nameOf("Helmet", star));
        // The gem row moves up as the frame gets thicker: 10 pixels above the icon's height at
        // star 1 (3 + 7), 14 at star 5 (7 + 7). A change to the frame width or the gem position in
        // the drawing has to be repeated here.
        const int y = game::kIconSize - (2 + star) - 7;
        int runs = 0;
        bool in = false;
        const int border = 2 + star + 1;  // inside the frame
        for (int x = border; x < icon.width - border; ++x) {
            const glm::vec4 p = pixel(icon, x, y);
            const bool bright = p.x + p.y + p.z > 1.0f;  // white rim or grade colour, on a dark tile
            // Adds one only where a bright run begins, so the width of a gem does not matter. Two
            // gems that touch would count as one.
            runs += bright && !in;
            in = bright;
        }
        EXPECT_EQ(runs, star) << "gems of star " << star;
    }
}

TEST(Icons, SlotArtIsInPlace) {
    engine::World world;
    game::registerItemIcons(world);
    for (const char* type : {"Sword", "Glove", "Shield", "Armor", "Helmet", "Boot"}) {
        const auto s = world.resources().load<engine::Sprite>(game::kUiSpriteFolder, game::silhouetteName(type));
        ASSERT_TRUE(s) << type;
        // Compares pointers: the resource folder and the direct lookup must hand out the same
        // sprite object, not two equal pictures.
        EXPECT_EQ(s, game::slotSilhouette(type));
        // Faint: no pixel is more than half opaque.
        int drawn = 0;
        // Starts at byte 3 and steps by 4, which visits the alpha bytes alone.
        for (std::size_t i = 3; i < s->rgba().size(); i += 4) {
            EXPECT_LE(s->rgba()[i], 128) << type;
            drawn += s->rgba()[i] > 0;
        }
        // The limit on opacity would also hold for a blank picture, so a minimum number of drawn
        // pixels is asked for too.
        EXPECT_GT(drawn, 600) << type;
    }
    EXPECT_EQ(game::slotSilhouette("Axe"), nullptr);
    EXPECT_TRUE(world.resources().load<engine::Sprite>(game::kUiSpriteFolder, game::kEmptySlotSprite));
    EXPECT_TRUE(world.resources().load<engine::Sprite>(game::kUiSpriteFolder, game::kStarSprite));
}

TEST_F(InventoryTest, TheHomeSceneShowsTheIconsAndTheSlotArt) {
    EXPECT_EQ(dm().arrayItemSprite.size(), 55u);
    // The sprites are compared as pointers, so the slots must show the very objects that the
    // lookup returns.
    EXPECT_EQ(holder(SlotType::Knapsack, 0).itemUI->imageIcon->sprite, game::itemIcon("SwordStar1"));
    EXPECT_EQ(holder(SlotType::Knapsack, 1).itemUI->imageIcon->sprite, game::itemIcon("BloodBottleStar1"));
    EXPECT_EQ(holder(SlotType::Boot, 5).itemUI->imageNormal->sprite, game::slotSilhouette("Boot"));
    EXPECT_EQ(holder(SlotType::Shop, 0).gameObject().getComponent<engine::ui::Image>()->sprite,
              game::emptySlotSprite());
    for (const auto& star : info().arrayStar) EXPECT_EQ(star->sprite, game::starSprite());
}

#ifdef FOREST_HAS_WINDOW
TEST(InventoryTexts, EveryRuntimeCaptionHasItsGlyphs) {
    const std::string font = render::findFontPath();
    if (font.empty()) GTEST_SKIP() << "no CJK font installed";
    // The captions are fixed parts of texts completed at run time. The price entry carries all ten
    // digits, which covers whatever number is appended to any of them.
    const char* const texts[] = {"使  用",  "装  备",         "脱  下",    "放入商店", "取  回",   "售价:0123456789",
                                 "等级:无", "暴击率:无",      "恢复生命:", "攻击力:+", "防御力:+", "生命值:+",
                                 "需金币:", "     成功率:5%", "物品信息",  "关闭",     "药水栏",   "强  化",
                                 "打  造"};
    for (const char* t : texts) EXPECT_TRUE(render::missingGlyphs(font, t).empty()) << t;
}
#endif

}  // namespace
}  // namespace invtest
