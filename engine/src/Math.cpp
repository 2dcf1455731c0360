#include "engine/Math.h"

#include <cmath>
#include <limits>

// Everything here is plain double arithmetic in a fixed order: Taylor series
// on a small interval after an exact or nearly exact argument reduction. The
// series' coefficients are the exact fractions 1/n! and 1/(2k+1), which the
// compiler rounds to double the same way on every target. round, frexp and
// ldexp are exact operations and give the same bits everywhere.

namespace engine::math {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// pi/2 in three parts: the first two have 33 significant bits, so n * part is
// exact for |n| < 2^20 and x - n * kPio2a loses nothing.
constexpr double kPio2a = 0x1.921fb544p+0;
constexpr double kPio2b = 0x1.0b4611a6p-34;
constexpr double kPio2c = 0x1.3198a2e037073p-69;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// pi, pi/2 and pi/4 as the nearest double and the rest below it.
constexpr double kPiHi = 0x1.921fb54442d18p+1, kPiLo = 0x1.1a62633145c07p-53;
constexpr double kPio2Hi = 0x1.921fb54442d18p+0, kPio2Lo = 0x1.1a62633145c07p-54;
constexpr double kPio4Hi = 0x1.921fb54442d18p-1, kPio4Lo = 0x1.1a62633145c07p-55;
constexpr double kTanPi8 = 0x1.a827999fcef32p-2;  // sqrt(2) - 1
constexpr double kLn2 = 0x1.62e42fefa39efp-1;
constexpr double kInvLn2 = 0x1.71547652b82fep+0;
constexpr double kSqrtHalf = 0x1.6a09e667f3bcdp-1;

// sin r for |r| <= pi/4 (and a hair more): terms to r^17; the first one left
// out is below 1e-19.
double sinKernel(double r) {
    if (r == 0.0) return r;  // keeps the sign of -0
    const double z = r * r;
    double p = 1.0 / 355687428096000.0;  // 1/17!
    p = p * z - 1.0 / 1307674368000.0;   // 1/15!
    p = p * z + 1.0 / 6227020800.0;      // 1/13!
    p = p * z - 1.0 / 39916800.0;        // 1/11!
    p = p * z + 1.0 / 362880.0;          // 1/9!
    p = p * z - 1.0 / 5040.0;
    p = p * z + 1.0 / 120.0;
    p = p * z - 1.0 / 6.0;
    return r + (r * z) * p;
}

// cos r for |r| <= pi/4: terms to r^18. 1 - z/2 is split so that its rounding
// error is added back.
double cosKernel(double r) {
    const double z = r * r;
    double p = -1.0 / 6402373705728000.0;  // 1/18!
    p = p * z + 1.0 / 20922789888000.0;    // 1/16!
    p = p * z - 1.0 / 87178291200.0;       // 1/14!
    p = p * z + 1.0 / 479001600.0;         // 1/12!
    p = p * z - 1.0 / 3628800.0;           // 1/10!
    p = p * z + 1.0 / 40320.0;
    p = p * z - 1.0 / 720.0;
    p = p * z + 1.0 / 24.0;
    const double hz = 0.5 * z;
    const double w = 1.0 - hz;
    return w + (((1.0 - w) - hz) + (z * z) * p);
}

// x = r + quadrant * pi/2 with |r| <= pi/4 (+ a rounding).
double reduce(double x, int& quadrant) {
    if (std::abs(x) <= kPio4Hi) {
        quadrant = 0;
        return x;
    }
    // Rounded to the nearest whole number by adding and taking away 1.5 * 2^52
    // (exact IEEE arithmetic, and no library call); past 2^51 x has no
    // fraction left to round.
    const double t = x * kTwoOverPi;
    const double n = std::abs(t) < 0x1p51 ? (t + 0x1.8p52) - 0x1.8p52 : t;
    quadrant = std::abs(n) < 0x1p62 ? static_cast<int>(static_cast<long long>(n) & 3) : 0;
    return ((x - n * kPio2a) - n * kPio2b) - n * kPio2c;
}

// atan v for |v| <= 0.2: terms to v^25; the first one left out is below 1e-20.
double atanKernel(double v) {
    const double z = v * v;
    double p = 1.0 / 25.0;
    p = p * z - 1.0 / 23.0;
    p = p * z + 1.0 / 21.0;
    p = p * z - 1.0 / 19.0;
    p = p * z + 1.0 / 17.0;
    p = p * z - 1.0 / 15.0;
    p = p * z + 1.0 / 13.0;
    p = p * z - 1.0 / 11.0;
    p = p * z + 1.0 / 9.0;
    p = p * z - 1.0 / 7.0;
    p = p * z + 1.0 / 5.0;
    p = p * z - 1.0 / 3.0;
    return v + (v * z) * p;
}

// atan u for |u| <= tan(pi/8): halved once, atan u = 2 atan(u / (1 + sqrt(1 + u^2))),
// when it is past the kernel's interval.
double atanSmall(double u) {
    if (std::abs(u) <= 0.2) return atanKernel(u);
    return 2.0 * atanKernel(u / (1.0 + std::sqrt(1.0 + u * u)));
}

// atan t for t >= 0 (t may be +inf).
double atanPositive(double t) {
    if (t > 1.0) return (kPio2Hi - atanPositive(1.0 / t)) + kPio2Lo;
    if (t > kTanPi8) return (kPio4Hi + atanSmall((t - 1.0) / (t + 1.0))) + kPio4Lo;
    return atanSmall(t);
}

// e^y for |y| <= ln(2)/2: terms to y^15.
double expKernel(double y) {
    double p = 1.0 / 1307674368000.0;  // 1/15!
    p = p * y + 1.0 / 87178291200.0;   // 1/14!
    p = p * y + 1.0 / 6227020800.0;    // 1/13!
    p = p * y + 1.0 / 479001600.0;     // 1/12!
    p = p * y + 1.0 / 39916800.0;      // 1/11!
    p = p * y + 1.0 / 3628800.0;       // 1/10!
    p = p * y + 1.0 / 362880.0;
    p = p * y + 1.0 / 40320.0;
    p = p * y + 1.0 / 5040.0;
    p = p * y + 1.0 / 720.0;
    p = p * y + 1.0 / 120.0;
    p = p * y + 1.0 / 24.0;
    p = p * y + 1.0 / 6.0;
    p = p * y + 0.5;
    return 1.0 + (y + (y * y) * p);
}

// ln m for sqrt(1/2) <= m < sqrt(2): 2 atanh(s) with s = (m - 1) / (m + 1),
// |s| <= 0.172; terms to s^23.
double logKernel(double m) {
    const double s = (m - 1.0) / (m + 1.0);
    const double z = s * s;
    double p = 1.0 / 23.0;
    p = p * z + 1.0 / 21.0;
    p = p * z + 1.0 / 19.0;
    p = p * z + 1.0 / 17.0;
    p = p * z + 1.0 / 15.0;
    p = p * z + 1.0 / 13.0;
    p = p * z + 1.0 / 11.0;
    p = p * z + 1.0 / 9.0;
    p = p * z + 1.0 / 7.0;
    p = p * z + 1.0 / 5.0;
    p = p * z + 1.0 / 3.0;
    return 2.0 * s + (2.0 * s * z) * p;
}

}  // namespace

