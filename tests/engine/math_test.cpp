// The platform-independent maths: accurate to the last bit against the C
// library over dense ranges, C's rules at the edges (zeros, infinities, NaN),
// and results pinned, because seeded runs and save files follow from them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/Math.h"

namespace {

namespace m = engine::math;

std::uint32_t bitsOf(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

// Distance in units in the last place, across zero too.
std::int64_t ulpsBetween(float a, float b) {
    const auto ordered = [](float v) {
        const std::int64_t u = bitsOf(v);
        return u & 0x80000000 ? -(u & 0x7fffffff) : u;
    };
    return std::llabs(ordered(a) - ordered(b));
}

struct Unary {
    const char* name;
    float (*ours)(float);
    float (*libF)(float);    // the C library's float function
    double (*libD)(double);  // its double function, rounded to float: the correctly rounded value but for
                             // vanishingly rare double-rounding cases
    float lo, hi;
};

const Unary kUnary[] = {
    {"sin", m::sin, ::sinf, ::sin, -8.0f * m::kPi, 8.0f * m::kPi},
    {"cos", m::cos, ::cosf, ::cos, -8.0f * m::kPi, 8.0f * m::kPi},
    {"sin far out", m::sin, ::sinf, ::sin, -1.0e6f, 1.0e6f},
    {"cos far out", m::cos, ::cosf, ::cos, -1.0e6f, 1.0e6f},
    {"tan", m::tan, ::tanf, ::tan, -1.6f, 1.6f},
    {"asin", m::asin, ::asinf, ::asin, -1.0f, 1.0f},
    {"acos", m::acos, ::acosf, ::acos, -1.0f, 1.0f},
    {"atan", m::atan, ::atanf, ::atan, -50.0f, 50.0f},
    {"exp2", m::exp2, ::exp2f, ::exp2, -30.0f, 30.0f},
    {"log2", m::log2, ::log2f, ::log2, 1.0e-4f, 1.0e4f},
    {"log2 near 1", m::log2, ::log2f, ::log2, 0.9f, 1.1f},
};

TEST(Math, EachFunctionIsCorrectlyRoundedOverADenseRange) {
    constexpr int kSteps = 1 << 20;
    for (const Unary& f : kUnary) {
        std::int64_t worstVsLib = 0;
        int offReference = 0;
        float firstOff = 0.0f;
        for (int i = 0; i <= kSteps; ++i) {
            const float x = f.lo + (f.hi - f.lo) * static_cast<float>(i) / static_cast<float>(kSteps);
            const float ours = f.ours(x);
            worstVsLib = std::max(worstVsLib, ulpsBetween(ours, f.libF(x)));
            if (ours != static_cast<float>(f.libD(x)) && offReference++ == 0) firstOff = x;
        }
        EXPECT_LE(worstVsLib, 1) << f.name;
        // Double rounding could part the two once in about a billion; none was
        // seen over these ranges.
        EXPECT_LE(offReference, 2) << f.name << ", first at x = " << firstOff;
    }
}

TEST(Math, Atan2AndHypotAreCorrectlyRoundedOverAGrid) {
    int atanOff = 0, hypotOff = 0;
    std::int64_t worstVsLib = 0;
    for (int i = -600; i <= 600; ++i)
        for (int j = -600; j <= 600; ++j) {
            const float y = 0.0173f * static_cast<float>(i), x = 0.0191f * static_cast<float>(j);
            const float a = m::atan2(y, x);
            worstVsLib = std::max(worstVsLib, ulpsBetween(a, std::atan2(y, x)));
            if (a != static_cast<float>(std::atan2(double(y), double(x)))) ++atanOff;
            // glibc's hypotf rounds sqrt(x² + y²) once from double, as ours does: the same bits.
            if (m::hypot(x, y) != std::hypot(x, y)) ++hypotOff;
        }
    EXPECT_LE(worstVsLib, 1);
    EXPECT_LE(atanOff, 2);
    EXPECT_EQ(hypotOff, 0);
}

TEST(Math, EdgesFollowTheCLibrary) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float got, want;
    };
    const Case cases[] = {
        {"sin +0", m::sin(0.0f), 0.0f},
        {"sin -0", m::sin(-0.0f), -0.0f},
        {"cos 0", m::cos(0.0f), 1.0f},
        {"sin inf", m::sin(kInf), kNaN},
        {"cos NaN", m::cos(kNaN), kNaN},
        {"tan -0", m::tan(-0.0f), -0.0f},
        {"asin 1", m::asin(1.0f), std::asin(1.0f)},
        {"asin -1", m::asin(-1.0f), std::asin(-1.0f)},
        {"asin -0", m::asin(-0.0f), -0.0f},
        {"asin past 1", m::asin(1.0001f), kNaN},
        {"acos 1", m::acos(1.0f), 0.0f},
        {"acos -1", m::acos(-1.0f), std::acos(-1.0f)},
        {"atan inf", m::atan(kInf), std::atan(kInf)},
        {"atan -0", m::atan(-0.0f), -0.0f},
        {"atan2 +0, +0", m::atan2(0.0f, 0.0f), 0.0f},
        {"atan2 -0, +0", m::atan2(-0.0f, 0.0f), -0.0f},
        {"atan2 +0, -0", m::atan2(0.0f, -0.0f), std::atan2(0.0f, -0.0f)},
        {"atan2 -0, -1", m::atan2(-0.0f, -1.0f), std::atan2(-0.0f, -1.0f)},
        {"atan2 1, 0", m::atan2(1.0f, 0.0f), std::atan2(1.0f, 0.0f)},
        {"atan2 -1, -0", m::atan2(-1.0f, -0.0f), std::atan2(-1.0f, -0.0f)},
        {"atan2 inf, -inf", m::atan2(kInf, -kInf), std::atan2(kInf, -kInf)},
        {"atan2 -inf, inf", m::atan2(-kInf, kInf), std::atan2(-kInf, kInf)},
        {"atan2 1, -inf", m::atan2(1.0f, -kInf), std::atan2(1.0f, -kInf)},
        {"atan2 NaN", m::atan2(kNaN, 1.0f), kNaN},
        {"exp2 10", m::exp2(10.0f), 1024.0f},
        {"exp2 -3", m::exp2(-3.0f), 0.125f},
        {"exp2 200", m::exp2(200.0f), kInf},
        {"exp2 -200", m::exp2(-200.0f), 0.0f},
        {"exp2 -inf", m::exp2(-kInf), 0.0f},
        {"log2 1024", m::log2(1024.0f), 10.0f},
        {"log2 1", m::log2(1.0f), 0.0f},
        {"log2 2^-149", m::log2(std::numeric_limits<float>::denorm_min()), -149.0f},
        {"log2 0", m::log2(0.0f), -kInf},
        {"log2 -1", m::log2(-1.0f), kNaN},
        {"log2 inf", m::log2(kInf), kInf},
        {"hypot 3, 4", m::hypot(3.0f, 4.0f), 5.0f},
        {"hypot inf, NaN", m::hypot(kInf, kNaN), kInf},
        {"hypot NaN, 1", m::hypot(kNaN, 1.0f), kNaN},
        {"hypot big", m::hypot(3e38f, 3e38f), std::hypot(3e38f, 3e38f)},
    };
    for (const Case& c : cases) {
        if (std::isnan(c.want)) EXPECT_TRUE(std::isnan(c.got)) << c.what << ": " << c.got;
        else EXPECT_EQ(bitsOf(c.got), bitsOf(c.want)) << c.what << ": " << c.got << ", not " << c.want;
    }
}

