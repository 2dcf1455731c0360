// Exact shape tests: rays and overlaps against spheres, boxes (also rotated)
// and capsules, at the edges where a grid or a bounding box would lie.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/physics/Shapes.h"

namespace {

using engine::Ray;
using engine::Shape;
using engine::ShapeHit;

// As a maximum distance this sets no limit, since any finite hit distance compares as smaller.
constexpr float kInf = INFINITY;
// Half the diagonal of a square whose half side is 1, about 1.4142: how far a cube with half
// extents of 1 reaches along x and z once turned by 45 degrees.
const float kRoot2 = std::sqrt(2.0f);

// Turns about the vertical axis, so y extents stay as they were and only x and z mix. The angle is
// given in degrees and converted, because angleAxis takes radians.
glm::mat3 yaw(float degrees) { return glm::mat3_cast(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0))); }

const Shape kSphere = Shape::sphere({0, 0, 10}, 1.0f);
// The last argument holds half extents, so this box spans z from 7 to 13 and y from -2 to 2. Three
// different sizes make a mix-up of axes show in the distances.
const Shape kBox = Shape::box({0, 0, 10}, glm::mat3(1.0f), {1, 2, 3});
const Shape kTurnedBox = Shape::box({0, 0, 10}, yaw(45), {1, 1, 1});
// The two points are the ends of the inner segment, not the tips: with the radius added, the
// capsule reaches from y = -1.5 to y = 1.5.
const Shape kCapsule = Shape::capsule({0, -1, 10}, {0, 1, 10}, 0.5f);

// The name becomes part of the test's name, so it must be unique within its table and hold no
// spaces or dashes.
struct RayCase {
    std::string name;
    Shape shape;
    Ray ray;
    // Inclusive: the sphere met at 9.0 is a hit with a limit of 9.0 and a miss with 8.99.
    float maxDistance;
    bool hits;
    // Distance and normal are compared only when a hit is expected; the misses fill them with
    // zeros.
    float distance;
    glm::vec3 normal;
};

class RayShape : public ::testing::TestWithParam<RayCase> {};

TEST_P(RayShape, HitsWhereExpected) {
    const RayCase& c = GetParam();
    ShapeHit hit;
    // ASSERT rather than EXPECT: on a wrong answer the test ends here, so the checks below never
    // read a hit that was not reported.
    ASSERT_EQ(engine::raycastShape(c.shape, c.ray, c.maxDistance, hit), c.hits);
    if (!c.hits) return;
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    // Built from the table's distance, not the reported one, so a wrong point cannot hide behind
    // an equally wrong distance. The directions in the table all have length 1, so distances are
    // in world units.
    const glm::vec3 expected = c.ray.at(c.distance);
    EXPECT_NEAR(glm::length(hit.point - expected), 0.0f, 1e-4f);
    // The length of the difference also catches a normal that is flipped or not of unit length.
    EXPECT_NEAR(glm::length(hit.normal - c.normal), 0.0f, 1e-4f)
        << hit.normal.x << " " << hit.normal.y << " " << hit.normal.z;
}

const Ray kForward{{0, 0, 0}, {0, 0, 1}};

