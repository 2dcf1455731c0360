#pragma once
// One real window per test suite (Mesa's software renderer under xvfb-run),
// a world to draw in it, and the pixels read back. A test is skipped when no
// display or no GL 3.3 context can be had.
#ifdef FOREST_HAS_WINDOW
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "render/Frontend.h"

namespace rendertest {

// A frame read back: RGBA rows from the bottom up, as GL reads them.
struct Pixels {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    // x from the left, y from the bottom.
    glm::ivec3 at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(h - 1 - y) * w + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

class WindowTest : public ::testing::Test {
protected:
    // Opens the suite's window (a fixed size, no vsync); a suite's SetUpTestSuite calls it.
    static void openWindow(const char* title, int width, int height) {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return;
        render::FrontendSettings s;
        s.title = title;
        s.width = width;
        s.height = height;
        s.resizable = false;
        s.vsync = false;
        frontend = new render::Frontend(s);
    }
    static void TearDownTestSuite() {
        delete frontend;
        frontend = nullptr;
    }
    // Skips the test without a window; a fixture's own SetUp returns when IsSkipped().
    void SetUp() override {
        if (!frontend || !frontend->ok())
            GTEST_SKIP() << "no display or no GL 3.3 context: " << (frontend ? frontend->error() : "DISPLAY unset");
    }

    // An object showing `mesh` at a point of the test's world.
    engine::GameObject& add(const char* name, engine::Mesh mesh, glm::vec3 at) {
        engine::GameObject& o = world.create(name);
        o.transform().setPosition(at);
        o.addComponent<engine::MeshRenderer>(std::make_shared<engine::Mesh>(std::move(mesh)));
        return o;
    }
    // Draws a world (the test's by default) at the window's size and reads the frame back.
    Pixels draw(engine::World& w) {
        const glm::ivec2 size = frontend->drawableSize();
        w.input().screenSize = glm::vec2(size);
        frontend->makeCurrent();
        frontend->renderer().render(w, size);
        return {size.x, size.y, frontend->renderer().readPixels(size)};
    }
    Pixels draw() { return draw(world); }

    static inline render::Frontend* frontend = nullptr;
    engine::World world;
};

}  // namespace rendertest
#endif
