#include "render/Frontend.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/World.h"
#include "render/Font.h"

namespace render {
namespace {
SDL_Window* win(void* p) { return static_cast<SDL_Window*>(p); }
void* getProc(const char* name) { return SDL_GL_GetProcAddress(name); }

// Asks for a GL 3.3 core context, or a GLES 3.0 one.
void contextAttributes(bool gles) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}
}  // namespace

// Set before SDL's video starts, whoever starts it.
static void videoHints() {
    // Touches drive the pointer themselves; mouse events made up from them are ignored.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
}

VideoSession::VideoSession() {
    videoHints();
    ok_ = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (!ok_) error_ = std::string("SDL video could not start: ") + SDL_GetError();
}

VideoSession::~VideoSession() {
    if (ok_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Frontend::Frontend(FrontendSettings settings)
    : settings_(std::move(settings)), renderer_(std::make_unique<Renderer>()) {
    events_.setFollowFocus(settings_.followFocus);
    videoHints();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = std::string("SDL video could not start: ") + SDL_GetError();
        return;
    }
    sdlStarted_ = true;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings_.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int w = settings_.width > 0 ? settings_.width : 1280, h = settings_.height > 0 ? settings_.height : 720;
    // Desktops get GL 3.3 core where they can; the browser has only WebGL 2 (GLES 3.0).
#ifdef __EMSCRIPTEN__
    for (bool gles : {true}) {
#else
    for (bool gles : {false, true}) {
#endif
        contextAttributes(gles);
        window_ =
            SDL_CreateWindow(settings_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (!window_) {
            error_ = std::string("cannot open the window: ") + SDL_GetError();
            continue;
        }
        context_ = SDL_GL_CreateContext(win(window_));
        if (context_) {
            gles_ = gles;
            break;
        }
        error_ = std::string("no OpenGL 3.3 or GLES 3.0 context: ") + SDL_GetError();
        SDL_DestroyWindow(win(window_));
        window_ = nullptr;
    }
    if (!context_) return;
    fullscreen_ = settings_.fullscreen;
    SDL_GL_SetSwapInterval(settings_.vsync ? 1 : 0);
    std::string why;
    if (!renderer_->init(&getProc, gles_, &why, settings_.programCache)) {
        error_ = "renderer: " + why;
        return;
    }
    if (!settings_.fontPath.empty()) setFontPath(settings_.fontPath);
    const std::string font = findFontPath();
    if (font.empty()) {
        fontProblem_ =
            "renderer: no CJK font found; install fonts-wqy-microhei or set FOREST_FONT; texts are not drawn";
    } else if (!renderer_->setFont(font, &why)) {
        fontProblem_ = "renderer: " + why + "; set FOREST_FONT to a CJK font; texts are not drawn";
    } else {
        fontPath_ = font;
    }
    error_.clear();
    ok_ = true;
}

Frontend::~Frontend() {
    if (context_) makeCurrent();
    renderer_.reset();  // GL objects go while the context is still current
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(win(window_));
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

glm::ivec2 Frontend::drawableSize() const {
    if (!window_) return {0, 0};
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(win(window_), &w, &h);
    return {w, h};
}

void Frontend::setFullscreen(bool on) {
    if (!window_ || on == fullscreen_) return;
    if (SDL_SetWindowFullscreen(win(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

bool Frontend::pump(engine::World& world) {
    if (!fontLogged_) {
        fontLogged_ = true;
        if (!fontProblem_.empty()) world.log().warning(fontProblem_);
    }
    if (window_) {
        const glm::ivec2 d = drawableSize();
        int ww = 0, wh = 0;
        SDL_GetWindowSize(win(window_), &ww, &wh);
        if (d.x > 0 && d.y > 0) world.input().screenSize = glm::vec2(d);
        if (ww > 0 && wh > 0)
            events_.setPixelScale(
                {static_cast<float>(d.x) / static_cast<float>(ww), static_cast<float>(d.y) / static_cast<float>(wh)});
    }
    const bool running = events_.pump(world);
    if (events_.takeFullscreenToggle()) setFullscreen(!fullscreen_);
    return running;
}

void Frontend::makeCurrent() const {
    // Cheap when already current; needed when more than one front end exists (tests).
    if (SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(win(window_), static_cast<SDL_GLContext>(context_));
}

void Frontend::render(engine::World& world) {
    if (!ok_) return;
    makeCurrent();
    const glm::ivec2 size = drawableSize();
    renderer_->render(world, size);
    if (settings_.screenshotEvery > 0.0) {
        const double now = world.time().time;
        if (nextShot_ < 0.0) nextShot_ = now;
        if (now + 1e-9 >= nextShot_) {
            nextShot_ = now + settings_.screenshotEvery;
            const std::string dir = settings_.screenshotDir.empty() ? std::string(".") : settings_.screenshotDir;
            std::error_code ec;
            std::filesystem::create_directories(dir, ec);
            char name[64];
            std::snprintf(name, sizeof name, "/shot_%04d.png", ++shotIndex_);
            std::string why;
            if (!writePng(dir + name, size.x, size.y, renderer_->readPixels(size), &why))
                world.log().warning("screenshot: " + why);
        }
    }
    SDL_GL_SwapWindow(win(window_));
}

bool Frontend::saveScreenshot(engine::World& world, const std::string& path) {
    if (!ok_) {
        world.log().warning("screenshot: no window to capture (" + error_ + ")");
        return false;
    }
    makeCurrent();
    const glm::ivec2 size = drawableSize();
    renderer_->render(world, size);
    std::string why;
    if (!writePng(path, size.x, size.y, renderer_->readPixels(size), &why)) {
        world.log().warning("screenshot: " + why);
        return false;
    }
    return true;
}

void Frontend::finish(engine::World& world) {
    if (!settings_.screenshot.empty()) saveScreenshot(world, settings_.screenshot);
}

}  // namespace render
