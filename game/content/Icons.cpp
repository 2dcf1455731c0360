// Procedural item icons and slot art. Shapes are described in icon pixels
// (0..96, y down) as point tests with a bounding box; each is painted with
// 4 x 4 samples per pixel for smooth edges and laid over what is there.
#include "content/Icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>

#include <glm/glm.hpp>

#include "data/Catalogue.h"

namespace game {

namespace {

// ---------------------------------------------------------------- shapes

struct Box {
    // The smaller corner comes first. The box only limits which pixels get tested, so one that is
    // too small crops the shape, while one that is too large just costs time.
    float x0, y0, x1, y1;
};

// A shape is a yes-or-no test at any point, not a list of pixels, so shapes can be combined and
// turned before a Raster samples them. The box must enclose each point where the test is true.
struct Shape {
    std::function<bool(glm::vec2)> inside;
    Box box;
};

// Starting from an inside-out box (1e9 as the minimum, -1e9 as the maximum), the first call yields
// exactly the other box, which is how polygon and turned gather their points.
Box unite(Box a, Box b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

Shape circle(glm::vec2 c, float r) {
    return {[=](glm::vec2 p) { return glm::dot(p - c, p - c) <= r * r; }, {c.x - r, c.y - r, c.x + r, c.y + r}};
}

Shape rect(float x0, float y0, float x1, float y1) {
    return {[=](glm::vec2 p) { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }, {x0, y0, x1, y1}};
}

Shape roundRect(float x0, float y0, float x1, float y1, float r) {
    return {[=](glm::vec2 p) {
                // q is the point of the inner rectangle, r in from each side, that lies nearest to
                // p. For (30, 60, 66, 68) with r = 3, the corner (30, 60) gives q = (33, 63), a
                // squared distance of 18 against 9, so it is cut off.
                const glm::vec2 q(std::clamp(p.x, x0 + r, x1 - r), std::clamp(p.y, y0 + r, y1 - r));
                return glm::dot(p - q, p - q) <= r * r;
            },
            {x0, y0, x1, y1}};
}

// Every point within r of the segment a-b.
Shape capsule(glm::vec2 a, glm::vec2 b, float r) {
    return {[=](glm::vec2 p) {
                const glm::vec2 ab = b - a;
                // t is how far along the segment the nearest point lies, held to 0..1 so that the
                // ends come out round. The 1e-6 keeps a segment of no length from dividing by
                // zero; it becomes a circle about a.
                const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
                const glm::vec2 d = p - (a + ab * t);
                return glm::dot(d, d) <= r * r;
            },
            {std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r}};
}

Shape polygon(std::vector<glm::vec2> pts) {
    // The box has to be complete before the points are moved into the test below.
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (glm::vec2 p : pts) box = unite(box, {p.x, p.y, p.x, p.y});
    return {[pts = std::move(pts)](glm::vec2 p) {
                bool in = false;
                // j trails one point behind i and starts at the last one, so the closing edge is
                // tested too and callers need not repeat the first point.
                for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                    const glm::vec2 a = pts[i], b = pts[j];
                    // Even-odd rule: each edge crossed to the right of p flips the answer. The
                    // first comparison lets through only edges with ends on different sides of
                    // p.y, so b.y - a.y is never zero here, and a corner shared by two edges is
                    // not counted twice.
                    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
                }
                return in;
            },
            box};
}

// A ring between two radii, between two angles (degrees, 0 along +x, y down).
Shape arc(glm::vec2 c, float r0, float r1, float a0, float a1) {
    return {[=](glm::vec2 p) {
                const glm::vec2 d = p - c;
                const float rr = glm::dot(d, d);
                if (rr < r0 * r0 || rr > r1 * r1) return false;
                // atan2 answers within -180..180, so a0 and a1 must lie in that range with a0
                // below a1. An arc across the -x axis cannot be given as one range.
                const float a = glm::degrees(std::atan2(d.y, d.x));
                return a >= a0 && a <= a1;
            },
            {c.x - r1, c.y - r1, c.x + r1, c.y + r1}};
}

Shape both(Shape a, Shape b) {
    // The overlap lies within a, so a's box is enough. Passing the smaller shape first means fewer
    // pixels to test.
    return {[a = a.inside, b = b.inside](glm::vec2 p) { return a(p) && b(p); }, a.box};
}

Shape either(Shape a, Shape b) {
    const Box box = unite(a.box, b.box);
    return {[a = a.inside, b = b.inside](glm::vec2 p) { return a(p) || b(p); }, box};
}

// The shape turned by `degrees` about `c`.
Shape turned(Shape s, glm::vec2 c, float degrees) {
    // With y down, a positive angle turns clockwise on the screen. Sine and cosine are worked out
    // once here, as the test runs many times for each pixel on an edge.
    const float rad = glm::radians(degrees), cs = std::cos(rad), sn = std::sin(rad);
    // The box of the turned shape: the turned corners of the old box.
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (glm::vec2 k : {glm::vec2(s.box.x0, s.box.y0), glm::vec2(s.box.x1, s.box.y0), glm::vec2(s.box.x0, s.box.y1),
                        glm::vec2(s.box.x1, s.box.y1)}) {
        const glm::vec2 d = k - c;
        const glm::vec2 q = c + glm::vec2(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
        box = unite(box, {q.x, q.y, q.x, q.y});
    }
    // The test turns the point by the opposite angle and asks the unturned shape, so any shape can
    // be turned without knowing its outline.
    return {[in = s.inside, c, cs, sn](glm::vec2 p) {
                const glm::vec2 d = p - c;  // turn the sample back
                return in(c + glm::vec2(d.x * cs + d.y * sn, -d.x * sn + d.y * cs));
            },
            box};
}

// ---------------------------------------------------------------- raster

class Raster {
public:
    // The grid starts fully transparent, so whatever is not painted stays see-through in the
    // finished sprite.
    explicit Raster(int size) : size_(size), px_(std::size_t(size) * size, glm::vec4(0.0f)) {}

    // Each call lies over the earlier ones, so the order of calls in the drawing functions is the
    // order of layers, from back to front.
    void paint(const Shape& s, glm::vec4 color) {
        constexpr int kSamples = 4;
        // The one-pixel margin covers rounding at the edges, and the clipping to the grid lets
        // shapes stick out of the icon.
        const int x0 = std::max(0, int(std::floor(s.box.x0)) - 1), y0 = std::max(0, int(std::floor(s.box.y0)) - 1);
        const int x1 = std::min(size_ - 1, int(std::ceil(s.box.x1)) + 1);
        const int y1 = std::min(size_ - 1, int(std::ceil(s.box.y1)) + 1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                // Inside or outside at all four corners: whole; otherwise an edge, sampled.
                const float fx = float(x), fy = float(y);
                // The four answers add up to 0..4. A detail that slips between the corners counts
                // as outside, so strokes should be wider than a pixel; the thinnest here, the
                // bowstring, is 2.4.
                const int corners =
                    s.inside({fx, fy}) + s.inside({fx + 1, fy}) + s.inside({fx, fy + 1}) + s.inside({fx + 1, fy + 1});
                int hits = corners == 4 ? kSamples * kSamples : 0;
                if (corners != 0 && corners != 4)
                    for (int sy = 0; sy < kSamples; ++sy)
                        for (int sx = 0; sx < kSamples; ++sx)
                            hits += s.inside({fx + (float(sx) + 0.5f) / kSamples, fy + (float(sy) + 0.5f) / kSamples});
                if (hits == 0) continue;
                // Coverage becomes opacity: 8 of 16 samples with a colour of alpha 0.75 give
                // 0.375.
                const float a = color.w * float(hits) / float(kSamples * kSamples);
                glm::vec4& d = px_[std::size_t(y) * size_ + x];
                // Straight-alpha "over".
                const float outA = a + d.w * (1.0f - a);
                // Colours are stored without their alpha multiplied in, hence the division. An
                // opaque edge covering half of an empty pixel gives colour * 0.5 / 0.5, the full
                // colour at alpha 0.5, so edges don't darken.
                const glm::vec3 rgb =
                    outA > 0.0f ? (glm::vec3(color) * a + glm::vec3(d) * d.w * (1.0f - a)) / outA : glm::vec3(0.0f);
                d = glm::vec4(rgb, outA);
            }
    }

    // Scales every pixel's opacity (a silhouette drawn solid, then made faint).
    void fade(float alpha) {
        for (glm::vec4& p : px_) p.w *= alpha;
    }

    std::shared_ptr<engine::Sprite> sprite(const std::string& name) const {
        // Four bytes a pixel, row by row from the top. The raster itself is left unchanged.
        std::vector<std::uint8_t> rgba(px_.size() * 4);
        for (std::size_t i = 0; i < px_.size(); ++i)
            for (int k = 0; k < 4; ++k)
                rgba[i * 4 + k] = static_cast<std::uint8_t>(std::lround(std::clamp(px_[i][k], 0.0f, 1.0f) * 255.0f));
        return std::make_shared<engine::Sprite>(name, size_, size_, std::move(rgba));
    }

private:
    int size_;
    std::vector<glm::vec4> px_;
};

// ---------------------------------------------------------------- palettes

// The colours of one drawing: a graded icon, or a flat silhouette.
struct Palette {
    glm::vec4 metal;   // blades, plates
    glm::vec4 shade;   // the darker side of the metal
    glm::vec4 accent;  // grade colour: guards, trims, gems
    glm::vec4 wood;    // handles, shafts
    glm::vec4 leather;
    glm::vec4 dark;  // slits, soles
    glm::vec4 glass;
    glm::vec4 liquid;
    // Highlights on the bottle and the staff's gem, and also the bowstring.
    glm::vec4 shine;
};

glm::vec4 rgb(float r, float g, float b, float a = 1.0f) { return {r, g, b, a}; }

// Grade colours, star 1 to 5: iron grey, green, blue, purple, gold.
const std::array<glm::vec4, 5> kGrade = {rgb(0.66f, 0.66f, 0.68f), rgb(0.36f, 0.82f, 0.36f), rgb(0.30f, 0.58f, 1.00f),
                                         rgb(0.72f, 0.38f, 0.98f), rgb(1.00f, 0.70f, 0.16f)};

Palette gradedPalette(int star) {
    // A star outside 1..5 takes the nearest grade's colour.
    const glm::vec4 g = kGrade[std::size_t(std::clamp(star, 1, 5) - 1)];
    Palette p;
    // The metal warms a little towards the grade colour as the star rises.
    const float t = 0.06f * float(star);
    // t runs from 0.06 at star 1 to 0.30 at star 5. For gold, the metal's blue falls from 0.85 to
    // 0.85 * 0.7 + 0.16 * 0.3 = 0.643.
    p.metal = glm::mix(rgb(0.80f, 0.82f, 0.85f), g, t);
    p.shade = glm::mix(rgb(0.55f, 0.57f, 0.62f), g, t);
    p.accent = g;
    p.wood = rgb(0.52f, 0.33f, 0.18f);
    p.leather = rgb(0.58f, 0.38f, 0.22f);
    p.dark = rgb(0.12f, 0.10f, 0.10f);
    p.glass = rgb(0.85f, 0.92f, 1.00f, 0.45f);
    // Star 1 is a fifth of the way from dark to bright red; star 5 reaches the bright end.
    p.liquid = glm::mix(rgb(0.62f, 0.05f, 0.08f), rgb(1.00f, 0.18f, 0.22f), 0.2f * float(star));
    p.shine = rgb(1.0f, 1.0f, 1.0f, 0.75f);
    return p;
}

Palette flatPalette(glm::vec4 c) {
    Palette p;
    // With a single colour throughout, inner details vanish and just the outline is left. A colour
    // added to Palette must be set here as well.
    p.metal = p.shade = p.accent = p.wood = p.leather = p.glass = p.liquid = c;
    p.dark = c;
    p.shine = c;
    return p;
}

// ---------------------------------------------------------------- item shapes

void drawSword(Raster& r, const Palette& p) {
    // The sword is laid out upright and each piece is turned by the same angle about the icon's
    // centre, so the parts stay aligned. The tip at (48, 4) ends up near (79, 17), at the upper
    // right.
    const glm::vec2 c(48, 48);
    const float turn = 45.0f;
    r.paint(turned(either(rect(42, 14, 54, 62), polygon({{42, 15}, {54, 15}, {48, 4}})), c, turn), p.metal);
    // Shades the right half of the blade, so it has to follow the metal; the guard then covers its
    // lower end.
    r.paint(turned(rect(48, 12, 54, 62), c, turn), p.shade);
    r.paint(turned(roundRect(30, 60, 66, 68, 3), c, turn), p.accent);
    r.paint(turned(rect(44.5f, 68, 51.5f, 82), c, turn), p.leather);
    r.paint(turned(circle({48, 86}, 5.5f), c, turn), p.accent);
}

void drawGlove(Raster& r, const Palette& p) {
    r.paint(capsule({34, 44}, {31, 19}, 5.0f), p.leather);
    r.paint(capsule({43, 42}, {42, 12}, 5.0f), p.leather);
    r.paint(capsule({52, 42}, {53, 13}, 5.0f), p.leather);
    r.paint(capsule({61, 44}, {64, 21}, 4.5f), p.leather);
    r.paint(capsule({33, 62}, {17, 44}, 5.5f), p.leather);
    // The palm comes after the fingers and thumb to cover their round lower ends.
    r.paint(roundRect(28, 38, 68, 78, 9), p.leather);
    r.paint(roundRect(34, 44, 62, 60, 4), p.metal);
    r.paint(roundRect(26, 74, 70, 90, 4), p.accent);
}

void drawShield(Raster& r, const Palette& p) {
    const std::vector<glm::vec2> outer = {{18, 12}, {78, 12}, {78, 44}, {72, 62}, {60, 77},
                                          {48, 88}, {36, 77}, {24, 62}, {18, 44}};
    std::vector<glm::vec2> inner;
    // Shrinks the outline towards (48, 46): (18, 12) becomes about (25.2, 20.2). What stays
    // uncovered of the outer shape is the coloured rim.
    for (glm::vec2 q : outer) inner.push_back(glm::vec2(48, 46) + (q - glm::vec2(48, 46)) * 0.76f);
    r.paint(polygon(outer), p.accent);
    r.paint(polygon(inner), p.metal);
    // Clipping to x >= 48 darkens the right half of the plate without a second outline.
    r.paint(both(polygon(inner), rect(48, 0, 96, 96)), p.shade);
    r.paint(rect(45, 20, 51, 76), p.accent);
    r.paint(rect(28, 34, 68, 40), p.accent);
}

void drawArmor(Raster& r, const Palette& p) {
    r.paint(polygon({{30, 12},
                     {40, 18},
                     {56, 18},
                     {66, 12},
                     {84, 26},
                     {76, 46},
                     {68, 42},
                     {68, 86},
                     {28, 86},
                     {28, 42},
                     {20, 46},
                     {12, 26}}),
            p.metal);
    // The right half of the outline above, cut at x = 48. Its points are repeated by hand, so a
    // change to the outline must be made in both lists.
    r.paint(polygon({{48, 18}, {56, 18}, {66, 12}, {84, 26}, {76, 46}, {68, 42}, {68, 86}, {48, 86}}), p.shade);
    r.paint(roundRect(39, 10, 57, 24, 7), p.dark);
    r.paint(rect(28, 62, 68, 70), p.accent);
    r.paint(circle({48, 66}, 5.0f), p.accent);
    r.paint(rect(46, 26, 50, 60), p.accent);
}

void drawHelmet(Raster& r, const Palette& p) {
    r.paint(either(both(circle({48, 52}, 31), rect(0, 0, 96, 56)), roundRect(17, 50, 79, 74, 4)), p.metal);
    // The same dome and brim as above, limited to the right half; the two expressions must stay
    // alike or the shading leaves the helmet.
    r.paint(
        both(either(both(circle({48, 52}, 31), rect(0, 0, 96, 56)), roundRect(17, 50, 79, 74, 4)), rect(48, 0, 96, 96)),
        p.shade);
    r.paint(rect(26, 50, 70, 57), p.dark);
    // The nose guard is painted after the slit, splitting it into two eye holes.
    r.paint(rect(45, 50, 51, 78), p.metal);
    r.paint(polygon({{44, 22}, {52, 22}, {60, 6}, {40, 6}}), p.accent);
    r.paint(rect(17, 70, 79, 76), p.accent);
}

void drawBoot(Raster& r, const Palette& p) {
    r.paint(either(rect(28, 14, 56, 64), polygon({{28, 56}, {56, 56}, {64, 64}, {82, 68}, {86, 82}, {28, 82}})),
            p.leather);
    // The sole starts at y = 78, above the foot's lower edge at 82, and so hides that edge.
    r.paint(roundRect(25, 78, 88, 90, 4), p.dark);
    r.paint(rect(25, 10, 59, 20), p.accent);
    r.paint(rect(60, 66, 70, 82), p.metal);
}

void drawAxe(Raster& r, const Palette& p) {
    r.paint(capsule({36, 88}, {54, 12}, 4.0f), p.wood);
    r.paint(polygon({{50, 18}, {74, 6}, {86, 22}, {86, 40}, {76, 54}, {54, 40}}), p.metal);
    // A darker band along the cutting edge: it shares the blade's four outer points and comes back
    // through points inside the blade.
    r.paint(polygon({{70, 12}, {74, 6}, {86, 22}, {86, 40}, {76, 54}, {72, 48}, {80, 34}, {80, 24}}), p.shade);
    r.paint(polygon({{50, 22}, {34, 26}, {48, 36}}), p.metal);
    r.paint(turned(rect(44, 40, 58, 46), {51, 43}, -13.0f), p.accent);
}

void drawBow(Raster& r, const Palette& p) {
    r.paint(arc({30, 48}, 37, 43, -72, 72), p.wood);
    const float a = glm::radians(70.0f);
    // The string ends at 70 degrees on radius 40, the middle of a limb that runs from 37 to 43 and
    // ends at 72, so both ends sit inside the wood. With y down, the top is the one that
    // subtracts.
    const glm::vec2 top(30 + 40 * std::cos(a), 48 - 40 * std::sin(a)),
        bottom(30 + 40 * std::cos(a), 48 + 40 * std::sin(a));
    r.paint(capsule(top, bottom, 1.2f), p.shine);
    r.paint(capsule({10, 48}, {80, 48}, 2.0f), p.wood);
    r.paint(polygon({{78, 41}, {90, 48}, {78, 55}}), p.accent);
    r.paint(polygon({{10, 48}, {4, 42}, {16, 44}}), p.accent);
    r.paint(polygon({{10, 48}, {4, 54}, {16, 52}}), p.accent);
}

void drawHammer(Raster& r, const Palette& p) {
    r.paint(capsule({48, 30}, {48, 88}, 4.5f), p.wood);
    r.paint(roundRect(20, 12, 76, 38, 4), p.metal);
    r.paint(roundRect(48, 12, 76, 38, 4), p.shade);
    // The band also hides the left edge of the shading, whose rounded corners at x = 48 would
    // otherwise show.
    r.paint(rect(42, 12, 54, 38), p.accent);
    r.paint(rect(43, 76, 53, 82), p.accent);
}

void drawStaff(Raster& r, const Palette& p) {
    r.paint(capsule({30, 90}, {58, 28}, 3.8f), p.wood);
    // -180 to 180 is the full circle. The ring starts at radius 12 and the gem ends at 11, leaving
    // a thin gap between them.
    r.paint(arc({62, 20}, 12, 16, -180, 180), p.metal);
    r.paint(circle({62, 20}, 11.0f), p.accent);
    r.paint(circle({58, 16}, 3.5f), p.shine);
    // The shaft leans 28 across for 62 up, about 24 degrees, so this turn sets the band square
    // across it.
    r.paint(turned(rect(50, 34, 62, 39), {56, 36}, 24.0f), p.accent);
}

void drawBottle(Raster& r, const Palette& p, int star) {
    r.paint(roundRect(36, 16, 60, 24, 2), p.glass);
    r.paint(rect(40, 22, 56, 42), p.glass);
    r.paint(circle({48, 62}, 25.0f), p.glass);
    // A fuller flask for a stronger potion.
    const float level = 70.0f - 6.0f * float(std::clamp(star, 1, 5));
    // The level is 64 at star 1 and 40 at star 5, which is above the top of the inner circle at
    // 41, so the strongest potion fills the bulb. Radius 21 inside 25 leaves a glass wall 4 wide.
    r.paint(both(circle({48, 62}, 21.0f), rect(0, level, 96, 96)), p.liquid);
    r.paint(roundRect(41, 5, 55, 18, 3), p.wood);
    r.paint(capsule({34, 54}, {38, 46}, 3.0f), p.shine);
}

using Drawer = void (*)(Raster&, const Palette&);
// std::less<> allows lookup by a string_view without building a string. The keys are the item
// types that makeIcon receives.
const std::map<std::string, Drawer, std::less<>> kEquipDrawers = {
    {"Sword", drawSword}, {"Glove", drawGlove}, {"Shield", drawShield}, {"Armor", drawArmor},   {"Helmet", drawHelmet},
    {"Boot", drawBoot},   {"Axe", drawAxe},     {"Bow", drawBow},       {"Hammer", drawHammer}, {"Staff", drawStaff}};

// A separate list because the map sorts by name and would put Armor first; this order is the one
// iconItemNames shows.
const char* const kTypesInOrder[] = {"Sword", "Glove", "Shield", "Armor",  "Helmet",
                                     "Boot",  "Axe",   "Bow",    "Hammer", "Staff"};

// ---------------------------------------------------------------- frames

// The tile behind an item: grade-tinted background, a frame that thickens
// with the grade, and one gem per star along the bottom edge.
void drawFrame(Raster& r, int star) {
    const glm::vec4 g = kGrade[std::size_t(std::clamp(star, 1, 5) - 1)];
    const float s = float(kIconSize);
    // The whole tile is filled with the grade colour, then a darker tile is laid inside it; the
    // part left showing is the frame.
    r.paint(roundRect(0, 0, s, s, 12), glm::vec4(glm::vec3(g) * 0.75f, 1.0f));
    const float border = 2.0f + 1.0f * float(star);
    r.paint(roundRect(border, border, s - border, s - border, 10), glm::vec4(glm::vec3(g) * 0.22f + 0.04f, 1.0f));
    if (star >= 4) r.paint(circle({s / 2, s / 2}, 34.0f), glm::vec4(glm::vec3(g), 0.16f));
    // The gems sit 7 above the frame's inner edge: y is 86 at star 1 and 82 at star 5.
    const float gap = 11.0f, y = s - border - 7.0f;
    // Centres the row: three stars start at 48 - 11 = 37 and stand at 37, 48 and 59.
    const float x0 = s / 2 - gap * float(star - 1) / 2;
    for (int i = 0; i < star; ++i) {
        const glm::vec2 c(x0 + gap * float(i), y);
        // A pale lozenge first, then a smaller coloured one, so that a light rim sets the gem off
        // from the dark tile.
        r.paint(polygon({{c.x, c.y - 5}, {c.x + 4.5f, c.y}, {c.x, c.y + 5}, {c.x - 4.5f, c.y}}),
                glm::vec4(1, 1, 1, 0.9f));
        r.paint(polygon({{c.x, c.y - 3.5f}, {c.x + 3, c.y}, {c.x, c.y + 3.5f}, {c.x - 3, c.y}}), g);
    }
}

std::shared_ptr<engine::Sprite> makeIcon(const std::string& type, int star, const std::string& name) {
    Raster r(kIconSize);
    drawFrame(r, star);
    const Palette p = gradedPalette(star);
    // The item gets its own raster because it is shrunk as a whole afterwards, while the frame
    // keeps its size.
    Raster item(kIconSize);
    // A type with no drawing leaves this raster empty, and the icon is then just the frame.
    if (type == kPotionType) drawBottle(item, p, star);
    else if (auto it = kEquipDrawers.find(type); it != kEquipDrawers.end()) it->second(item, p);
    // Lay the item over the frame, scaled to 84 % and lifted above the gems.
    std::shared_ptr<engine::Sprite> art = item.sprite(name);
    std::shared_ptr<engine::Sprite> base = r.sprite(name);
    const float scale = 0.84f;
    // The margins are 7.68 at the left and 2.68 at the top, the latter being 5 less to leave room
    // for the gems.
    const float ox = (1.0f - scale) * kIconSize / 2, oy = (1.0f - scale) * kIconSize / 2 - 5.0f;
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x) {
            // Goes from each target pixel back to its source pixel, so shrinking leaves no holes:
            // x = 48 gives (48 - 7.68) / 0.84 = 48.
            const int sx = int((float(x) - ox) / scale), sy = int((float(y) - oy) / scale);
            if (sx < 0 || sy < 0 || sx >= kIconSize || sy >= kIconSize) continue;
            const std::uint8_t* src = &art->rgba()[(std::size_t(sy) * kIconSize + sx) * 4];
            std::uint8_t* dst = &base->pixels()[(std::size_t(y) * kIconSize + x) * 4];
            const float a = src[3] / 255.0f;
            // The frame's own alpha can be left out of the colour blend because the tile is opaque
            // wherever the shrunken art reaches; its rounded corners lie outside that area.
            for (int k = 0; k < 3; ++k) dst[k] = std::uint8_t(std::lround(src[k] * a + dst[k] * (1.0f - a)));
            dst[3] = std::uint8_t(std::lround(255.0f * (a + dst[3] / 255.0f * (1.0f - a))));
        }
    return base;
}

// ---------------------------------------------------------------- the set

// An icon whose pixels are painted when a renderer first uploads it (headless
// runs never do): the size is fixed, the drawing runs once.
std::shared_ptr<engine::Sprite> later(const std::string& name, std::function<std::shared_ptr<engine::Sprite>()> draw) {
    // The drawn sprite is temporary and gives up its pixels. It must measure kIconSize both ways,
    // as that size is promised here before anything is drawn.
    return std::make_shared<engine::Sprite>(name, kIconSize, kIconSize,
                                            [draw = std::move(draw)] { return std::move(draw()->pixels()); });
}

struct IconSet {
    // The listing order; registerItemIcons also uses the first name as its marker.
    std::vector<std::string> names;
    std::map<std::string, std::shared_ptr<engine::Sprite>, std::less<>> icons;
    std::map<std::string, std::shared_ptr<engine::Sprite>, std::less<>> silhouettes;  // by item type
    std::shared_ptr<engine::Sprite> slot;
    std::shared_ptr<engine::Sprite> star;
};

IconSet buildIcons() {
    IconSet set;
    for (int star = 1; star <= 5; ++star) set.names.push_back(ItemName(kPotionType, star));
    for (int star = 1; star <= 5; ++star)
        for (const char* type : kTypesInOrder) set.names.push_back(std::string(type) + "Star" + std::to_string(star));
    for (const std::string& name : set.names) {
        // Names must be the type, then "Star", then a single digit: "SwordStar3" splits into
        // "Sword" and 3. A two-digit star would lose its first digit.
        const std::size_t cut = name.find("Star");
        // The type, star and name are captured as copies because the drawing runs long after this
        // loop is over.
        set.icons[name] = later(
            name, [type = name.substr(0, cut), star = name.back() - '0', name] { return makeIcon(type, star, name); });
    }
    // Only these six types have a silhouette; slotSilhouette returns nullptr for the others, such
    // as "Axe".
    for (const char* type : {"Sword", "Glove", "Shield", "Armor", "Helmet", "Boot"}) {
        set.silhouettes[type] = later(silhouetteName(type), [type] {
            Raster r(kIconSize);
            kEquipDrawers.at(type)(r, flatPalette(rgb(0.80f, 0.78f, 0.70f)));
            // Painting solid and fading once keeps the tone even; faint colours would build up
            // where the parts of a drawing overlap.
            r.fade(0.30f);
            return r.sprite(silhouetteName(type));
        });
    }
    set.slot = later(kEmptySlotSprite, [] {
        Raster r(kIconSize);
        const float s = float(kIconSize);
        r.paint(roundRect(0, 0, s, s, 12), rgb(0.42f, 0.36f, 0.24f, 0.95f));
        // Inset by 4 on each side, which leaves the lighter tile below showing as a rim.
        r.paint(roundRect(4, 4, s - 4, s - 4, 9), rgb(0.06f, 0.06f, 0.05f, 0.92f));
        r.paint(roundRect(6, 6, s - 6, 12, 4), rgb(0.0f, 0.0f, 0.0f, 0.35f));  // inner shadow along the top
        return r.sprite(kEmptySlotSprite);
    });
    set.star = later(kStarSprite, [] {
        Raster r(kIconSize);
        std::vector<glm::vec2> pts;
        for (int i = 0; i < 10; ++i) {
            // Ten points 36 degrees apart, the even ones on radius 46 and the odd ones on 19. With
            // y down, -90 points straight up, so the first tip is at (48, 4).
            const float a = glm::radians(-90.0f + 36.0f * float(i));
            const float rad = i % 2 == 0 ? 46.0f : 19.0f;
            pts.push_back({48 + rad * std::cos(a), 50 + rad * std::sin(a)});
        }
        r.paint(polygon(pts), rgb(1, 1, 1));
        return r.sprite(kStarSprite);
    });
    return set;
}

const IconSet& icons() {
    // Built on the first call and kept until the process ends, which is why the functions below
    // can hand out references and shared sprites from it.
    static const IconSet set = buildIcons();
    return set;
}

}  // namespace

// Both the sprite's own name and its resource name come from here, so the two cannot drift apart.
std::string silhouetteName(std::string_view itemType) { return "Slot" + std::string(itemType); }

void registerItemIcons(engine::World& world) {
    engine::Resources& res = world.resources();
    // The first item name stands for the whole set: if the world has it, nothing is added again.
    // It is registered together with the rest, so the check holds for all of them.
    if (res.load<engine::Sprite>(kItemSpriteFolder, icons().names.front())) return;
    for (const std::string& name : icons().names) res.add(kItemSpriteFolder, name, icons().icons.at(name));
    res.add(kUiSpriteFolder, kEmptySlotSprite, icons().slot);
    for (const auto& [type, sprite] : icons().silhouettes) res.add(kUiSpriteFolder, silhouetteName(type), sprite);
    res.add(kUiSpriteFolder, kStarSprite, icons().star);
}

std::shared_ptr<engine::Sprite> itemIcon(std::string_view itemName) {
    // Only a lookup: an icon is found here whether or not a world has registered it, and finding
    // it does not paint it.
    auto it = icons().icons.find(itemName);
    return it == icons().icons.end() ? nullptr : it->second;
}

const std::vector<std::string>& iconItemNames() { return icons().names; }

std::shared_ptr<engine::Sprite> emptySlotSprite() { return icons().slot; }

std::shared_ptr<engine::Sprite> slotSilhouette(std::string_view itemType) {
    auto it = icons().silhouettes.find(itemType);
    return it == icons().silhouettes.end() ? nullptr : it->second;
}

std::shared_ptr<engine::Sprite> starSprite() { return icons().star; }

}  // namespace game
