#pragma once
// The window front end: an SDL2 window with an OpenGL 3.3 core (or GLES 3.0)
// context, the event pump that fills world.input(), the renderer, and PNG
// screenshots. The application drives it as
//     Frontend fe(settings);
//     while (fe.pump(world)) { world.step(dt); fe.render(world); }
//     fe.finish(world);  // the final --screenshot, if one was asked for
// pump() returns false once the window is closed; the caller then shuts the
// world down (Runner::shutdown writes its report before World::quit).

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "render/Renderer.h"

namespace engine {
class World;
}

namespace render {

struct FrontendSettings {
    std::string title = "森林";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool resizable = true;
    bool vsync = true;
    std::string fontPath;          // empty: FOREST_FONT, then the Debian CJK fonts
    std::string screenshot;        // a PNG of the last frame, written by finish()
    double screenshotEvery = 0.0;  // seconds of game time between captures; 0: none
    std::string screenshotDir;     // where the timed captures go ("." if empty)
    std::string programCache;      // a folder for the driver's binaries of the shaders; empty: none
    // The window's focus reaches the world (a focus loss pauses the game).
    // Off for runs that a script or the bot drives: their timing must not
    // hang on where the desktop's focus happens to be.
    bool followFocus = true;
};

// SDL events into world.input(). Needs SDL's event subsystem running (the
// Frontend starts it; a test may start it with SDL_VIDEODRIVER=dummy).
class EventPump {
public:
    // Reads every pending event; false once the application was asked to quit.
    // Background and foreground reach the world as pause(true) / pause(false),
    // the window's focus as focus(false) / focus(true), each only when the state changes.
    bool pump(engine::World& world);
    bool quitRequested() const { return quit_; }
    // True once after F11 was pressed; the Frontend toggles fullscreen.
    bool takeFullscreenToggle();
    // Window points to framebuffer pixels (HiDPI); mouse positions are scaled by it.
    void setPixelScale(glm::vec2 scale) { pixelScale_ = scale; }
    // Whether focus changes reach the world (on by default).
    void setFollowFocus(bool on) { followFocus_ = on; }
    bool paused() const { return paused_; }
    bool focused() const { return focused_; }

private:
    glm::vec2 pixelScale_{1.0f};
    bool quit_ = false;
    bool paused_ = false;
    bool focused_ = true;  // a window starts out as the one the player works in
    bool followFocus_ = true;
    bool toggleFullscreen_ = false;
    bool mouseHeld_ = false;
    long long primaryFinger_ = -1;  // SDL finger id of the primary pointer, -1 for none
    bool primaryIsFinger_ = false;
};

// SDL's video started (a display to talk to) without a window, for as long
// as it lives: a caller can learn that there is a display before it makes
// anything else, and the Frontend made meanwhile finds the video running.
// Cheap next to the window and its GL context, which load the driver.
class VideoSession {
public:
    VideoSession();
    ~VideoSession();
    VideoSession(const VideoSession&) = delete;
    VideoSession& operator=(const VideoSession&) = delete;
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

private:
    bool ok_ = false;
    std::string error_;
};

class Frontend {
public:
    explicit Frontend(FrontendSettings settings = {});
    ~Frontend();
    Frontend(const Frontend&) = delete;
    Frontend& operator=(const Frontend&) = delete;

    // The window, the GL context and the renderer are up.
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    // True when the context fell back to GLES 3.0 (no desktop OpenGL 3.3).
    bool gles() const { return gles_; }

    // Events into world.input() (screen size included); false once quitting.
    bool pump(engine::World& world);
    // Draws the world, takes the timed screenshots, and presents the frame.
    void render(engine::World& world);
    // Draws the world again and writes it as a PNG; false with a logged reason.
    bool saveScreenshot(engine::World& world, const std::string& path);
    // Writes the final screenshot of the settings, if any.
    void finish(engine::World& world);

    void setFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    glm::ivec2 drawableSize() const;
    Renderer& renderer() { return *renderer_; }
    EventPump& events() { return events_; }
    const FrontendSettings& settings() const { return settings_; }
    // The font the texts use, or empty when none could be opened.
    const std::string& fontPath() const { return fontPath_; }

    // Makes this window's GL context current; render() does it, direct use of
    // renderer() with more than one front end alive needs it first.
    void makeCurrent() const;

private:
    FrontendSettings settings_;
    std::unique_ptr<Renderer> renderer_;  // released before the GL context
    EventPump events_;
    void* window_ = nullptr;   // SDL_Window*
    void* context_ = nullptr;  // SDL_GLContext
    bool ok_ = false;
    bool gles_ = false;
    bool fullscreen_ = false;
    bool sdlStarted_ = false;
    std::string error_;
    std::string fontPath_;
    std::string fontProblem_;  // logged once into the first world pumped
    bool fontLogged_ = false;
    double nextShot_ = -1.0;
    int shotIndex_ = 0;
};

}  // namespace render
