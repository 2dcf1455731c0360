// The UI art: nine-patch geometry and the procedural sprites it stretches.
// A sliced sprite must look the same however far it is stretched, so its
// middle bands may not vary along the stretched axis; pieces must tile the
// rectangle exactly, whatever the borders.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "content/Sprites.h"
#include "engine/ui/Graphic.h"

namespace {

using engine::ui::SlicePiece;
using engine::ui::slicePieces;

struct SliceCase {
    const char* name;
    glm::vec2 rect, sprite;
    glm::vec4 border;  // left, bottom, right, top
    float scale;
    std::size_t pieces;
    glm::vec2 lowerLeftSize;  // size of the first (lower-left) piece
};

class Slicing : public ::testing::TestWithParam<SliceCase> {};

TEST_P(Slicing, PiecesTileTheRectangleAndCornersKeepTheirSize) {
    const SliceCase& c = GetParam();
    const std::vector<SlicePiece> pieces = slicePieces(c.rect, c.sprite, c.border, c.scale);
    ASSERT_EQ(pieces.size(), c.pieces);
    float area = 0.0f;
    for (const SlicePiece& p : pieces) {
        EXPECT_GT(p.max.x, p.min.x);
        EXPECT_GT(p.max.y, p.min.y);
        EXPECT_GE(p.min.x, -1e-4f);
        EXPECT_GE(p.min.y, -1e-4f);
        EXPECT_LE(p.max.x, c.rect.x + 1e-4f);
        EXPECT_LE(p.max.y, c.rect.y + 1e-4f);
        for (float u : {p.uv0.x, p.uv0.y, p.uv1.x, p.uv1.y}) {
            EXPECT_GE(u, 0.0f);
            EXPECT_LE(u, 1.0f);
        }
        // Sprite rows run down: a piece's top edge shows the smaller v.
        EXPECT_LE(p.uv0.y, p.uv1.y);
        area += (p.max.x - p.min.x) * (p.max.y - p.min.y);
    }
    EXPECT_NEAR(area, c.rect.x * c.rect.y, 1e-2f);
    const SlicePiece& first = pieces.front();
    EXPECT_NEAR(first.max.x - first.min.x, c.lowerLeftSize.x, 1e-4f);
    EXPECT_NEAR(first.max.y - first.min.y, c.lowerLeftSize.y, 1e-4f);
    EXPECT_EQ(first.min, glm::vec2(0.0f));
    // The lower-left piece shows the sprite's lower-left corner.
    EXPECT_FLOAT_EQ(first.uv0.x, 0.0f);
    EXPECT_FLOAT_EQ(first.uv1.y, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    All, Slicing,
    ::testing::Values(SliceCase{"wide", {300, 100}, {64, 64}, {20, 10, 20, 30}, 1.0f, 9, {20, 10}},
                      SliceCase{"half_scale", {300, 100}, {64, 64}, {20, 20, 20, 20}, 0.5f, 9, {10, 10}},
                      // Borders taller than the rectangle shrink together and the middle row vanishes.
                      SliceCase{"too_short", {300, 20}, {64, 64}, {20, 10, 20, 30}, 1.0f, 6, {20, 5}},
                      SliceCase{"too_small", {30, 20}, {64, 64}, {20, 20, 20, 20}, 1.0f, 4, {15, 10}},
                      SliceCase{"no_border", {50, 40}, {64, 64}, {0, 0, 0, 0}, 1.0f, 1, {50, 40}},
                      // Borders beyond the sprite are held to it: left takes it all, right none.
                      SliceCase{"border_past_sprite", {200, 200}, {32, 32}, {40, 0, 40, 0}, 1.0f, 2, {32, 200}},
                      SliceCase{
                          "bad_scale_is_one", {300, 100}, {64, 64}, {20, 20, 20, 20}, std::nanf(""), 9, {20, 20}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SlicingEdges, NothingForEmptyRectanglesOrSprites) {
    EXPECT_TRUE(slicePieces({0, 100}, {64, 64}, glm::vec4(10), 1).empty());
    EXPECT_TRUE(slicePieces({100, 100}, {0, 64}, glm::vec4(10), 1).empty());
    EXPECT_TRUE(slicePieces({-5, 100}, {64, 64}, glm::vec4(10), 1).empty());
}

// ---- the sprites

std::array<int, 4> pixel(const engine::Sprite& s, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * s.width + x) * 4;
    return {s.rgba()[i], s.rgba()[i + 1], s.rgba()[i + 2], s.rgba()[i + 3]};
}

struct SlicedCase {
    const char* name;
    const game::sprites::Sliced& (*get)();
};

class SlicedArt : public ::testing::TestWithParam<SlicedCase> {};

TEST_P(SlicedArt, StretchedBandsHaveNoEdgesAndCornersAreRound) {
    const game::sprites::Sliced& art = GetParam().get();
    ASSERT_TRUE(art.sprite);
    const engine::Sprite& s = *art.sprite;
    ASSERT_EQ(s.rgba().size(), static_cast<std::size_t>(s.width) * s.height * 4);
    const int l = int(art.border.x), b = int(art.border.y), r = int(art.border.z), t = int(art.border.w);
    ASSERT_LT(l + r, s.width);
    ASSERT_LT(b + t, s.height);
    // Stretched horizontally: every row is the same across the middle columns.
    for (int y = 0; y < s.height; ++y)
        for (int x = l; x < s.width - r; ++x)
            ASSERT_EQ(pixel(s, x, y), pixel(s, l, y)) << GetParam().name << " row " << y << " column " << x;
    // Stretched vertically: gradients may run down the middle rows (rows
    // counted from the top), but no edge may sit there, or it would move and blur with the height.
    for (int x = 0; x < s.width; ++x)
        for (int y = t; y + 1 < s.height - b; ++y)
            for (int k = 0; k < 4; ++k) {
                // What shows is the colour times its coverage.
                auto shown = [&](int row) {
                    const auto p = pixel(s, x, row);
                    return k == 3 ? p[3] : p[k] * p[3] / 255;
                };
                ASSERT_LE(std::abs(shown(y + 1) - shown(y)), 12)
                    << GetParam().name << " column " << x << " row " << y << " channel " << k;
            }
    EXPECT_LT(pixel(s, 0, 0)[3], 40) << "the corner is cut round";
    EXPECT_GT(pixel(s, s.width / 2, s.height / 2)[3], 100) << "the middle is filled";
}

INSTANTIATE_TEST_SUITE_P(All, SlicedArt,
                         ::testing::Values(SlicedCase{"panel", &game::sprites::panel},
                                           SlicedCase{"button", &game::sprites::button},
                                           SlicedCase{"inset", &game::sprites::inset},
                                           SlicedCase{"plate", &game::sprites::plate},
                                           SlicedCase{"pill", &game::sprites::pill}),
                         [](const auto& info) { return std::string(info.param.name); });

// Share of pixels with some coverage.
float coverage(const engine::Sprite& s) {
    int n = 0;
    for (std::size_t i = 3; i < s.rgba().size(); i += 4) n += s.rgba()[i] > 20;
    return float(n) / float(s.width * s.height);
}

TEST(Pictograms, EveryTabIconIsADistinctFilledShape) {
    std::vector<std::shared_ptr<const engine::Sprite>> all;
    for (int i = 0; i < 6; ++i) all.push_back(game::sprites::tabIcon(static_cast<game::sprites::TabIcon>(i)));
    std::set<std::vector<std::uint8_t>> distinct;
    for (const auto& s : all) {
        ASSERT_TRUE(s);
        const float c = coverage(*s);
        // A readable pictogram: neither a speck nor a filled square.
        EXPECT_GT(c, 0.15f) << s->name;
        EXPECT_LT(c, 0.85f) << s->name;
        distinct.insert(s->rgba());
    }
    EXPECT_EQ(distinct.size(), all.size());
    EXPECT_EQ(game::sprites::tabIcon(static_cast<game::sprites::TabIcon>(6)), nullptr);
    // The same sprite every time: the atlas keys on it.
    EXPECT_EQ(game::sprites::tabIcon(game::sprites::TabIcon::Gear),
              game::sprites::tabIcon(game::sprites::TabIcon::Gear));
}

TEST(Pictograms, TransparentEdgesCarryTheirNeighboursColour) {
    // Linear filtering mixes an edge texel with its transparent neighbours; a
    // black neighbour would show as a dark fringe round a light shape.
    const engine::Sprite& s = *game::sprites::pill().sprite;
    int checked = 0;
    for (int y = 2; y + 2 < s.height; ++y)
        for (int x = 2; x + 2 < s.width; ++x) {
            if (pixel(s, x, y)[3] != 0) continue;
            bool nearShape = false;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) nearShape = nearShape || pixel(s, x + dx, y + dy)[3] > 100;
            if (!nearShape) continue;
            EXPECT_GT(pixel(s, x, y)[0], 200) << x << "," << y;
            ++checked;
        }
    EXPECT_GT(checked, 0);
}

}  // namespace
