/*
 * Drains the SDL event queue once per call and turns it into the world's input state: keys, one
 * pointer, a list of touches, plus pause and focus changes. Mouse and fingers share that single
 * pointer, and whichever pressed first owns it until its release, tracked by mouseHeld_,
 * primaryIsFinger_ and primaryFinger_. Fullscreen is not switched here: F11 sets a flag that the
 * caller collects with takeFullscreenToggle after pump. The screen size in the input state and the
 * pixel scale must be set before pump, because positions are converted as events are read.
 */
#include <SDL.h>

#include "engine/World.h"
#include "render/Frontend.h"

namespace render {
namespace {

// Leaves out untouched when it returns false, so callers read it after a true result and not
// otherwise.
bool mapKey(SDL_Keycode k, engine::Key& out) {
    switch (k) {
        case SDLK_LEFT: out = engine::Key::Left; return true;
        case SDLK_RIGHT: out = engine::Key::Right; return true;
        case SDLK_UP: out = engine::Key::Up; return true;
        case SDLK_DOWN: out = engine::Key::Down; return true;
        case SDLK_d: out = engine::Key::D; return true;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: out = engine::Key::Escape; return true;  // the phone's back button
        case SDLK_SPACE: out = engine::Key::Space; return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: out = engine::Key::Enter; return true;
        case SDLK_F11: out = engine::Key::F11; return true;
        case SDLK_p: out = engine::Key::P; return true;
        default: return false;
    }
}

// Keeps one entry per finger id: a known id is updated in place, an unknown one is appended
// whatever its phase.
void setTouch(engine::InputState& in, int id, glm::vec2 at, engine::Touch::Phase phase) {
    for (engine::Touch& t : in.touches)
        if (t.id == id) {
            t.position = at;
            // A finger that went down this frame stays "began" through its moves.
            if (!(t.phase == engine::Touch::Phase::Began && phase == engine::Touch::Phase::Moved)) t.phase = phase;
            return;
        }
    in.touches.push_back(engine::Touch{id, at, phase});
}

}  // namespace

// Reading clears the flag, so one request is acted on once. Several F11 presses within one pump
// collapse into a single toggle.
bool EventPump::takeFullscreenToggle() {
    const bool t = toggleFullscreen_;
    toggleFullscreen_ = false;
    return t;
}

bool EventPump::pump(engine::World& world) {
    engine::InputState& in = world.input();
    const glm::vec2 screen = in.screenSize;
    // Window points (y down) to screen pixels (y up).
    auto mouseAt = [&](int x, int y) {
        // With a pixel scale of 2 and a screen 1440 pixels high, a mouse at y = 100 points becomes
        // 1440 - 200 = 1240.
        return glm::vec2(static_cast<float>(x) * pixelScale_.x, screen.y - static_cast<float>(y) * pixelScale_.y);
    };
    // Finger positions come normalised to the window.
    auto fingerAt = [&](float x, float y) { return glm::vec2(x * screen.x, (1.0f - y) * screen.y); };

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING: quit_ = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // Keys released while another window had focus never arrive; drop them.
                    in.keysHeld.clear();
                    // Ends a mouse press here, since the button may come up outside the window. A
                    // finger's press is left for its own up event.
                    if (mouseHeld_ && !primaryIsFinger_) in.release();
                    mouseHeld_ = false;
                    // focused_ changes along with each call to world.focus, so a repeated focus
                    // event does not notify the world twice.
                    if (focused_ && followFocus_) {
                        focused_ = false;
                        world.focus(false);
                    }
                }
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !focused_ && followFocus_) {
                    focused_ = true;
                    world.focus(true);
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                if (!paused_) {
                    paused_ = true;
                    world.pause(true);
                }
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                if (paused_) {
                    paused_ = false;
                    world.pause(false);
                }
                break;
            case SDL_KEYDOWN: {
                engine::Key k;
                // Auto-repeat events are dropped, so holding a key counts as one press.
                if (e.key.repeat == 0 && mapKey(e.key.keysym.sym, k)) {
                    in.pressKey(k);
                    if (k == engine::Key::F11) toggleFullscreen_ = true;
                }
                break;
            }
            case SDL_KEYUP: {
                engine::Key k;
                if (mapKey(e.key.keysym.sym, k)) in.releaseKey(k);
                break;
            }
            // Mouse events that SDL made up from touches are skipped: the
            // finger events below already drive the pointer.
            case SDL_MOUSEMOTION:
                // While a finger owns the pointer the mouse cannot move it, which would make a
                // drag jump between the two.
                if (e.motion.which != SDL_TOUCH_MOUSEID && !primaryIsFinger_)
                    in.pointer = mouseAt(e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !primaryIsFinger_) {
                    in.press(mouseAt(e.button.x, e.button.y));
                    mouseHeld_ = true;
                }
                break;
            case SDL_MOUSEBUTTONUP:
                // The mouseHeld_ test ignores a button-up whose press was refused because a finger
                // owned the pointer, or was already ended by the loss of focus.
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouseHeld_) {
                    in.pointer = mouseAt(e.button.x, e.button.y);
                    in.release();
                    mouseHeld_ = false;
                }
                break;
            case SDL_FINGERDOWN: {
                const glm::vec2 at = fingerAt(e.tfinger.x, e.tfinger.y);
                const int id = static_cast<int>(e.tfinger.fingerId);
                setTouch(in, id, at, engine::Touch::Phase::Began);
                // The first finger down becomes the primary pointer, unless the mouse holds it.
                if (primaryFinger_ < 0 && !mouseHeld_) {
                    primaryFinger_ = static_cast<long long>(e.tfinger.fingerId);
                    primaryIsFinger_ = true;
                    in.press(at);
                }
                break;
            }
            case SDL_FINGERMOTION: {
                const glm::vec2 at = fingerAt(e.tfinger.x, e.tfinger.y);
                setTouch(in, static_cast<int>(e.tfinger.fingerId), at, engine::Touch::Phase::Moved);
                if (primaryIsFinger_ && static_cast<long long>(e.tfinger.fingerId) == primaryFinger_) in.pointer = at;
                break;
            }
            case SDL_FINGERUP: {
                const glm::vec2 at = fingerAt(e.tfinger.x, e.tfinger.y);
                setTouch(in, static_cast<int>(e.tfinger.fingerId), at, engine::Touch::Phase::Ended);
                if (primaryIsFinger_ && static_cast<long long>(e.tfinger.fingerId) == primaryFinger_) {
                    in.pointer = at;
                    in.release();
                    // Fingers still down are not promoted to primary; the next finger to go down
                    // takes the pointer.
                    primaryFinger_ = -1;
                    primaryIsFinger_ = false;
                }
                break;
            }
            default: break;
        }
    }
    // quit_ is not reset here, so once a quit arrives later calls keep returning false.
    return !quit_;
}

}  // namespace render
