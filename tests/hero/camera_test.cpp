// The follow camera: smoothing figures, no target, a destroyed target, and
// the orientation the forest input authors.
#include "HeroFixture.h"

namespace herotest {
namespace {

// A bare world: the camera from the forest input and a plain object to follow.
class FollowCamera : public ::testing::Test {
protected:
    // Building the forest input also creates the "Main Camera" object found here, so it has to
    // come before the lookup.
    FollowCamera() {
        world.setDataDirectory((std::filesystem::temp_directory_path() / "forest_hero_camera").string());
        game::buildForestInput(world);
        camera = world.find("Main Camera");
        world.step(kDt);  // starts
    }
    vec3 cameraPos() const { return camera->transform().position(); }

    engine::World world;
    GameObject* camera = nullptr;
};

TEST_F(FollowCamera, StaysWhereItIsWithoutAHero) {
    // No test target is registered, so the camera must hold this spot. Ten steps of 0.1 s would
    // leave any glide plainly visible.
    camera->transform().setPosition({3, 4, 5});
    for (int i = 0; i < 10; ++i) world.step(0.1f);
    EXPECT_EQ(cameraPos(), vec3(3, 4, 5));
}

TEST_F(FollowCamera, GlidesByFrameTimeTimesFive) {
    struct Case {
        const char* what;
        vec3 hero;
        float dt;
        vec3 expected;
    };
    const Case cases[] = {
        {"standing still", {0, 0, 0}, 0.02f, {0, 10, -10}},
        {"a jump, t = 0.1", {10, 0, 0}, 0.02f, {1, 10, -10}},
        {"t clamps to 1 at 0.2 s", {10, 0, 0}, 0.2f, {10, 10, -10}},
        {"and beyond", {10, 0, -4}, 0.5f, {10, 10, -14}},
    };
    // The glide factor is frame time times 5, held to 1, and the goal is hero plus offset (0, 10,
    // -10). With the hero at x = 10, 0.02 s gives 0.1 and x = 1; 0.5 s gives 2.5, held to 1, so
    // the camera lands on the goal.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& target = world.create("Hero");
        target.transform().setPosition(c.hero);
        game::CameraController::Instance->RigisterPlayer(target.transform());
        // Put back for each case, since the previous one left the camera elsewhere and the
        // expected figures assume this start.
        camera->transform().setPosition({0, 10, -10});
        world.step(c.dt);
        const vec3 p = cameraPos();
        EXPECT_NEAR(p.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(p.z, c.expected.z, 1e-4f);
        world.destroy(target);
        // A frame of zero time follows the destroy; its glide factor is 0.
        world.step(0.0f);
    }
}

TEST_F(FollowCamera, KeepsItsLastPositionOnceTheHeroIsGone) {
    GameObject& target = world.create("Hero");
    game::CameraController::Instance->RigisterPlayer(target.transform());
    target.transform().setPosition({6, 0, 2});
    world.step(0.1f);  // half way
    const vec3 last = cameraPos();
    EXPECT_NEAR(last.x, 3.0f, 1e-4f);
    world.destroy(target);
    for (int i = 0; i < 5; ++i) world.step(0.1f);
    // Exact equality, because a camera without a target must not be moved at all.
    EXPECT_EQ(cameraPos(), last);
}

TEST_F(FollowCamera, LooksDownAtTheHeroAlongTheOffset) {
    const vec3 forward = camera->transform().forward();
    // The view direction is the offset reversed and normalized, about (0, -0.707, 0.707).
    const vec3 expected = glm::normalize(vec3(0, -10, 10));
    EXPECT_NEAR(forward.x, expected.x, 1e-5f);
    EXPECT_NEAR(forward.y, expected.y, 1e-5f);
    EXPECT_NEAR(forward.z, expected.z, 1e-5f);
    // Following never turns it.
    GameObject& target = world.create("Hero");
    game::CameraController::Instance->RigisterPlayer(target.transform());
    target.transform().setPosition({-7, 0, 12});
    // Each step closes a quarter of the gap, so after 20 only about 0.3% remains and the camera
    // has really travelled.
    for (int i = 0; i < 20; ++i) world.step(0.05f);
    EXPECT_NEAR(glm::dot(camera->transform().forward(), expected), 1.0f, 1e-6f);
    EXPECT_EQ(game::CameraController::Instance->offset, vec3(0, 10, -10));
}

TEST_F(FollowCamera, ASecondCameraControllerRemovesItsObject) {
    // The newcomer loses its whole object within one frame, while Instance stays with the first
    // camera.
    GameObject& other = world.create("Other Camera");
    other.addComponent<game::CameraController>();
    world.step(kDt);
    EXPECT_EQ(world.find("Other Camera"), nullptr);
    EXPECT_EQ(&game::CameraController::Instance->gameObject(), camera);
}

}  // namespace
}  // namespace herotest
