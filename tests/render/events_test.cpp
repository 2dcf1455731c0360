// SDL events reach the world: background and foreground as pause(true/false),
// fingers and the mouse as the primary pointer, keys as key state, and a
// closed window as the end of the pump. The events go through SDL's own queue
// with no window (SDL_VIDEODRIVER=dummy).
#ifdef FOREST_HAS_WINDOW
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "render/Frontend.h"

namespace {

class PauseProbe : public engine::Component {
public:
    explicit PauseProbe(std::vector<std::string>& log) : log_(log) {}
    void OnApplicationPause(bool paused) override { log_.push_back(paused ? "pause(true)" : "pause(false)"); }

private:
    std::vector<std::string>& log_;
};

class SdlEvents : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        world.create("Probe").addComponent<PauseProbe>(log);
        world.input().screenSize = {800.0f, 600.0f};
    }
    void TearDown() override {
        SDL_Quit();
        unsetenv("SDL_VIDEODRIVER");
    }
    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void pushType(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        push(e);
    }
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    }
    void mouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    void key(Uint32 type, SDL_Keycode k) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        push(e);
    }
    // One frame: pump, then the world's end-of-frame clears the edges.
    bool frame() {
        const bool running = pump.pump(world);
        return running;
    }

    engine::World world;
    std::vector<std::string> log;
    render::EventPump pump;
};

TEST_F(SdlEvents, BackgroundAndForegroundPauseAndResumeTheWorldOnce) {
    pushType(SDL_APP_WILLENTERBACKGROUND);
    pushType(SDL_APP_WILLENTERBACKGROUND);  // a repeat changes nothing
    EXPECT_TRUE(frame());
    EXPECT_EQ(log, (std::vector<std::string>{"pause(true)"}));
    EXPECT_TRUE(pump.paused());
    pushType(SDL_APP_DIDENTERFOREGROUND);
    pushType(SDL_APP_DIDENTERFOREGROUND);
    EXPECT_TRUE(frame());
    EXPECT_EQ(log, (std::vector<std::string>{"pause(true)", "pause(false)"}));
    // Foreground without a background before it is no resume.
    pushType(SDL_APP_DIDENTERFOREGROUND);
    frame();
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(SdlEvents, TheFirstFingerIsThePrimaryPointer) {
    const engine::InputState& in = world.input();
    finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f);
    frame();
    EXPECT_TRUE(in.pointerDown);
    EXPECT_TRUE(in.pointerHeld);
    EXPECT_EQ(in.pointer, glm::vec2(200.0f, 450.0f));  // y turned up from the bottom
    ASSERT_EQ(in.touches.size(), 1u);
    EXPECT_EQ(in.touches[0].phase, engine::Touch::Phase::Began);
    world.step(1.0f / 60.0f);

    // A second finger is a touch but does not take the pointer.
    finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);
    finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
    frame();
    EXPECT_FALSE(in.pointerDown);
    EXPECT_TRUE(in.pointerHeld);
    EXPECT_EQ(in.pointer, glm::vec2(400.0f, 300.0f));
    ASSERT_EQ(in.touches.size(), 2u);
    EXPECT_EQ(in.touches[0].phase, engine::Touch::Phase::Moved);
    EXPECT_EQ(in.touches[1].phase, engine::Touch::Phase::Began);
    world.step(1.0f / 60.0f);

    finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f);
    frame();
    EXPECT_EQ(in.pointer, glm::vec2(400.0f, 300.0f));
    finger(SDL_FINGERUP, 7, 0.75f, 0.5f);
    frame();
    EXPECT_TRUE(in.pointerUp);
    EXPECT_FALSE(in.pointerHeld);
    EXPECT_EQ(in.pointer, glm::vec2(600.0f, 300.0f));
    world.step(1.0f / 60.0f);
    ASSERT_EQ(in.touches.size(), 1u);  // the lifted finger is gone after its frame
    EXPECT_EQ(in.touches[0].id, 8);

    // With the primary lifted, the next finger down becomes the primary.
    finger(SDL_FINGERDOWN, 9, 0.5f, 0.0f);
    frame();
    EXPECT_TRUE(in.pointerDown);
    EXPECT_EQ(in.pointer, glm::vec2(400.0f, 600.0f));
}

TEST_F(SdlEvents, MouseDrivesThePointerButNotItsTouchCopies) {
    const engine::InputState& in = world.input();
    mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_TOUCH_MOUSEID);  // made up by SDL from a touch
    frame();
    EXPECT_FALSE(in.pointerDown);
    mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100);
    frame();
    EXPECT_TRUE(in.pointerDown);
    EXPECT_EQ(in.pointer, glm::vec2(100.0f, 500.0f));
    world.step(1.0f / 60.0f);
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 300;
    move.motion.y = 0;
    push(move);
    mouseButton(SDL_MOUSEBUTTONUP, 300, 0);
    frame();
    EXPECT_TRUE(in.pointerUp);
    EXPECT_FALSE(in.pointerHeld);
    EXPECT_EQ(in.pointer, glm::vec2(300.0f, 600.0f));
}

TEST_F(SdlEvents, KeysBecomeKeyStateAndF11AsksForFullscreen) {
    const engine::InputState& in = world.input();
    key(SDL_KEYDOWN, SDLK_LEFT);
    key(SDL_KEYDOWN, SDLK_UP);
    key(SDL_KEYDOWN, SDLK_d);
    key(SDL_KEYDOWN, SDLK_w);  // not a game key
    frame();
    EXPECT_TRUE(in.keyHeld(engine::Key::Left));
    EXPECT_TRUE(in.keyHeld(engine::Key::Up));
    EXPECT_TRUE(in.keyDown(engine::Key::D));
    EXPECT_EQ(in.keysHeld.size(), 3u);
    EXPECT_FALSE(pump.takeFullscreenToggle());
    world.step(1.0f / 60.0f);
    key(SDL_KEYUP, SDLK_LEFT);
    key(SDL_KEYDOWN, SDLK_F11);
    frame();
    EXPECT_FALSE(in.keyHeld(engine::Key::Left));
    EXPECT_TRUE(in.keyHeld(engine::Key::Up));
    EXPECT_TRUE(pump.takeFullscreenToggle());
    EXPECT_FALSE(pump.takeFullscreenToggle());
    // Losing focus drops held keys: their key-up would never arrive.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(focus);
    frame();
    EXPECT_TRUE(in.keysHeld.empty());
}

TEST_F(SdlEvents, ClosingTheWindowEndsThePump) {
    EXPECT_TRUE(frame());
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    push(close);
    EXPECT_FALSE(frame());
    EXPECT_TRUE(pump.quitRequested());
    EXPECT_FALSE(world.quitting());  // the caller shuts the world down after its report
}

}  // namespace
#endif
