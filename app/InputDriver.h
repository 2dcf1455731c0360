#pragma once
// Plays one gesture at a time through the real input state, as a player's
// finger or keyboard would: a tap, a drag, a held joystick, a key, a wait, or
// a wait for a condition. Both the input scripts and the autoplay bot drive
// the game through it, so neither ever calls a game operation to act.
//
// Frame rhythm (call beforeFrame once before each World::step):
//   tap       press in the first frame, release in the next, over after that;
//   drag      press, move from `from` to `to` over `seconds`, release, one frame more;
//   joystick  press on the stick's centre, move out in 0.05 s, hold `seconds`, release;
//   key       press, hold `seconds`, release;
//   wait      `seconds` of game time, taking no frame once they are over.

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/Input.h"
#include "engine/World.h"

namespace app {

struct Gesture {
    enum class Kind { Tap, Drag, Joystick, Key, Wait, WaitUntil };
    Kind kind = Kind::Wait;
    glm::vec2 from{0.0f};  // screen pixels, origin bottom-left
    glm::vec2 to{0.0f};
    double seconds = 0.0;  // drag time, hold time, wait, or the WaitUntil time-out
    engine::Key key = engine::Key::Space;
    std::function<bool(engine::World&)> until;  // WaitUntil: over once true

    // Press and release at a screen point.
    static Gesture tap(glm::vec2 at);
    // Press at `from`, move to `to` over `seconds`, release.
    static Gesture drag(glm::vec2 from, glm::vec2 to, double seconds);
    // Holds a stick whose rectangle is centred at `centre` with half size `reach`, deflected to d in -1..1.
    static Gesture joystick(glm::vec2 centre, float reach, glm::vec2 d, double seconds);
    // Hold a key for `seconds` (0: down and up in one frame).
    static Gesture keyPress(engine::Key key, double seconds);
    // Let game time pass.
    static Gesture wait(double seconds);
    // Wait until the condition holds, at most `timeout` seconds (then TimedOut).
    static Gesture waitUntil(std::function<bool(engine::World&)> condition, double timeout);
};

class InputDriver {
public:
    enum class Outcome { Running, Done, TimedOut };

    // Starts a gesture in this frame; Done when it needs no frame (a wait already over).
    Outcome begin(engine::World& world, Gesture gesture);
    // Carries the gesture under way on in this frame; Done or TimedOut once it is over.
    Outcome step(engine::World& world);
    // A gesture is under way.
    bool busy() const { return busy_; }
    // Lets go of the pointer and keys held by the gesture under way, and drops it.
    void cancel(engine::World& world);

private:
    Gesture g_;
    bool busy_ = false;
    int frame_ = 0;
    bool released_ = false;
    double startTime_ = 0.0;
};

// An object by name or path from a root, hidden ones included (World::find sees active ones only).
engine::GameObject* findObject(engine::World& world, const std::string& path);

}  // namespace app