// Rays that start inside a shape are expected to miss. In the turned box cases the front face
// follows z = 10 + x - sqrt 2, so x = 0.3 gives about 8.886, and x = 1.5 lies past the corner at
// 1.414. For CapsuleCapSide the ray runs 0.3 above the segment's end: sqrt(0.25 - 0.09) = 0.4,
// hence 9.6 and the normal (0, 0.3, -0.4) / 0.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, RayShape,
    ::testing::Values(
        RayCase{"SphereFront", kSphere, kForward, kInf, true, 9.0f, {0, 0, -1}},
        RayCase{"SphereMiss", kSphere, {{1.01f, 0, 0}, {0, 0, 1}}, kInf, false, 0, {}},
        RayCase{"SphereBehind", kSphere, {{0, 0, 0}, {0, 0, -1}}, kInf, false, 0, {}},
        RayCase{"SphereFromInside", kSphere, {{0, 0, 10}, {0, 0, 1}}, kInf, false, 0, {}},
        RayCase{"SphereBeyondMax", kSphere, kForward, 8.99f, false, 0, {}},
        RayCase{"SphereAtMax", kSphere, kForward, 9.0f, true, 9.0f, {0, 0, -1}},
        RayCase{"BoxFront", kBox, kForward, kInf, true, 7.0f, {0, 0, -1}},
        RayCase{"BoxFromAbove", kBox, {{0.5f, 10, 11}, {0, -1, 0}}, kInf, true, 8.0f, {0, 1, 0}},
        RayCase{"BoxMissBesideFace", kBox, {{1.01f, 0, 0}, {0, 0, 1}}, kInf, false, 0, {}},
        RayCase{"BoxFromInside", kBox, {{0, 0, 10}, {1, 0, 0}}, kInf, false, 0, {}},
        // Turned 45 degrees: the ray at x = 0.3 meets the face whose normal is (+x, -z).
        RayCase{"TurnedBoxFace",
                kTurnedBox,
                {{0.3f, 0, 0}, {0, 0, 1}},
                kInf,
                true,
                10.3f - kRoot2,
                {1 / kRoot2, 0, -1 / kRoot2}},
        // Near the side corner of the turned box, still on the same face.
        RayCase{"TurnedBoxNearCorner",
                kTurnedBox,
                {{1.3f, 0, 0}, {0, 0, 1}},
                kInf,
                true,
                10.0f + 1.3f - kRoot2,
                {1 / kRoot2, 0, -1 / kRoot2}},
        RayCase{"TurnedBoxMissOutside", kTurnedBox, {{1.5f, 0, 0}, {0, 0, 1}}, kInf, false, 0, {}},
        RayCase{"CapsuleSide", kCapsule, kForward, kInf, true, 9.5f, {0, 0, -1}},
        RayCase{"CapsuleTopCapFromAbove", kCapsule, {{0, 5, 10}, {0, -1, 0}}, kInf, true, 3.5f, {0, 1, 0}},
        // Level with the upper cap: the cap's sphere, not the side, is met first.
        RayCase{"CapsuleCapSide", kCapsule, {{0, 1.3f, 0}, {0, 0, 1}}, kInf, true, 9.6f, {0, 0.6f, -0.8f}},
        RayCase{"CapsuleAlongAxis", kCapsule, {{0, -9, 10}, {0, 1, 0}}, kInf, true, 7.5f, {0, -1, 0}},
        RayCase{"CapsuleMiss", kCapsule, {{0.51f, 0, 0}, {0, 0, 1}}, kInf, false, 0, {}},
        RayCase{"CapsuleMissAboveCap", kCapsule, {{0, 1.51f, 0}, {0, 0, 1}}, kInf, false, 0, {}},
        RayCase{"CapsuleFromInside", kCapsule, {{0, 1.2f, 10}, {0, 0, 1}}, kInf, false, 0, {}}),
    [](const auto& info) { return info.param.name; });

struct OverlapCase {
    std::string name;
    Shape shape;
    glm::vec3 center;
    float radius;
    bool overlaps;
};

class SphereOverlap : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(SphereOverlap, AgreesWithGeometry) {
    const OverlapCase& c = GetParam();
    EXPECT_EQ(engine::sphereOverlapsShape(c.shape, c.center, c.radius), c.overlaps);
    // The same question asked through the shape-against-shape test, both ways round.
    const Shape probe = Shape::sphere(c.center, c.radius);
    EXPECT_EQ(engine::shapesOverlap(probe, c.shape), c.overlaps);
    EXPECT_EQ(engine::shapesOverlap(c.shape, probe), c.overlaps);
}

