#pragma once
// A small raster canvas for the procedural UI art. Shapes are signed distance
// functions in pixels (origin at the top-left corner, y down, as sprite rows
// run); painting covers where the distance is below zero with one pixel of
// anti-aliasing and composites "over" what is already there. The painter
// keeps the list of fills and lays them down only when the pixels are asked
// for: a sprite it makes is painted when a renderer first uploads it, so
// headless runs never paint.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Sprite.h"

namespace game::sprites {

// Signed distance in pixels: negative inside, positive outside.
using Sdf = std::function<float(glm::vec2)>;
// Colour (straight alpha) at a pixel.
using Paint = std::function<glm::vec4(glm::vec2)>;

// ---- shapes
Sdf circle(glm::vec2 centre, float radius);
// A box of this half size with rounded corners, turned by angleDegrees (clockwise on the image).
Sdf roundBox(glm::vec2 centre, glm::vec2 half, float radius, float angleDegrees = 0.0f);
// A stroke from a to b, `radius` thick on either side, with round ends.
Sdf capsule(glm::vec2 a, glm::vec2 b, float radius);
// A closed polygon through the points (any winding, may be concave).
Sdf polygon(std::vector<glm::vec2> points);
Sdf unite(Sdf a, Sdf b);
Sdf subtract(Sdf from, Sdf cut);
Sdf intersect(Sdf a, Sdf b);
// A band `width` wide centred on the edge of the shape.
Sdf shell(Sdf shape, float width);
// The shape grown (positive) or shrunk (negative) by this many pixels.
Sdf grow(Sdf shape, float by);

// ---- paints
Paint solid(glm::vec4 color);
// From `top` at row y0 to `bottom` at row y1, clamped outside.
Paint vertical(glm::vec4 top, glm::vec4 bottom, float y0, float y1);
// From `inner` at the centre to `outer` at the radius.
Paint radial(glm::vec2 centre, float radius, glm::vec4 inner, glm::vec4 outer);

class Painter {
public:
    Painter(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // Paints the shape over the canvas (when the pixels are made).
    void fill(const Sdf& shape, const Paint& paint);
    void fill(const Sdf& shape, glm::vec4 color) { fill(shape, solid(color)); }
    // The shape filled, with an outline of `width` pixels laid over its edge, inside.
    void fillOutlined(const Sdf& shape, const Paint& paint, glm::vec4 outline, float width);
    // The colour at a pixel (straight alpha).
    glm::vec4 at(int x, int y) const;
    // The canvas as a sprite, painted on first use. Transparent pixels take the
    // colour of their painted neighbours, so linear filtering shows no dark
    // fringe at edges.
    std::shared_ptr<engine::Sprite> sprite(std::string name) const;

private:
    struct Fill {
        Sdf shape;
        Paint paint;
    };
    // Every fill laid down in order, premultiplied alpha.
    static std::vector<glm::vec4> paintAll(int width, int height, const std::vector<Fill>& fills);
    static std::vector<std::uint8_t> spriteBytes(int width, int height, const std::vector<glm::vec4>& pixels);

    int width_, height_;
    std::vector<Fill> fills_;
};

}  // namespace game::sprites
