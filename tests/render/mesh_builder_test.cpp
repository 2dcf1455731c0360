// The procedural shapes the content builds its models from: well formed,
// closed around their origin with outward faces, and merged correctly.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/render/MeshBuilder.h"

namespace {

using engine::Mesh;
namespace meshes = engine::meshes;

// Components of exactly 0 and 1 hold no rounding, so vertex colours can be compared with
// EXPECT_EQ.
const glm::vec4 kRed{1, 0, 0, 1};

struct ShapeCase {
    // Also becomes the test's name suffix, so it must differ from case to case.
    std::string name;
    // Held as a function, so the mesh is built inside the running test and not while the cases are
    // being registered.
    std::function<Mesh()> make;
    glm::vec3 halfExtent;  // expected bounds of the shape
};

class Shapes : public ::testing::TestWithParam<ShapeCase> {};

// The outward check takes the direction from the origin to a triangle's middle as "out". That
// holds for convex shapes centred on the origin, so a hollow or off-centre shape does not belong
// in this list.
TEST_P(Shapes, AreValidClosedAndFaceOutwards) {
    const ShapeCase& c = GetParam();
    const Mesh m = c.make();
    ASSERT_TRUE(m.valid());
    ASSERT_GT(m.triangleCount(), 0u);
    // The bounds start inside out, so the first vertex replaces both.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                        d = m.positions[m.indices[t + 2]];
        // Its length is twice the triangle's area, so a degenerate triangle gives zero and fails
        // the strict comparison below.
        const glm::vec3 n = glm::cross(b - a, d - a);
        // The winding the renderer culls by and the stored normal agree, and both point outwards.
        EXPECT_GT(glm::dot(n, (a + b + d) / 3.0f), 0.0f) << c.name << " triangle " << t / 3;
        // 0.99 allows about 8 degrees, which asks for flat normals: on an 8-sided cylinder a
        // smooth normal at a corner would be 22.5 degrees off its face, a dot product of only
        // 0.92.
        EXPECT_GT(glm::dot(glm::normalize(n), m.normals[m.indices[t]]), 0.99f) << c.name << " triangle " << t / 3;
    }
    for (const glm::vec3& p : m.positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Checking both ends proves the shape is centred as well as the right size.
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(hi[k], c.halfExtent[k], 1e-4f) << c.name << " axis " << k;
        EXPECT_NEAR(lo[k], -c.halfExtent[k], 1e-4f) << c.name << " axis " << k;
    }
    for (const glm::vec4& col : m.colors) EXPECT_EQ(col, kRed);
}

// The builders take full heights and the cases expect half: a cylinder 2 high reaches 1, and a
// capsule 3 high, round ends included, reaches 1.5. The cone's six corners lie 60 degrees apart
// starting on the x axis, so along z it reaches only sin 60 = 0.866 of its radius.
INSTANTIATE_TEST_SUITE_P(
    All, Shapes,
    ::testing::Values(ShapeCase{"box",
                                [] {
                                    return meshes::box({2, 4, 6}, kRed);
                                },
                                {1, 2, 3}},
                      // Even segment counts put vertices on both ends of the x and z axes.
                      ShapeCase{"cylinder", [] { return meshes::cylinder(0.5f, 2, 8, kRed); }, {0.5f, 1, 0.5f}},
                      ShapeCase{"cone", [] { return meshes::cone(1, 3, 6, kRed); }, {1, 1.5f, 0.8660254f}},
                      ShapeCase{"sphere", [] { return meshes::sphere(2, 6, 8, kRed); }, {2, 2, 2}},
                      ShapeCase{"capsule", [] { return meshes::capsule(0.5f, 3, 8, 3, kRed); }, {0.5f, 1.5f, 0.5f}}),
    [](const auto& info) {
        std::string n = info.param.name;
        // GoogleTest accepts only letters, digits and underscores here. The cast matters because
        // isalnum is undefined for negative char values.
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(ShapeSegments, TooFewAreRaisedToThree) {
    // Fewer than 3 segments cannot enclose anything.
    EXPECT_EQ(meshes::cylinder(1, 2, 1, kRed).triangleCount(), meshes::cylinder(1, 2, 3, kRed).triangleCount());
    // A sphere has two counts with different minimums: 0 and 0 give what 2 and 3 give.
    EXPECT_EQ(meshes::sphere(1, 0, 0, kRed).triangleCount(), meshes::sphere(1, 2, 3, kRed).triangleCount());
}

TEST(Plane, FacesUpAndVariesCellsWithinTheJitter) {
    const Mesh m = meshes::plane({10, 20}, 4, glm::vec4(0.5f, 0.5f, 0.5f, 1), 0.2f, 7);
    ASSERT_TRUE(m.valid());
    // 4 x 4 cells of two triangles each.
    EXPECT_EQ(m.triangleCount(), 32u);
    bool varied = false;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                        c = m.positions[m.indices[t + 2]];
        EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f);
    }
    // The jitter scales the base colour: 0.5 with 0.2 stays within 0.4 and 0.6, plus a little for
    // rounding.
    for (const glm::vec4& c : m.colors) {
        EXPECT_GE(c.x, 0.5f * 0.8f - 1e-5f);
        EXPECT_LE(c.x, 0.5f * 1.2f + 1e-5f);
        if (std::abs(c.x - 0.5f) > 1e-3f) varied = true;
    }
    // Without this, a plane that ignored the jitter would pass the range check too.
    EXPECT_TRUE(varied);
    // The same seed gives the same ground.
    EXPECT_EQ(meshes::plane({10, 20}, 4, glm::vec4(0.5f, 0.5f, 0.5f, 1), 0.2f, 7).colors, m.colors);
}

