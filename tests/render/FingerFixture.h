#pragma once
// The real game driven by synthesised SDL finger events through the front
// end's event pump, with no window (SDL_VIDEODRIVER=dummy): a world at a set
// screen size in a fresh data dir, no scene loaded yet.
#ifdef FOREST_HAS_WINDOW
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/World.h"
#include "engine/ui/UI.h"
#include "render/Frontend.h"
#include "support/TestWorld.h"

namespace rendertest {

class FingerTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    // `dirName` names the data dir; `screen` is the screen size the world lays out for.
    FingerTest(const char* dirName, glm::vec2 screen) : dirName_(dirName), screen_(screen) {}

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        dir = testsupport::freshDir(dirName_);
        world.input().screenSize = screen_;
        testsupport::prepareWorld(world, dir);
    }
    void TearDown() override {
        world.quit();
        SDL_Quit();
        unsetenv("SDL_VIDEODRIVER");
        std::filesystem::remove_all(dir);
    }

    // One frame as the window runs it: events in, then the world steps.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            pump.pump(world);
            world.step(kDt);
        }
    }
    // A finger event at a screen point (pixels from the bottom-left).
    void finger(Uint32 type, SDL_FingerID id, glm::vec2 at) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = at.x / world.input().screenSize.x;
        e.tfinger.y = 1.0f - at.y / world.input().screenSize.y;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // A shown object's centre on the screen (a finger cannot reach a hidden one).
    glm::vec2 centerOf(const std::string& path) {
        engine::GameObject* o = world.find(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? engine::ui::rectOf(*o).screenRect().center() : glm::vec2(0.0f);
    }
    // A finger down and up at a point, then `settle` frames.
    void tap(SDL_FingerID id, glm::vec2 at, int settle = 1) {
        finger(SDL_FINGERDOWN, id, at);
        frames(1);
        finger(SDL_FINGERUP, id, at);
        frames(settle);
    }

    std::filesystem::path dir;
    engine::World world;
    render::EventPump pump;

private:
    std::string dirName_;
    glm::vec2 screen_;
};

}  // namespace rendertest
#endif
