#pragma once
// Whether the pointer is over a UI element right now: the test that keeps
// taps on buttons, panels and the joystick from reaching the 3D world.

#include "engine/World.h"

namespace game {

// True when the UI event system reports at least one element under the
// pointer's current screen position (mouse, or the first touch), whatever
// the element is and whatever the button or touch phase.
bool IsClickUI(engine::World& world);

}  // namespace game
