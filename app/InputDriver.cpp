/*
 * Plays a gesture by changing the world's input state a little before each frame. The Gesture
 * functions only fill in a record; begin presses what has to be pressed and takes the first step
 * itself, and step is then called once a frame until it returns Done or TimedOut. Progress is
 * measured from startTime_ in unscaled time, while frame_ and released_ make sure that the game
 * gets frames in which to see each stage.
 */
#include "InputDriver.h"

#include <algorithm>

namespace app {

Gesture Gesture::tap(glm::vec2 at) {
    Gesture g;
    g.kind = Kind::Tap;
    g.from = g.to = at;
    return g;
}

Gesture Gesture::drag(glm::vec2 from, glm::vec2 to, double seconds) {
    Gesture g;
    g.kind = Kind::Drag;
    g.from = from;
    g.to = to;
    g.seconds = seconds;
    return g;
}

Gesture Gesture::joystick(glm::vec2 centre, float reach, glm::vec2 d, double seconds) {
    Gesture g;
    g.kind = Kind::Joystick;
    g.from = centre;
    // Each axis is clamped on its own: with a reach of 50, d = (2, 0.5) puts the pointer 50 right
    // and 25 up from the centre.
    g.to = centre + glm::clamp(d, -1.0f, 1.0f) * reach;
    g.seconds = seconds;
    return g;
}

Gesture Gesture::keyPress(engine::Key key, double seconds) {
    Gesture g;
    g.kind = Kind::Key;
    g.key = key;
    g.seconds = seconds;
    return g;
}

Gesture Gesture::wait(double seconds) {
    Gesture g;
    g.kind = Kind::Wait;
    g.seconds = seconds;
    return g;
}

Gesture Gesture::waitUntil(std::function<bool(engine::World&)> condition, double timeout) {
    Gesture g;
    g.kind = Kind::WaitUntil;
    g.until = std::move(condition);
    g.seconds = timeout;
    return g;
}

InputDriver::Outcome InputDriver::begin(engine::World& world, Gesture gesture) {
    // Overwrites the old gesture without letting go of its pointer or key, so call begin only when
    // busy() is false or after cancel.
    g_ = std::move(gesture);
    busy_ = true;
    frame_ = 0;
    released_ = false;
    startTime_ = world.time().unscaledTime;
    engine::InputState& in = world.input();
    switch (g_.kind) {
        case Gesture::Kind::Tap:
        case Gesture::Kind::Drag:
        case Gesture::Kind::Joystick: in.press(g_.from); break;
        case Gesture::Kind::Key: in.pressKey(g_.key); break;
        case Gesture::Kind::Wait:
        case Gesture::Kind::WaitUntil: break;
    }
    // The first step belongs to the frame the gesture begins in: a tap lands
    // and lifts before that frame, a wait that is already over takes none.
    return step(world);
}

InputDriver::Outcome InputDriver::step(engine::World& world) {
    if (!busy_) return Outcome::Done;
    engine::InputState& in = world.input();
    ++frame_;
    const double elapsed = world.time().unscaledTime - startTime_;
    auto over = [this](Outcome o) {
        busy_ = false;
        return o;
    };
    switch (g_.kind) {
        // The small tolerance keeps rounding in the summed frame times from costing an extra
        // frame.
        case Gesture::Kind::Wait: return elapsed + 1e-9 < g_.seconds ? Outcome::Running : over(Outcome::Done);
        case Gesture::Kind::WaitUntil:
            // Tested before the time-out, so a condition that comes true on the last frame still
            // counts as Done, and a time-out of 0 still gets one test.
            if (g_.until && g_.until(world)) return over(Outcome::Done);
            return elapsed >= g_.seconds ? over(Outcome::TimedOut) : Outcome::Running;
        case Gesture::Kind::Tap:
            if (frame_ == 1) {
                in.release();
                return Outcome::Running;  // the frame of the tap
            }
            return over(Outcome::Done);
        case Gesture::Kind::Drag:
        case Gesture::Kind::Joystick: {
            if (released_) return over(Outcome::Done);  // the frame after the release
            const bool drag = g_.kind == Gesture::Kind::Drag;
            // A drag moves over its time and lets go at the end; the stick
            // moves out in a few frames, then holds.
            const double moveTime = drag ? std::max(g_.seconds, 1.0 / 30.0) : 0.05;
            // moveTime is at least 1/30 s for a drag and 0.05 s for the stick, so this never
            // divides by zero. Once t reaches 1 the pointer rests on the end point.
            const float t = float(std::clamp(elapsed / moveTime, 0.0, 1.0));
            in.pointer = g_.from + (g_.to - g_.from) * t;
            in.pointerHeld = true;
            const double holdUntil = drag ? moveTime : g_.seconds;
            // The frame count matters when frames are long: a 0.3 s drag with 0.5 s frames is over
            // by its second step, but that step still holds the pointer at the end point for a
            // frame and the third one releases it.
            if (elapsed + 1e-9 < holdUntil || frame_ < 3) return Outcome::Running;
            in.pointer = g_.to;
            in.release();
            released_ = true;
            return Outcome::Running;
        }
        case Gesture::Kind::Key:
            if (elapsed + 1e-9 < g_.seconds) return Outcome::Running;
            // The release takes a frame of its own; the step after it finds the key up and ends
            // the gesture.
            if (in.keyHeld(g_.key)) {
                in.releaseKey(g_.key);
                return Outcome::Running;
            }
            return over(Outcome::Done);
    }
    return over(Outcome::Done);
}

void InputDriver::cancel(engine::World& world) {
    if (!busy_) return;
    engine::InputState& in = world.input();
    if (g_.kind == Gesture::Kind::Key) in.releaseKey(g_.key);
    // released_ keeps a drag or stick that has already let go from being released twice.
    if ((g_.kind == Gesture::Kind::Tap || g_.kind == Gesture::Kind::Drag || g_.kind == Gesture::Kind::Joystick) &&
        !released_)
        in.release();
    busy_ = false;
}

engine::GameObject* findObject(engine::World& world, const std::string& path) { return world.findAny(path); }

}  // namespace app
