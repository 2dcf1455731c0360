// The GL driver's warm-up starts only where SDL will talk to X11, and a
// window opened while it runs (or after it) works as any other.
#ifdef FOREST_HAS_WINDOW
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "render/DriverWarmup.h"
#include "render/Frontend.h"

namespace {

// Sets (or with nullptr removes) an environment variable for the scope.
class EnvScope {
public:
    EnvScope(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvScope() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DriverWarmup, StartsNothingWhereSdlWillNotUseX11) {
    struct Case {
        const char* what;
        const char* display;
        const char* videoDriver;
        const char* wayland;
    };
    const Case cases[] = {
        {"no display", nullptr, nullptr, nullptr},
        {"an empty display", "", nullptr, nullptr},
        {"another video driver asked for", ":0", "dummy", nullptr},
        {"a Wayland session", ":0", nullptr, "wayland-0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const EnvScope display("DISPLAY", c.display), driver("SDL_VIDEODRIVER", c.videoDriver),
            wayland("WAYLAND_DISPLAY", c.wayland);
        const render::DriverWarmup warmup;
        EXPECT_FALSE(warmup.started());
    }
}

TEST(DriverWarmup, AWindowOpenedWhileItRunsDrawsAndItEndsCleanly) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    const EnvScope wayland("WAYLAND_DISPLAY", nullptr), driver("SDL_VIDEODRIVER", nullptr);
    auto warmup = std::make_unique<render::DriverWarmup>();
    EXPECT_TRUE(warmup->started());
    render::FrontendSettings s;
    s.width = 64;
    s.height = 48;
    s.vsync = false;
    render::Frontend fe(s);
    warmup.reset();  // as the game does once the window is up: the driver stays with SDL's context
    ASSERT_TRUE(fe.ok()) << fe.error();
    engine::World world;
    world.create("Main Camera").addComponent<engine::Camera>().clearColor = {1.0f, 0.0f, 0.0f, 1.0f};
    const glm::ivec2 size = fe.drawableSize();
    fe.makeCurrent();
    fe.renderer().render(world, size);
    const std::vector<std::uint8_t> pixels = fe.renderer().readPixels(size);
    ASSERT_EQ(pixels.size(), std::size_t(size.x) * std::size_t(size.y) * 4);
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[1], 0);
}

}  // namespace
#endif
