/*
 * Paints a square, repeating ground texture in memory as RGBA bytes. Colour holds a multiplier
 * stored at half value, and alpha holds a separate broad noise pattern. Soil specks, grass tufts
 * and leaves are stamped in that order over a mottled base, so later shapes cover earlier ones.
 * Noise periods and pixel access both wrap at the tile edge, which keeps the seams invisible when
 * tiles sit side by side.
 */
#include "GroundDetail.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

namespace render {
namespace {

// A small generator of its own, so the tile is the same in every run.
class TileRandom {
public:
    explicit TileRandom(std::uint32_t seed) : state_(seed) {}
    // Uses the upper 24 bits of the state, divided by 2^24, so the fraction is at least 0 and
    // below 1. Adding or reordering calls changes every shape painted after that point.
    float next(float lo, float hi) {
        state_ = state_ * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state_ >> 8) / 16777216.0f;
    }

private:
    std::uint32_t state_;
};

float latticeValue(int x, int y, int period) {
    // The second modulo handles negative values: with period 16, -1 becomes 15.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFFu) / 65535.0f;
}

// Smooth value noise that repeats every `period` lattice cells.
float tiledNoise(float x, float y, int period) {
    // floor rather than a plain cast, so negative positions also land in the cell to their lower
    // side.
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    // Smoothstep weights flatten the slope at cell borders, which hides the lattice lines.
    const float sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy);
    const float a = latticeValue(ix, iy, period), b = latticeValue(ix + 1, iy, period);
    const float c = latticeValue(ix, iy + 1, period), d = latticeValue(ix + 1, iy + 1, period);
    return glm::mix(glm::mix(a, b, sx), glm::mix(c, d, sx), sy);
}

// Holds multipliers as floats, where 1 means unchanged; coordinates outside the tile wrap round to
// the far side.
struct Tile {
    int size;
    std::vector<glm::vec3> multiplier;
    glm::vec3& at(int x, int y) {
        x = ((x % size) + size) % size;
        y = ((y % size) + size) % size;
        return multiplier[static_cast<std::size_t>(y) * size + x];
    }
    // Blends a colour multiplier into a soft disc (an ellipse, turned by `angle`).
    void stamp(glm::vec2 centre, glm::vec2 radii, float angle, glm::vec3 colour, float opacity) {
        // One extra texel covers the rounding of the loop bounds.
        const float reach = std::max(radii.x, radii.y) + 1.0f;
        const float c = std::cos(angle), s = std::sin(angle);
        for (int y = static_cast<int>(centre.y - reach); y <= static_cast<int>(centre.y + reach); ++y)
            for (int x = static_cast<int>(centre.x - reach); x <= static_cast<int>(centre.x + reach); ++x) {
                const glm::vec2 d = glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) - centre;
                // Turns the offset into the ellipse's own axes, so dividing by the radii gives 1
                // exactly on its edge.
                const glm::vec2 local(d.x * c + d.y * s, -d.x * s + d.y * c);
                const float r = glm::length(local / radii);
                // Full opacity out to half the radius, then a linear fade to zero at the edge: r =
                // 0.75 gives half the opacity.
                const float w = std::clamp((1.0f - r) * 2.0f, 0.0f, 1.0f) * opacity;
                if (w > 0.0f) at(x, y) = glm::mix(at(x, y), colour, w);
            }
    }
};

}  // namespace

std::vector<std::uint8_t> paintGroundDetail(int size) {
    Tile tile{size, std::vector<glm::vec3>(static_cast<std::size_t>(size) * size)};
    const float n = static_cast<float>(size);
    // A faintly mottled base: two octaves of noise round the unchanged colour.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float fx = static_cast<float>(x) / n, fy = static_cast<float>(y) / n;
            // Each frequency equals its period (16 and 16, 48 and 48), so the noise meets itself
            // at the tile edge. A mismatch would show a seam.
            const float v = 0.65f * tiledNoise(fx * 16.0f, fy * 16.0f, 16) + 0.35f * tiledNoise(fx * 48.0f, fy * 48.0f, 48);
            // The weights sum to 1, so v runs from 0 to 1 and red, for example, from 0.90 to 1.10.
            tile.at(x, y) = glm::vec3(0.90f + 0.20f * v, 0.92f + 0.16f * v, 0.90f + 0.18f * v);
        }
    TileRandom rng(20241225u);
    // A 512-texel tile gives 2, doubling the shapes so they cover the same share of the tile.
    const float texel = n / 256.0f;  // the shapes below are sized for a 256-texel tile
    // Bare soil specks: darker and browner than the grass.
    for (int i = 0; i < 260; ++i) {
        const glm::vec2 at(rng.next(0, n), rng.next(0, n));
        const float r = rng.next(1.5f, 4.0f) * texel;
        tile.stamp(at, {r, r * rng.next(0.6f, 1.0f)}, rng.next(0, 6.28f), {0.78f, 0.62f, 0.48f}, rng.next(0.5f, 0.9f));
    }
    // Grass tufts: a handful of thin blades fanning out from a root, lighter
    // (sunlit tips) or darker (the shade between them).
    for (int i = 0; i < 150; ++i) {
        const glm::vec2 root(rng.next(0, n), rng.next(0, n));
        const bool lit = rng.next(0, 1) < 0.7f;
        const glm::vec3 colour = lit ? glm::vec3(1.22f, 1.30f, 0.95f) : glm::vec3(0.70f, 0.80f, 0.70f);
        const int blades = static_cast<int>(rng.next(4, 8));
        for (int b = 0; b < blades; ++b) {
            // Fans up to 1.2 radians either side of a quarter turn back, which points towards
            // smaller y.
            const float angle = rng.next(-1.2f, 1.2f) - 1.5708f;
            const float length = rng.next(4.0f, 9.0f) * texel;
            const glm::vec2 dir(std::cos(angle), std::sin(angle));
            // Centred half a length from the root, so the blade starts at the root.
            tile.stamp(root + dir * (length * 0.5f), {length * 0.5f, 0.9f * texel}, angle, colour, 0.85f);
        }
    }
    // Fallen leaves: small ellipses in autumn browns, oranges and yellows.
    const glm::vec3 leafColours[] = {{1.75f, 0.80f, 0.55f}, {1.55f, 0.62f, 0.45f}, {1.85f, 1.15f, 0.50f}, {1.20f, 0.60f, 0.48f}};
    for (int i = 0; i < 90; ++i) {
        const glm::vec2 at(rng.next(0, n), rng.next(0, n));
        const float length = rng.next(2.5f, 4.5f) * texel;
        const glm::vec3 colour = leafColours[static_cast<int>(rng.next(0, 4)) % 4];
        tile.stamp(at, {length, length * 0.55f}, rng.next(0, 6.28f), colour, 0.9f);
    }

    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
    auto toByte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Halving lets a byte hold multipliers up to 2: an unchanged 1.0 is stored as 128, and
            // whoever samples the texture must double it.
            const glm::vec3 m = tile.at(x, y) * 0.5f;
            const float fx = static_cast<float>(x) / n, fy = static_cast<float>(y) / n;
            // Just 4 and 9 cells across the tile, so this varies in large patches, unlike the fine
            // mottling in the colour.
            const float patch = 0.7f * tiledNoise(fx * 4.0f, fy * 4.0f, 4) + 0.3f * tiledNoise(fx * 9.0f, fy * 9.0f, 9);
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            p[0] = toByte(m.x);
            p[1] = toByte(m.y);
            p[2] = toByte(m.z);
            p[3] = toByte(patch);
        }
    return rgba;
}

}  // namespace render