// Half extents of 1 make each side 2 long; the corners lie on the x and z axes at 1.414.
const Shape kUnitCube45 = Shape::box({0, 0, 0}, yaw(45), {1, 1, 1});
const Shape kLyingCapsule = Shape::capsule({-2, 0, 0}, {2, 0, 0}, 0.5f);

// Worked distances: the corner at 1.414 is 0.586 from x = 2, between the radii 0.6 and 0.55. The
// point (1.3, 1.3) is inside the turned cube's bounds yet 0.84 from its face.
// BoxNearCornerButOutside is 0.707 from the edge, just over 0.7. CapsuleBeyondEnd is sqrt(0.64 +
// 0.16) = 0.894 from the segment's end, more than 0.5 + 0.2. SphereInsideBox touches no surface,
// but containment counts as overlap.
INSTANTIATE_TEST_SUITE_P(
    Cases, SphereOverlap,
    ::testing::Values(
        // Touching counts: 0.5 + 0.25 is exact in binary.
        OverlapCase{"SpheresTouching", Shape::sphere({0, 0, 0}, 0.5f), {0.75f, 0, 0}, 0.25f, true},
        OverlapCase{"SpheresApart", Shape::sphere({0, 0, 0}, 0.5f), {0.76f, 0, 0}, 0.25f, false},
        OverlapCase{"BoxFace", Shape::box({0, 0, 0}, glm::mat3(1.0f), {1, 2, 3}), {0, 0, 3.5f}, 0.5f, true},
        OverlapCase{
            "BoxNearCornerButOutside", Shape::box({0, 0, 0}, glm::mat3(1.0f), {1, 1, 1}), {1.5f, 1.5f, 0}, 0.7f, false},
        // A turned cube reaches out to x = sqrt 2 along its diagonal; an
        // axis-aligned test would say no to the first and yes to the third.
        OverlapCase{"TurnedBoxCorner", kUnitCube45, {2.0f, 0, 0}, 0.6f, true},
        OverlapCase{"TurnedBoxCornerShort", kUnitCube45, {2.0f, 0, 0}, 0.55f, false},
        OverlapCase{"TurnedBoxBoundsOnly", kUnitCube45, {1.3f, 0, 1.3f}, 0.3f, false},
        OverlapCase{"CapsuleEnd", kLyingCapsule, {2.6f, 0, 0}, 0.2f, true},
        OverlapCase{"CapsuleSideTouching", kLyingCapsule, {0, 0.75f, 0}, 0.25f, true},
        OverlapCase{"CapsuleSideApart", kLyingCapsule, {0, 0.8f, 0}, 0.25f, false},
        OverlapCase{"CapsuleBeyondEnd", kLyingCapsule, {2.8f, 0.4f, 0}, 0.2f, false},
        OverlapCase{"SphereInsideBox", Shape::box({0, 0, 0}, yaw(30), {5, 5, 5}), {1, 1, 1}, 0.1f, true}),
    [](const auto& info) { return info.param.name; });

struct PairCase {
    std::string name;
    Shape a;
    Shape b;
    bool overlaps;
};

class ShapePair : public ::testing::TestWithParam<PairCase> {};

// Asks in both orders, since the answer must not depend on which kind of shape comes first.
TEST_P(ShapePair, Symmetric) {
    const PairCase& c = GetParam();
    EXPECT_EQ(engine::shapesOverlap(c.a, c.b), c.overlaps);
    EXPECT_EQ(engine::shapesOverlap(c.b, c.a), c.overlaps);
}

const Shape kCube = Shape::box({0, 0, 0}, glm::mat3(1.0f), {1, 1, 1});

