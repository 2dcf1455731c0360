/*
 * Composes the UI pictures from simple shapes laid over one another. A maker sets up a Painter of
 * a fixed pixel size, adds fills from back to front, so that a later fill covers an earlier one,
 * and turns the list into a named sprite through done(). The public functions hold their results
 * in function-local statics: the first call builds them and later calls share the same objects.
 * Coordinates are pixels with y growing downwards, and directions are written (sin a, -cos a), so
 * angle 0 points up and growing angles turn clockwise.
 */
#include "content/Sprites.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/SpritesPainter.h"
#include "engine/ui/Graphic.h"

namespace game::sprites {

using glm::vec2;
using glm::vec4;

namespace {

// Shared outline colours: warm near-black for wood and leather, cool for metal.
const vec4 kInkWarm{0.20f, 0.11f, 0.05f, 1.0f};
const vec4 kInkCool{0.11f, 0.12f, 0.16f, 1.0f};
const vec4 kGoldLight{1.00f, 0.90f, 0.52f, 1.0f};
const vec4 kGoldDark{0.86f, 0.60f, 0.16f, 1.0f};
const vec4 kSteelLight{0.93f, 0.95f, 0.99f, 1.0f};
const vec4 kSteelDark{0.55f, 0.60f, 0.68f, 1.0f};

std::shared_ptr<const engine::Sprite> done(const Painter& p, const char* name) { return p.sprite(name); }

// The frame is four concentric boxes, each covering the middle of the one before. The corner
// radius shrinks by the same amount as the half size (32 to 30 takes 17 to 15, 30 to 27 takes 15
// to 12), which keeps the bands equally wide round the corners: 2 px dark, 3 px gold, 1.5 px dark.
Sliced makePanel() {
    Painter p(64, 64);
    const vec2 c(32.0f);
    p.fill(roundBox(c, {32, 32}, 17), vec4(0.03f, 0.03f, 0.02f, 0.85f));
    p.fill(roundBox(c, {30, 30}, 15), vertical({0.96f, 0.82f, 0.46f, 1}, {0.64f, 0.46f, 0.20f, 1}, 2, 62));
    p.fill(roundBox(c, {27, 27}, 12), vec4(0.12f, 0.09f, 0.04f, 1.0f));
    p.fill(roundBox(c, {25.5f, 25.5f}, 10.5f), vertical({0.17f, 0.21f, 0.15f, 1}, {0.10f, 0.12f, 0.09f, 1}, 6, 40));
    // A faint sheen under the top edge of the frame.
    p.fill(roundBox({32, 9}, {23, 2}, 2), vec4(1.0f, 1.0f, 1.0f, 0.06f));
    // The border must be wider than the outermost corner radius, or stretching would pull the
    // curves out of shape. Here 22 covers the 17 px corner and leaves columns and rows 22 to 42 to
    // stretch.
    return {done(p, "ui_panel"), vec4(22.0f)};
}

Sliced makeButton() {
    Painter p(64, 64);
    // The shadow box ends at y = 63 and the body, painted over it, at y = 60, so 3 px of shadow
    // show below.
    p.fill(roundBox({32, 34}, {31, 29}, 15), vec4(0.0f, 0.0f, 0.0f, 0.35f));  // drop shadow
    const Sdf body = roundBox({32, 31}, {30, 29}, 14);
    // The body stays in neutral greys, from white down to 0.70, so that a tint multiplied in keeps
    // its hue and only darkens towards the bottom.
    p.fillOutlined(body, vertical(vec4(1.0f), {0.70f, 0.70f, 0.70f, 1}, 4, 60), {0.30f, 0.30f, 0.30f, 1}, 2.5f);
    // Gloss fading down the upper half (no hard edge where the sprite stretches) and a dark line above the lower edge.
    p.fill(roundBox({32, 31}, {26, 25}, 10), vertical({1, 1, 1, 0.30f}, {1, 1, 1, 0.0f}, 6, 34));
    p.fill(roundBox({32, 55}, {24, 1.2f}, 1), vec4(0.0f, 0.0f, 0.0f, 0.18f));
    return {done(p, "ui_button"), vec4(20.0f)};
}

Sliced makeInset() {
    Painter p(48, 48);
    // The box stops 1 px short of the picture's sides, which leaves room for the outer half of the
    // lip bands: a shell lies half inside and half outside the edge it follows.
    const Sdf box = roundBox({24, 24}, {23, 23}, 9);
    p.fill(box, vec4(0.02f, 0.03f, 0.02f, 0.62f));
    // Light catches the lower lip, the upper one lies in shadow; both fade out along the sides.
    p.fill(shell(box, 2.0f), vertical({1, 1, 1, 0.0f}, {1, 1, 1, 0.18f}, 16, 46));
    p.fill(shell(box, 3.0f), vertical({0, 0, 0, 0.5f}, {0, 0, 0, 0.0f}, 2, 32));
    return {done(p, "ui_inset"), vec4(14.0f)};
}

Sliced makePlate() {
    Painter p(64, 48);
    const Sdf box = roundBox({32, 24}, {31, 22}, 12);
    p.fillOutlined(box, vertical({0.95f, 0.78f, 0.40f, 1}, {0.62f, 0.40f, 0.16f, 1}, 2, 46), {0.26f, 0.15f, 0.05f, 1},
                   2.5f);
    p.fill(roundBox({32, 10}, {26, 4}, 3.5f), vec4(1.0f, 1.0f, 0.9f, 0.22f));
    // The corners end 14 px in from the top and bottom, so 18 holds them. Of the 48 rows, 12 are
    // left to stretch.
    return {done(p, "ui_plate"), vec4(18.0f)};
}

Sliced makePill() {
    Painter p(32, 32);
    p.fill(circle({16, 16}, 15.5f), vec4(1.0f));
    // A border of 15 on each side of 32 px leaves a strip of only 2 px to stretch, so the two half
    // circles become the round ends of a bar of any length.
    return {done(p, "ui_pill"), vec4(15.0f)};
}

// ---- tab pictograms, 96 x 96

std::shared_ptr<const engine::Sprite> bagIcon() {
    Painter p(96, 96);
    const vec4 leatherTop{0.82f, 0.56f, 0.30f, 1}, leatherBottom{0.54f, 0.33f, 0.15f, 1};
    // The carrying loop: the upper half of a ring.
    p.fill(intersect(shell(circle({48, 28}, 14), 7.0f), [](vec2 q) { return q.y - 30.0f; }), kInkWarm);
    // The same half ring again, 3 px wide on the 7 px one, which leaves a dark line of 2 px on
    // either side. The extra function is negative above y = 30 and so cuts the lower half away;
    // the flap, which starts at y = 30, meets the cut ends.
    p.fill(intersect(shell(circle({48, 28}, 14), 3.0f), [](vec2 q) { return q.y - 30.0f; }),
           vec4(0.60f, 0.38f, 0.18f, 1));
    p.fillOutlined(roundBox({48, 60}, {32, 28}, 15), vertical(leatherTop, leatherBottom, 30, 90), kInkWarm, 3.0f);
    // The pocket goes on before the flap and the clasp last, so that the clasp (y 51 to 63) lies
    // across the flap's lower edge at y = 58.
    p.fillOutlined(roundBox({48, 74}, {18, 10}, 5),
                   vertical({0.66f, 0.42f, 0.20f, 1}, {0.48f, 0.28f, 0.12f, 1}, 64, 84), kInkWarm, 2.5f);
    p.fillOutlined(roundBox({48, 44}, {30, 14}, 10),
                   vertical({0.70f, 0.45f, 0.22f, 1}, {0.56f, 0.34f, 0.15f, 1}, 30, 58), kInkWarm, 3.0f);
    p.fillOutlined(roundBox({48, 57}, {7, 6}, 2), vertical(kGoldLight, kGoldDark, 51, 63), kInkWarm, 2.0f);
    return done(p, "icon_bag");
}

// A cash coin with a square hole, centred at c.
void paintCoin(Painter& p, vec2 c, float r, float shade) {
    // All measures follow r, so one routine serves each size of coin. Because the hole is cut out
    // of the shape itself, whatever lies behind shows through it and the outline below runs round
    // the hole as well as the rim.
    const Sdf face = subtract(circle(c, r), roundBox(c, vec2(r * 0.26f), r * 0.05f));
    // The light's centre sits up and to the left by 0.3 r, and the gradient reaches 1.6 r so that
    // the far rim still gets most of the dark tone: it lies about 1.42 r from that centre. The
    // minimum line widths here and below keep the lines visible on small coins.
    p.fillOutlined(face, radial(c - vec2(r * 0.3f), r * 1.6f, kGoldLight * shade, kGoldDark * shade),
                   {0.45f, 0.28f, 0.04f, 1}, std::max(2.0f, r * 0.09f));
    p.fill(shell(circle(c, r * 0.74f), std::max(1.5f, r * 0.07f)), vec4(0.66f, 0.42f, 0.08f, 0.9f));
    p.fill(shell(roundBox(c, vec2(r * 0.26f + r * 0.1f), r * 0.05f), std::max(1.2f, r * 0.05f)),
           vec4(0.66f, 0.42f, 0.08f, 0.9f));
}

std::shared_ptr<const engine::Sprite> coinIcon() {
    Painter p(96, 96);
    // The rear coin comes first and darker, so the larger one overlaps it and stands out in front.
    paintCoin(p, {62, 36}, 24, 0.82f);
    paintCoin(p, {42, 56}, 33, 1.0f);
    return done(p, "icon_coin");
}

std::shared_ptr<const engine::Sprite> hammerIcon() {
    Painter p(96, 96);
    p.fillOutlined(capsule({24, 82}, {58, 40}, 6.5f),
                   vertical({0.80f, 0.55f, 0.30f, 1}, {0.50f, 0.30f, 0.14f, 1}, 40, 86), kInkWarm, 2.5f);
    p.fill(capsule({28, 78}, {36, 68}, 7.5f), vec4(0.30f, 0.18f, 0.08f, 1));  // the grip's wrap
    // The head is turned 40 degrees clockwise, which sets it square to the handle: the handle
    // rises at about 51 degrees. It is painted after the handle and hides the handle's upper end.
    p.fillOutlined(roundBox({60, 36}, {26, 13}, 4, 40.0f), vertical(kSteelLight, kSteelDark, 14, 58), kInkCool, 3.0f);
    p.fill(roundBox({54, 30}, {16, 3}, 2, 40.0f), vec4(1.0f, 1.0f, 1.0f, 0.55f));
    // A glint on the striking face.
    p.fill(polygon({{84, 8}, {87, 15}, {94, 18}, {87, 21}, {84, 28}, {81, 21}, {74, 18}, {81, 15}}), kGoldLight);
    return done(p, "icon_hammer");
}

std::shared_ptr<const engine::Sprite> anvilIcon() {
    Painter p(96, 96);
    const Sdf anvil = polygon({{8, 34},
                               {28, 28},
                               {86, 28},
                               {86, 42},
                               {66, 47},
                               {60, 62},
                               {74, 67},
                               {78, 80},
                               {20, 80},
                               {24, 67},
                               {38, 62},
                               {34, 48},
                               {26, 45},
                               {16, 41}});
    // The gradient runs from 28 to 80, the polygon's own top and bottom, so the whole range of
    // tones is used.
    p.fillOutlined(anvil, vertical({0.66f, 0.70f, 0.78f, 1}, {0.26f, 0.28f, 0.34f, 1}, 28, 80), kInkCool, 3.0f);
    p.fill(roundBox({58, 32}, {25, 2}, 1.5f), vec4(1.0f, 1.0f, 1.0f, 0.6f));
    // Sparks from the last blow.
    const vec4 ember{1.0f, 0.55f, 0.12f, 1.0f};
    for (vec2 at : {vec2(64, 14), vec2(78, 8), vec2(50, 10), vec2(86, 20)}) {
        p.fill(circle(at, 4.0f), ember);
        p.fill(circle(at, 2.0f), kGoldLight);
    }
    return done(p, "icon_anvil");
}

// A sword from its tip to its guard, for the crossed swords.
void paintSword(Painter& p, vec2 tip, vec2 guard) {
    // d points from the tip to the guard and n across the blade; every part is placed along these
    // two, so a sword can lie at any angle. The tip and the guard must differ, as a zero vector
    // has no direction.
    const vec2 d = glm::normalize(guard - tip), n(-d.y, d.x);
    const float w = 5.5f;
    // The blade is a point 9 px long that widens to 5.5 px on either side and then runs straight
    // to the guard. The gradients use picture heights rather than the sword's own axis, so they
    // suit swords placed like the two in swordsIcon, with the guard near y = 62.
    p.fillOutlined(polygon({tip, tip + d * 9.0f + n * w, guard + n * w, guard - n * w, tip + d * 9.0f - n * w}),
                   vertical(kSteelLight, kSteelDark, 10, 70), kInkCool, 2.5f);
    p.fill(capsule(tip + d * 8.0f, guard - d * 2.0f, 1.0f), vec4(0.58f, 0.64f, 0.74f, 1));
    // The grip goes down first; the cross guard then covers its upper end, and the pommel, centred
    // 20 px behind the guard, covers its lower end.
    p.fillOutlined(capsule(guard, guard + d * 15.0f, 4.0f),
                   vertical({0.62f, 0.38f, 0.18f, 1}, {0.40f, 0.22f, 0.10f, 1}, 60, 90), kInkWarm, 2.0f);
    p.fillOutlined(capsule(guard + n * 13.0f, guard - n * 13.0f, 4.0f), vertical(kGoldLight, kGoldDark, 55, 80),
                   kInkWarm, 2.0f);
    p.fillOutlined(circle(guard + d * 20.0f, 5.5f), vertical(kGoldLight, kGoldDark, 70, 95), kInkWarm, 2.0f);
}

std::shared_ptr<const engine::Sprite> swordsIcon() {
    Painter p(96, 96);
    // The two are mirror images about x = 48 (14 and 82, 64 and 32), and the second passes over
    // the first where they cross.
    paintSword(p, {14, 12}, {64, 62});
    paintSword(p, {82, 12}, {32, 62});
    return done(p, "icon_swords");
}

std::shared_ptr<const engine::Sprite> gearIcon() {
    Painter p(96, 96);
    const vec2 c(48.0f);
    Sdf gear = circle(c, 29.0f);
    // A tooth reaches from 24 to 42 px from the middle, so its root sinks 5 px into the disc of
    // radius 29 and the union has no gap. Its box is turned by the angle at which it is placed,
    // which points it outwards.
    for (int i = 0; i < 8; ++i) {
        const float a = glm::radians(45.0f * float(i));
        gear = unite(gear, roundBox(c + vec2(std::sin(a), -std::cos(a)) * 33.0f, {8.0f, 9.0f}, 2.5f, 45.0f * float(i)));
    }
    // The hole is cut after the teeth are joined and before the outline is drawn, so a single
    // outline follows the teeth and the hole.
    gear = subtract(gear, circle(c, 12.0f));
    p.fillOutlined(gear, vertical({0.86f, 0.89f, 0.94f, 1}, {0.46f, 0.51f, 0.60f, 1}, 6, 90), kInkCool, 3.0f);
    p.fill(shell(circle(c, 21.0f), 2.5f), vec4(0.36f, 0.40f, 0.48f, 1));
    return done(p, "icon_gear");
}

}  // namespace

// The static is made on the first call, which C++ keeps to one thread even when several arrive
// together, and the reference stays good until the program shuts down.
const Sliced& panel() {
    static const Sliced s = makePanel();
    return s;
}

const Sliced& button() {
    static const Sliced s = makeButton();
    return s;
}

const Sliced& inset() {
    static const Sliced s = makeInset();
    return s;
}

const Sliced& plate() {
    static const Sliced s = makePlate();
    return s;
}

const Sliced& pill() {
    static const Sliced s = makePill();
    return s;
}

std::shared_ptr<const engine::Sprite> tabIcon(TabIcon icon) {
    // The order must match TabIcon, since the enum value is the index. The first call makes all
    // six icons, whichever one is asked for.
    static const std::shared_ptr<const engine::Sprite> icons[] = {bagIcon(),   coinIcon(),   hammerIcon(),
                                                                  anvilIcon(), swordsIcon(), gearIcon()};
    const int i = static_cast<int>(icon);
    // A number cast to TabIcon from outside the list gives a null pointer, so callers that pass
    // such values must expect it.
    return i >= 0 && i < 6 ? icons[i] : nullptr;
}

std::shared_ptr<const engine::Sprite> disc() {
    static const std::shared_ptr<const engine::Sprite> s = [] {
        Painter p(64, 64);
        p.fill(circle({32, 32}, 31.0f), radial({32, 32}, 31.0f, vec4(1.0f), vec4(1.0f, 1.0f, 1.0f, 0.86f)));
        return done(p, "ui_disc");
    }();
    return s;
}

std::shared_ptr<const engine::Sprite> edgeGlow() {
    static const std::shared_ptr<const engine::Sprite> s = [] {
        Painter p(64, 64);
        const vec2 c(32.0f);
        // The box is larger than the picture and therefore covers every pixel fully; only the
        // paint below decides what can be seen.
        p.fill(roundBox(c, vec2(40.0f), 0.0f), [c](vec2 at) {
            // Distance from the middle, 1 at the middle of an edge; clear up to 0.6.
            const float d = glm::length((at - c) / c);
            // Near the middle of an edge d is about 1, giving 0.8 and after squaring an alpha of
            // 0.64. From d = 1.1 on, towards the corners, the glow is opaque. Squaring makes it
            // start gently instead of with a visible line.
            const float a = std::clamp((d - 0.6f) / 0.5f, 0.0f, 1.0f);
            return vec4(1.0f, 1.0f, 1.0f, a * a);
        });
        return done(p, "ui_edge_glow");
    }();
    return s;
}

std::shared_ptr<const engine::Sprite> ring() {
    static const std::shared_ptr<const engine::Sprite> s = [] {
        Painter p(128, 128);
        const vec2 c(64.0f);
        p.fill(circle(c, 62.0f), radial(c, 62.0f, vec4(1.0f, 1.0f, 1.0f, 0.10f), vec4(1.0f, 1.0f, 1.0f, 0.35f)));
        p.fill(shell(circle(c, 60.0f), 4.0f), vec4(1.0f));
        // Four small direction marks inside the rim.
        for (int i = 0; i < 4; ++i) {
            const float a = glm::radians(90.0f * float(i));
            // d points outwards and n lies across it, so each triangle has its tip at 52 px and
            // its base at 44 px, clear of the rim that begins at 58 px.
            const vec2 d(std::sin(a), -std::cos(a)), n(-d.y, d.x);
            p.fill(polygon({c + d * 52.0f, c + d * 44.0f + n * 6.0f, c + d * 44.0f - n * 6.0f}),
                   vec4(1.0f, 1.0f, 1.0f, 0.8f));
        }
        return done(p, "ui_ring");
    }();
    return s;
}

std::shared_ptr<const engine::Sprite> portrait() {
    static const std::shared_ptr<const engine::Sprite> s = [] {
        Painter p(128, 128);
        const vec2 c(64.0f);
        // Three discs make the round frame: a dark edge of 2 px, a gold band of 6 px, then the
        // sky, whose shape also serves as the clip. intersect() takes its shapes by value, so the
        // recorded fills own copies and do not depend on these locals.
        p.fill(circle(c, 63.0f), vec4(0.05f, 0.04f, 0.02f, 0.9f));
        p.fill(circle(c, 61.0f), vertical({0.96f, 0.82f, 0.46f, 1}, {0.64f, 0.46f, 0.20f, 1}, 2, 126));
        const Sdf inner = circle(c, 55.0f);
        p.fill(inner, vertical({0.55f, 0.78f, 0.95f, 1}, {0.78f, 0.90f, 0.80f, 1}, 10, 118));
        // Everything of the hero is clipped to the inner disc.
        auto clip = [&](Sdf s2) { return intersect(s2, inner); };
        // The figure is built from back to front: shoulders, neck, head, hair, face. The
        // shoulders' box runs on below the picture, and the clip gives it the frame's curve.
        p.fill(clip(roundBox({64, 122}, {40, 26}, 18)),
               vertical({0.25f, 0.48f, 0.88f, 1}, {0.14f, 0.30f, 0.62f, 1}, 96, 128));
        p.fill(clip(roundBox({64, 100}, {9, 8}, 3)), vec4(0.90f, 0.72f, 0.56f, 1));
        p.fillOutlined(clip(circle({64, 66}, 30)), vertical({1.0f, 0.86f, 0.70f, 1}, {0.92f, 0.72f, 0.56f, 1}, 36, 96),
                       {0.45f, 0.28f, 0.18f, 1}, 2.0f);
        // Cutting away everything from y = 60 down leaves a cap of hair with a straight fringe
        // above the eyes at y = 70.
        const Sdf hair = subtract(circle({64, 58}, 32), roundBox({64, 76}, {40, 16}, 4));
        p.fill(clip(subtract(hair, circle({88, 84}, 18))),
               vertical({0.50f, 0.32f, 0.16f, 1}, {0.32f, 0.19f, 0.09f, 1}, 26, 70));
        for (float x : {52.0f, 76.0f}) {
            p.fill(roundBox({x, 70}, {3.2f, 4.5f}, 3), vec4(0.12f, 0.09f, 0.08f, 1));
            p.fill(circle({x + 1.0f, 68.5f}, 1.2f), vec4(1.0f));
        }
        p.fill(circle({46, 80}, 5), vec4(1.0f, 0.55f, 0.50f, 0.35f));
        p.fill(circle({82, 80}, 5), vec4(1.0f, 0.55f, 0.50f, 0.35f));
        // The added function is negative below y = 82, so just the lowest arc of the small ring
        // remains, which reads as a smile.
        p.fill(intersect(shell(circle({64, 78}, 8), 2.2f), [](vec2 q) { return 82.0f - q.y; }),
               vec4(0.55f, 0.25f, 0.18f, 1));
        return done(p, "ui_portrait");
    }();
    return s;
}

std::shared_ptr<const engine::Sprite> coin() {
    static const std::shared_ptr<const engine::Sprite> s = [] {
        Painter p(64, 64);
        paintCoin(p, {32, 32}, 29, 1.0f);
        return done(p, "ui_coin");
    }();
    return s;
}

namespace {

const vec4 kMarkRim{0.05f, 0.05f, 0.04f, 0.95f};

// A regular polygon of n corners round c, the first straight up.
std::vector<vec2> regular(vec2 c, float r, int n, float turn = 0.0f) {
    // The corners run clockwise from the top; turn is in radians and rotates them all.
    std::vector<vec2> out;
    for (int i = 0; i < n; ++i) {
        const float a = turn + 6.2831853f * float(i) / float(n);
        out.push_back(c + vec2(std::sin(a), -std::cos(a)) * r);
    }
    return out;
}

// Shapes are designed for a 64 x 64 picture, and c must be its middle: the boss's crown has fixed
// coordinates and would not follow another centre.
Sdf markShape(MapMark mark, vec2 c) {
    switch (mark) {
        case MapMark::Hero: return circle(c, 28.0f);
        case MapMark::Enemy: return circle(c, 24.0f);
        case MapMark::Boss: {
            // A disc under a three-pointed crown.
            Sdf crown = polygon({{10, 30}, {10, 6}, {21, 18}, {32, 4}, {43, 18}, {54, 6}, {54, 30}});
            return unite(circle({32, 38}, 22.0f), crown);
        }
        case MapMark::Grade1: return roundBox(c, vec2(21.0f), 3.0f);
        case MapMark::Grade2: return roundBox(c, vec2(20.0f), 2.0f, 45.0f);
        // Turned by 45 degrees, the square's corners reach about 27.5 px from the middle, so they
        // stay within the 32 px available even with the rim.
        case MapMark::Grade3: return polygon(regular(c + vec2(0, 4), 29.0f, 3));
        // A turn of 30 degrees puts corners at the left and right and flat sides at the top and
        // bottom.
        case MapMark::Grade4: return polygon(regular(c, 27.0f, 6, 0.5235988f));
        case MapMark::Grade5: {
            std::vector<vec2> star;
            for (int i = 0; i < 10; ++i) {
                const float a = 6.2831853f * float(i) / 10.0f;
                // Even corners are the tips and odd ones the notches, which makes five points with
                // the first straight up.
                const float r = i % 2 == 0 ? 30.0f : 13.0f;
                star.push_back(c + vec2(std::sin(a), -std::cos(a)) * r);
            }
            return polygon(star);
        }
    }
    // Reached only by a value that is none of the enumerators; it gets the enemy's disc.
    return circle(c, 24.0f);
}

}  // namespace

std::shared_ptr<const engine::Sprite> mapMark(MapMark mark) {
    static const std::vector<std::shared_ptr<const engine::Sprite>> marks = [] {
        std::vector<std::shared_ptr<const engine::Sprite>> out;
        // The list is indexed by the enum value, so MapMark must count up from 0 without gaps and
        // Grade5 must stay last. A kind added after it would have no entry here.
        for (int i = 0; i <= static_cast<int>(MapMark::Grade5); ++i) {
            const auto m = static_cast<MapMark>(i);
            Painter p(64, 64);
            const vec2 c(32.0f);
            const Sdf shape = markShape(m, c);
            // The dark shape is 1 px larger than the mark and the white one 4 px smaller, leaving
            // a rim 5 px wide. An enemy's disc of 24 thus becomes dark to 25 and white to 20.
            p.fill(grow(shape, 1.0f), kMarkRim);
            p.fill(grow(shape, -4.0f), vec4(1.0f));
            // The hero: a dark gap and a white dot in the middle, a "you are here".
            if (m == MapMark::Hero) {
                p.fill(circle(c, 15.0f), kMarkRim);
                p.fill(circle(c, 10.0f), vec4(1.0f));
            }
            out.push_back(done(p, (std::string("ui_map_mark") + std::to_string(i)).c_str()));
        }
        return out;
    }();
    return marks[static_cast<std::size_t>(mark)];
}

MapMark gradeMark(int grade) {
    // Relies on the five grades standing next to each other in the enum. Grade 3 becomes Grade1 +
    // 2, which is Grade3; 0 gives Grade1 and 9 gives Grade5.
    return static_cast<MapMark>(static_cast<int>(MapMark::Grade1) + std::clamp(grade, 1, 5) - 1);
}

std::shared_ptr<const engine::Sprite> arrow() {
    static const std::shared_ptr<const engine::Sprite> s = [] {
        Painter p(64, 64);
        // The third corner, at y = 42, lies above the two tails at y = 56 and notches the back, so
        // the direction is clear at a small size.
        const Sdf head = polygon({{32, 3}, {60, 56}, {32, 42}, {4, 56}});
        p.fill(grow(head, 1.0f), kMarkRim);
        p.fill(grow(head, -4.0f), vec4(1.0f));
        return done(p, "ui_arrow");
    }();
    return s;
}

void applySliced(engine::ui::Image& image, const Sliced& sliced, float borderScale) {
    // The image shares the sprite rather than owning a copy, and its colour is left alone, so a
    // tint set before or after this call holds.
    image.sprite = sliced.sprite;
    image.type = engine::ui::ImageType::Sliced;
    image.border = sliced.border;
    image.borderScale = borderScale;
}

}  // namespace game::sprites
