#pragma once
// Input scripts played on a world the way the runner plays them: the
// script's input for a frame, then the frame.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "InputScript.h"
#include "engine/World.h"

namespace testsupport {

// Parses `text` (a test failure with the reason when it does not parse) and
// plays it one fixed frame of `dt` at a time until it is done or `maxFrames`
// have run; the script, to read its problems, or nothing when it did not parse.
inline std::optional<app::InputScript> playScript(engine::World& world, const std::string& text, int maxFrames,
                                                  float dt = 1.0f / 60.0f) {
    std::string error;
    std::optional<app::InputScript> script = app::InputScript::parse(text, error);
    EXPECT_TRUE(script) << error;
    for (int i = 0; script && i < maxFrames && !script->done(); ++i) {
        script->beforeFrame(world);
        world.step(dt);
    }
    return script;
}

}  // namespace testsupport