// The upright capsules stand 0.3 and 0.4 off the edge on both axes, so 0.424 and 0.566 away
// against a radius of 0.5. CapsuleThroughBox has both ends outside, so testing end points alone
// would miss it. CapsuleAsSphere has a segment of zero length, which gives no direction to divide
// by; its distance of 1.5 equals the radii 1.0 + 0.5, and touching counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShapePair,
    ::testing::Values(
        PairCase{"BoxesFaceToFace", kCube, Shape::box({1.99f, 0, 0}, glm::mat3(1.0f), {1, 1, 1}), true},
        PairCase{"BoxesApart", kCube, Shape::box({2.01f, 0, 0}, glm::mat3(1.0f), {1, 1, 1}), false},
        // A turned cube's corner reaches sqrt 2 towards the other cube's face.
        PairCase{"TurnedCornerIntoFace", kCube, Shape::box({0.99f + kRoot2, 0, 0}, yaw(45), {1, 1, 1}), true},
        PairCase{"TurnedCornerShort", kCube, Shape::box({1.01f + kRoot2, 0, 0}, yaw(45), {1, 1, 1}), false},
        // Apart along an edge-cross-edge axis only (found by a search): no face
        // normal of either box separates them, so a face-only test says "overlap".
        PairCase{"EdgeToEdgeApart", kCube,
                 Shape::box({1.6571f, -1.6346f, 0.3376f},
                            glm::mat3_cast(glm::quat(0.972946f, 0.140007f, 0.164670f, -0.081596f)), {0.5f, 0.5f, 0.5f}),
                 false},
        PairCase{"CapsuleBesideEdge", kCube, Shape::capsule({1.3f, -2, 1.3f}, {1.3f, 2, 1.3f}, 0.5f), true},
        PairCase{"CapsuleBesideEdgeApart", kCube, Shape::capsule({1.4f, -2, 1.4f}, {1.4f, 2, 1.4f}, 0.5f), false},
        // Both ends far from the cube; the middle passes its corner (1, *, 1) at 0.6 / sqrt 2.
        PairCase{"CapsuleDiagonalPastCorner", kCube, Shape::capsule({3.6f, 0, -1}, {-1, 0, 3.6f}, 0.5f), true},
        PairCase{"CapsuleDiagonalPastCornerThin", kCube, Shape::capsule({3.6f, 0, -1}, {-1, 0, 3.6f}, 0.4f), false},
        PairCase{"CapsuleThroughBox", kCube, Shape::capsule({-5, 0.2f, 0}, {5, 0.2f, 0}, 0.1f), true},
        PairCase{"CapsulesCrossingTouching", Shape::capsule({-1, 0, 0}, {1, 0, 0}, 0.25f),
                 Shape::capsule({0, 0.5f, -1}, {0, 0.5f, 1}, 0.25f), true},
        PairCase{"CapsulesCrossingApart", Shape::capsule({-1, 0, 0}, {1, 0, 0}, 0.25f),
                 Shape::capsule({0, 0.6f, -1}, {0, 0.6f, 1}, 0.25f), false},
        PairCase{"CapsulesParallel", Shape::capsule({-1, 0, 0}, {1, 0, 0}, 0.25f),
                 Shape::capsule({-3, 0.4f, 0}, {3, 0.4f, 0}, 0.25f), true},
        PairCase{"CapsuleAsSphere", Shape::capsule({0, 0, 0}, {0, 0, 0}, 1.0f),
                 Shape::capsule({0, 1.5f, 0}, {0, 3, 0}, 0.5f), true}),
    [](const auto& info) { return info.param.name; });

// Compares exact extents, so bounds that enclose the shape but are too loose fail as well.
TEST(ShapeBounds, TurnedBoxAndCapsuleBoundsEncloseThem) {
    const engine::Aabb box = engine::shapeBounds(kUnitCube45);
    EXPECT_NEAR(box.max.x, kRoot2, 1e-5f);
    EXPECT_NEAR(box.max.y, 1.0f, 1e-5f);
    EXPECT_NEAR(box.min.z, -kRoot2, 1e-5f);
    const engine::Aabb cap = engine::shapeBounds(kLyingCapsule);
    // The segment's end at -2 less the radius 0.5; across the segment only the radius counts.
    EXPECT_FLOAT_EQ(cap.min.x, -2.5f);
    EXPECT_FLOAT_EQ(cap.max.y, 0.5f);
}

}  // namespace