// ---- double forms

double sin(double x) {
    if (!std::isfinite(x)) return kNaN;
    int q = 0;
    const double r = reduce(x, q);
    switch (q) {
        case 0: return sinKernel(r);
        case 1: return cosKernel(r);
        case 2: return -sinKernel(r);
        default: return -cosKernel(r);
    }
}

double cos(double x) {
    if (!std::isfinite(x)) return kNaN;
    int q = 0;
    const double r = reduce(x, q);
    switch (q) {
        case 0: return cosKernel(r);
        case 1: return -sinKernel(r);
        case 2: return -cosKernel(r);
        default: return sinKernel(r);
    }
}

double tan(double x) {
    if (!std::isfinite(x)) return kNaN;
    int q = 0;
    const double r = reduce(x, q);
    const double s = sinKernel(r), c = cosKernel(r);
    return q % 2 == 0 ? s / c : -c / s;
}

double atan(double x) {
    if (std::isnan(x)) return x;
    const double a = atanPositive(std::abs(x));
    return std::signbit(x) ? -a : a;
}

double atan2(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    const double ax = std::abs(x), ay = std::abs(y);
    double a;
    if (ay == 0.0) a = std::signbit(x) ? kPiHi : 0.0;
    else if (ax == 0.0) a = kPio2Hi;
    else if (std::isinf(ax) && std::isinf(ay)) a = std::signbit(x) ? 3.0 * kPio4Hi : kPio4Hi;
    else a = std::signbit(x) ? (kPiHi - atanPositive(ay / ax)) + kPiLo : atanPositive(ay / ax);
    return std::copysign(a, y);
}

double exp2(double x) {
    if (std::isnan(x)) return x;
    if (x >= 1024.0) return kInf;
    if (x < -1080.0) return 0.0;
    const double n = std::round(x);
    return std::ldexp(expKernel((x - n) * kLn2), static_cast<int>(n));
}

double log2(double x) {
    if (std::isnan(x) || x < 0.0) return kNaN;
    if (x == 0.0) return -kInf;
    if (std::isinf(x)) return x;
    int e = 0;
    double m = std::frexp(x, &e);  // 0.5 <= m < 1
    if (m < kSqrtHalf) {
        m *= 2.0;
        --e;
    }
    return static_cast<double>(e) + logKernel(m) * kInvLn2;
}

// ---- float forms: the double result rounded once

float sin(float x) { return static_cast<float>(sin(static_cast<double>(x))); }
float cos(float x) { return static_cast<float>(cos(static_cast<double>(x))); }
float tan(float x) { return static_cast<float>(tan(static_cast<double>(x))); }
float atan(float x) { return static_cast<float>(atan(static_cast<double>(x))); }
float atan2(float y, float x) { return static_cast<float>(atan2(static_cast<double>(y), static_cast<double>(x))); }
float exp2(float x) { return static_cast<float>(exp2(static_cast<double>(x))); }
float log2(float x) { return static_cast<float>(log2(static_cast<double>(x))); }

float asin(float x) {
    const double d = x;
    if (!(std::abs(d) <= 1.0)) return static_cast<float>(kNaN);
    // (1 - d)(1 + d) is exact in double for a float d.
    return static_cast<float>(atan2(d, std::sqrt((1.0 - d) * (1.0 + d))));
}

float acos(float x) {
    const double d = x;
    if (!(std::abs(d) <= 1.0)) return static_cast<float>(kNaN);
    return static_cast<float>(atan2(std::sqrt((1.0 - d) * (1.0 + d)), d));
}

float hypot(float x, float y) {
    if (std::isinf(x) || std::isinf(y)) return std::numeric_limits<float>::infinity();
    if (std::isnan(x) || std::isnan(y)) return x + y;
    const double dx = x, dy = y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

glm::quat angleAxis(float radians, const glm::vec3& axis) {
    const float half = radians * 0.5f;
    return glm::quat(cos(half), axis * sin(half));
}

}  // namespace engine::math
