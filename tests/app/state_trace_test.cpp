// The state digest that two builds' runs are compared by: it must see the
// smallest difference (one bit of one coordinate, one random draw, a hidden
// object) and nothing that is not state.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "StateTrace.h"
#include "engine/GameObject.h"
#include "engine/World.h"

namespace {

// Each case makes one change, expects another digest, undoes it and expects the starting digest
// again. The second half matters as much as the first: it proves that the digest depends on the
// present state and not on how often something was set.
TEST(StateTrace, TheDigestSeesOneBitOfStateAndOnlyState) {
    engine::World world;
    engine::GameObject& a = world.create("A");
    // B hangs under A, so the cases can touch a child and its parent separately.
    engine::GameObject& b = world.create("B", &a.transform());
    a.transform().setPosition({1.0f, 2.0f, 3.0f});
    b.transform().setLocalPosition({0.5f, 0.0f, 0.0f});
    const std::uint64_t start = app::stateDigest(world);
    EXPECT_EQ(app::stateDigest(world), start) << "reading the state changes nothing";

    struct Case {
        const char* what;
        // Plain function pointers, so the lambdas cannot capture; the world and both objects come
        // in as arguments.
        void (*change)(engine::World&, engine::GameObject&, engine::GameObject&);
        void (*undo)(engine::World&, engine::GameObject&, engine::GameObject&);
    };
    const Case cases[] = {
        {"one ulp of a child's x",
         [](engine::World&, engine::GameObject&, engine::GameObject& c) {
             // The next float above 0.5 is 0.5 + 2^-24, about 0.00000006 more, the smallest step
             // upwards that x can take.
             c.transform().setLocalPosition({std::nextafter(0.5f, 1.0f), 0.0f, 0.0f});
         },
         [](engine::World&, engine::GameObject&, engine::GameObject& c) {
             c.transform().setLocalPosition({0.5f, 0.0f, 0.0f});
         }},
        {"a turn of the parent",
         [](engine::World&, engine::GameObject& p, engine::GameObject&) {
             p.transform().setLocalEulerAngles({0.0f, 1e-3f, 0.0f});
         },
         [](engine::World&, engine::GameObject& p, engine::GameObject&) {
             // Set as the identity quaternion (w comes first) rather than through angles, so that
             // no conversion can leave a rounding error that the exact comparison would see.
             p.transform().setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
         }},
        {"the child hidden", [](engine::World&, engine::GameObject&, engine::GameObject& c) { c.setActive(false); },
         [](engine::World&, engine::GameObject&, engine::GameObject& c) { c.setActive(true); }},
    };
    for (const Case& c : cases) {
        c.change(world, a, b);
        EXPECT_NE(app::stateDigest(world), start) << c.what;
        c.undo(world, a, b);
        // Also the precondition of the next case, which compares with the same start.
        EXPECT_EQ(app::stateDigest(world), start) << c.what << ", undone";
    }

    // Comes after the cases because a draw has no undo here: the digest no longer matches start
    // from this point on.
    world.random().next();
    EXPECT_NE(app::stateDigest(world), start) << "a random draw";

    std::string objects;
    // The optional second argument receives a text of the objects; each name is looked for as the
    // end of a line, after a space.
    app::stateDigest(world, &objects);
    EXPECT_NE(objects.find(" A\n"), std::string::npos) << objects;
    EXPECT_NE(objects.find(" B\n"), std::string::npos) << objects;
}

}  // namespace
