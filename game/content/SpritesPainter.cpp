/*
 * Draws small pictures from signed distance functions: a shape returns the distance in pixels from
 * a point to its edge, negative inside, and a paint returns the colour there. The functions that
 * build or combine shapes return closures holding their own copies, so they can be nested freely.
 * A Painter only records pairs of shape and paint; paintAll later runs through them in order and
 * blends them with premultiplied alpha, and spriteBytes turns the result into 8-bit RGBA with
 * straight alpha.
 */
#include "content/SpritesPainter.h"

#include <algorithm>
#include <cmath>

namespace game::sprites {

Sdf circle(glm::vec2 c, float r) {
    return [c, r](glm::vec2 p) { return glm::length(p - c) - r; };
}

Sdf roundBox(glm::vec2 c, glm::vec2 half, float radius, float angleDegrees) {
    const float a = glm::radians(angleDegrees);
    const float cs = std::cos(a), sn = std::sin(a);
    // A radius larger than the shorter half side is cut down to it, which gives fully round ends.
    // Half sizes must not be negative, or the clamp's limits would cross.
    radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    return [=](glm::vec2 p) {
        const glm::vec2 d0 = p - c;
        // Into the box's own frame (the inverse of its turn).
        const glm::vec2 q(cs * d0.x + sn * d0.y, -sn * d0.x + cs * d0.y);
        // Measures from a box shrunk by the radius, which the last line adds back all round. The
        // first term there counts outside the shrunk box, the second inside: the middle of a box
        // with half sizes 30 and 29 and radius 14 has e = (-16, -15), giving -15 - 14 = -29, the
        // way to the nearest side.
        const glm::vec2 e = glm::abs(q) - half + glm::vec2(radius);
        return glm::length(glm::max(e, glm::vec2(0.0f))) + std::min(std::max(e.x, e.y), 0.0f) - radius;
    };
}

Sdf capsule(glm::vec2 a, glm::vec2 b, float r) {
    return [=](glm::vec2 p) {
        const glm::vec2 pa = p - a, ba = b - a;
        const float len2 = glm::dot(ba, ba);
        // h is the nearest point's place along the segment, 0 at a and 1 at b. If both ends
        // coincide it stays 0 and the shape is a circle.
        const float h = len2 > 0.0f ? std::clamp(glm::dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
        return glm::length(pa - ba * h) - r;
    };
}

Sdf polygon(std::vector<glm::vec2> v) {
    return [v = std::move(v)](glm::vec2 p) {
        const std::size_t n = v.size();
        // Fewer than three corners enclose nothing; the huge distance makes the shape empty, so it
        // paints no pixel.
        if (n < 3) return 1e9f;
        float d = glm::dot(p - v[0], p - v[0]);
        float s = 1.0f;
        // Each edge runs from corner i to the one before it, starting with the closing edge.
        // Neighbouring corners must differ, since the squared edge length is a divisor below.
        // Distances stay squared until the end, which saves a root per edge.
        for (std::size_t i = 0, j = n - 1; i < n; j = i, ++i) {
            const glm::vec2 e = v[j] - v[i], w = p - v[i];
            const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
            d = std::min(d, glm::dot(b, b));
            // Crossings of a ray to the right decide inside or out.
            const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
        }
        return s * std::sqrt(d);
    };
}

Sdf unite(Sdf a, Sdf b) {
    // The smaller distance wins, so a point in either shape is inside. Where the two overlap, the
    // value can understate the true depth.
    return [a = std::move(a), b = std::move(b)](glm::vec2 p) { return std::min(a(p), b(p)); };
}

Sdf subtract(Sdf from, Sdf cut) {
    // Negating b swaps its inside and outside, so what remains is in a but not in b.
    return [a = std::move(from), b = std::move(cut)](glm::vec2 p) { return std::max(a(p), -b(p)); };
}

Sdf intersect(Sdf a, Sdf b) {
    // Both values must be negative for a point to be inside. Any function of a point will do, so
    // q.y - 30 acts as a half plane that keeps what lies above y = 30.
    return [a = std::move(a), b = std::move(b)](glm::vec2 p) { return std::max(a(p), b(p)); };
}

Sdf shell(Sdf shape, float width) {
    // The band is centred on the old edge, with half its width on either side, so it reaches
    // beyond the original shape.
    return [s = std::move(shape), h = width * 0.5f](glm::vec2 p) { return std::abs(s(p)) - h; };
}

Sdf grow(Sdf shape, float by) {
    return [s = std::move(shape), by](glm::vec2 p) { return s(p) - by; };
}

Paint solid(glm::vec4 color) {
    return [color](glm::vec2) { return color; };
}

Paint vertical(glm::vec4 top, glm::vec4 bottom, float y0, float y1) {
    return [=](glm::vec2 p) {
        // Heights beyond y0 and y1 keep the end colours. An empty or reversed range gives the top
        // colour throughout and avoids dividing by zero.
        const float t = y1 > y0 ? std::clamp((p.y - y0) / (y1 - y0), 0.0f, 1.0f) : 0.0f;
        return glm::mix(top, bottom, t);
    };
}

Paint radial(glm::vec2 centre, float radius, glm::vec4 inner, glm::vec4 outer) {
    return [=](glm::vec2 p) {
        const float t = radius > 0.0f ? std::clamp(glm::length(p - centre) / radius, 0.0f, 1.0f) : 1.0f;
        return glm::mix(inner, outer, t);
    };
}

Painter::Painter(int width, int height) : width_(width), height_(height) {}

void Painter::fill(const Sdf& shape, const Paint& paint) { fills_.push_back({shape, paint}); }

std::vector<glm::vec4> Painter::paintAll(int width, int height, const std::vector<Fill>& fills) {
    std::vector<glm::vec4> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), glm::vec4(0.0f));
    for (const auto& [shape, paint] : fills)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Samples at the pixel's centre, so pixel 0 stands for 0.5.
                const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                // Smooths the edge over one pixel: a centre on the edge is half covered, and one
                // half a pixel or more inside is fully covered. This needs distances in pixels.
                const float coverage = std::clamp(0.5f - shape(p), 0.0f, 1.0f);
                if (coverage <= 0.0f) continue;
                glm::vec4 c = paint(p);
                const float a = std::clamp(c.w, 0.0f, 1.0f) * coverage;
                glm::vec4& dst = pixels[static_cast<std::size_t>(y) * width + x];
                // Colour is multiplied by its alpha before blending. The line below then lays it
                // over what is there, weakening the old value by 1 - a, so the order of the fills
                // matters.
                const glm::vec3 src = glm::clamp(glm::vec3(c), 0.0f, 1.0f) * a;
                dst = glm::vec4(src + glm::vec3(dst) * (1.0f - a), a + dst.w * (1.0f - a));
            }
    return pixels;
}