TEST(Merge, MovesRecoloursAndKeepsMirroredPartsFacingOut) {
    const glm::vec4 blue{0, 0, 1, 1};
    // The first box is only moved and stays red; the second is moved, mirrored by a scale of -1 in
    // x and turned blue. Mirroring reverses a triangle's winding, so the merge has to turn it back
    // or the faces would point inwards.
    const Mesh merged = meshes::merge(
        {
            meshes::part(meshes::box({1, 1, 1}, kRed), meshes::place({0, 5, 0})),
            meshes::part(meshes::box({1, 1, 1}, kRed), meshes::place({3, 0, 0}, {0, 0, 0}, {-1, 1, 1}), blue),
        },
        "model");
    ASSERT_TRUE(merged.valid());
    EXPECT_EQ(merged.name, "model");
    EXPECT_EQ(merged.triangleCount(), 24u);
    // Both boxes have the same number of vertices and are appended in order, so the middle
    // separates them.
    const std::size_t half = merged.positions.size() / 2;
    for (std::size_t i = 0; i < merged.positions.size(); ++i) {
        const glm::vec3 centre = i < half ? glm::vec3(0, 5, 0) : glm::vec3(3, 0, 0);
        // A unit box's corner is sqrt(3 x 0.25) = 0.866 from its centre, mirrored or not.
        EXPECT_NEAR(glm::length(merged.positions[i] - centre), std::sqrt(0.75f), 1e-4f);
        EXPECT_EQ(merged.colors[i], i < half ? kRed : blue);
    }
    for (std::size_t t = 0; t < merged.indices.size(); t += 3) {
        const glm::vec3 a = merged.positions[merged.indices[t]], b = merged.positions[merged.indices[t + 1]],
                        c = merged.positions[merged.indices[t + 2]];
        const glm::vec3 centre = merged.indices[t] < half ? glm::vec3(0, 5, 0) : glm::vec3(3, 0, 0);
        const glm::vec3 n = glm::cross(b - a, c - a);
        // "Out" is measured from the part's own centre, since neither box surrounds the origin.
        EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f - centre), 0.0f) << "triangle " << t / 3;
        EXPECT_GT(glm::dot(glm::normalize(n), merged.normals[merged.indices[t]]), 0.99f) << "triangle " << t / 3;
    }
    // The boxes span -0.5 to 3.5 in x and -0.5 to 5.5 in y.
    const engine::Bounds b = merged.bounds();
    EXPECT_NEAR(b.center.x, 1.5f, 1e-4f);
    EXPECT_NEAR(b.center.y, 2.5f, 1e-4f);
}

TEST(MeshIdentity, CopiesAreNewMeshesAndBadIndicesAreInvalid) {
    Mesh a = meshes::box({1, 1, 1}, kRed);
    const Mesh b = a;
    Mesh c;
    c = a;
    EXPECT_NE(a.id(), b.id());
    EXPECT_NE(a.id(), c.id());
    EXPECT_NE(b.id(), c.id());
    EXPECT_TRUE(b.valid());
    // The vertex count itself is the first index out of range.
    a.indices.back() = static_cast<std::uint32_t>(a.positions.size());
    EXPECT_FALSE(a.valid());
    // The next two start from the untouched copy, so each is invalid for one reason only: a vertex
    // without a colour, then an index count that is no multiple of three.
    Mesh d = b;
    d.colors.pop_back();
    EXPECT_FALSE(d.valid());
    Mesh e = b;
    e.indices.pop_back();
    EXPECT_FALSE(e.valid());
}

}  // namespace
