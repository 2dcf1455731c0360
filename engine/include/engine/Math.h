#pragma once
// Elementary functions that give the same bits on every platform. The C
// libraries' sinf, atan2f, exp2f... may differ in the last bit from one
// library to the next (glibc on the desktop, musl in the browser), and a last
// bit is enough for a seeded run to part ways after a few seconds. These are
// built only from + - * / and sqrt (plus the exact floor, round and scaling
// by powers of two), which IEEE arithmetic rounds the same way everywhere.
// The float forms work in double and round once, so they give the correctly
// rounded float in all but astronomically rare cases (where glibc's own
// result is correctly rounded, they agree with it); the double forms are
// good to a few units in the last place. Sines and cosines reduce their
// argument exactly enough for |x| < 2^20; beyond that they stay the same on
// every platform but lose accuracy. Everything that decides the game's
// outcome uses these; drawing may keep the std:: ones.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr double kPiD = 3.14159265358979323846;

float sin(float x);
float cos(float x);
float tan(float x);
float asin(float x);
float acos(float x);
float atan(float x);
float atan2(float y, float x);
float exp2(float x);
float log2(float x);
// sqrt(x² + y²) without overflow, rounded once (as glibc does it).
float hypot(float x, float y);

double sin(double x);
double cos(double x);
double tan(double x);
double atan(double x);
double atan2(double y, double x);
double exp2(double x);
double log2(double x);

// The rotation by `radians` about the unit `axis` (glm::angleAxis, with these sines).
glm::quat angleAxis(float radians, const glm::vec3& axis);

}  // namespace engine::math