void Painter::fillOutlined(const Sdf& shape, const Paint& paint, glm::vec4 outline, float width) {
    fill(shape, paint);
    // The outline lies inside the shape and does not enlarge it. With a width of 3, a point 1 px
    // deep gives max(-1, -2) = -1 and is painted; one 5 px deep gives max(-5, 2) = 2 and is not.
    fill(intersect(shape, [shape, width](glm::vec2 p) { return -shape(p) - width; }), outline);
}

glm::vec4 Painter::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return glm::vec4(0.0f);
    // Paints the whole picture for one pixel, so calling this in a loop is costly. The result is
    // divided by its alpha to give the colour as it was meant.
    const glm::vec4 c = paintAll(width_, height_, fills_)[static_cast<std::size_t>(y) * width_ + x];
    return c.w > 0.0f ? glm::vec4(glm::vec3(c) / c.w, c.w) : glm::vec4(0.0f);
}

std::shared_ptr<engine::Sprite> Painter::sprite(std::string name) const {
    // The function handed over copies the size and the fills, so the sprite does not need this
    // Painter afterwards and fills added later do not change it.
    return std::make_shared<engine::Sprite>(
        std::move(name), width_, height_,
        [w = width_, h = height_, fills = fills_] { return spriteBytes(w, h, paintAll(w, h, fills)); });
}

std::vector<std::uint8_t> Painter::spriteBytes(int width, int height, const std::vector<glm::vec4>& pixels) {
    std::vector<glm::vec4> straight(pixels.size());
    std::vector<char> known(pixels.size(), 0);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        if (pixels[i].w > 1e-4f) {
            // Undoes the premultiplication. Almost clear pixels are skipped, as dividing by a tiny
            // alpha would blow up rounding errors; they count as unknown and start as transparent
            // black.
            straight[i] = glm::vec4(glm::vec3(pixels[i]) / pixels[i].w, pixels[i].w);
            known[i] = 1;
        }
    // Spread edge colours a few pixels into the transparent area (alpha stays 0).
    for (int pass = 0; pass < 3; ++pass) {
        // New finds go into a copy, so a pass reads only pixels known before it began and grows
        // the border by exactly one pixel. Without these colours, a filtered or scaled sprite
        // would mix black into its edges.
        std::vector<char> next = known;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * width + x;
                if (known[i]) continue;
                glm::vec3 sum(0.0f);
                int n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                        const std::size_t j = static_cast<std::size_t>(ny) * width + nx;
                        if (known[j]) {
                            sum += glm::vec3(straight[j]);
                            ++n;
                        }
                    }
                if (n) {
                    straight[i] = glm::vec4(sum / static_cast<float>(n), 0.0f);
                    next[i] = 1;
                }
            }
        known = std::move(next);
    }
    std::vector<std::uint8_t> rgba(pixels.size() * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        for (int k = 0; k < 4; ++k)
            rgba[i * 4 + k] = static_cast<std::uint8_t>(std::clamp(straight[i][k], 0.0f, 1.0f) * 255.0f + 0.5f);
    return rgba;
}

}  // namespace game::sprites