TEST(Math, AngleAxisTurnsAsGlmDoesWithOurSines) {
    const glm::vec3 axis = glm::normalize(glm::vec3(0.3f, 1.0f, -0.2f));
    for (float a : {0.0f, -0.0f, 0.3f, -1.2f, 3.0f, 7.5f, -40.0f, 1000.0f}) {
        const glm::quat ours = m::angleAxis(a, axis), theirs = glm::angleAxis(a, axis);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(ours[k], theirs[k], 1e-6f) << a;
        // Its half-angle sine and cosine are the bits of sin() and cos().
        EXPECT_EQ(bitsOf(ours.w), bitsOf(m::cos(a * 0.5f))) << a;
        EXPECT_EQ(bitsOf(ours.y), bitsOf(axis.y * m::sin(a * 0.5f))) << a;
    }
}

// What the seeded runs rest on: a change to these results changes every
// battle, and the web and desktop builds must agree on them bit for bit.
TEST(Math, ResultsArePinned) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    const auto mix = [&h](float v) {
        const std::uint32_t u = bitsOf(v);
        for (int b = 0; b < 4; ++b) h = (h ^ ((u >> (8 * b)) & 0xffu)) * 0x100000001b3ull;
    };
    for (int i = -5000; i <= 5000; ++i) {
        const float x = 0.00731f * static_cast<float>(i) * static_cast<float>(std::abs(i) % 7 + 1);
        const float u = static_cast<float>(i) / 5000.0f;
        mix(m::sin(x));
        mix(m::cos(x));
        mix(m::tan(x));
        mix(m::atan(x));
        mix(m::atan2(x, u));
        mix(m::asin(u));
        mix(m::acos(u));
        mix(m::exp2(x * 0.1f));
        mix(m::log2(std::abs(x) + 0.001f));
        mix(m::hypot(x, u));
    }
    EXPECT_EQ(h, 0x154c6995f3382519ull) << std::hex << "digest 0x" << h;
}

}  // namespace
