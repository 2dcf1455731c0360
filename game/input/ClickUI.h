#pragma once
// Whether the pointer is over a UI element right now: the test that keeps
// taps on buttons, panels and the joystick from reaching the 3D world. The
// inventory manager's IsClickUI answers with it too.

#include <glm/vec2.hpp>

#include "engine/World.h"

namespace game {

// True when the UI event system reports at least one element under the
// pointer's current screen position (mouse, or the first touch), whatever
// the element is and whatever the button or touch phase.
bool IsClickUI(engine::World& world);
// The same at a screen point (pixels, origin bottom-left).
bool IsClickUI(engine::World& world, glm::vec2 screenPoint);

}  // namespace game
