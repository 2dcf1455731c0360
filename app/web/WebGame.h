#pragma once
// The browser build's one running game: the front end (canvas, WebGL 2,
// audio) and the runner, alive from main() until the page goes away.

#include "Runner.h"
#include "render/Frontend.h"

namespace app::web {

struct WebGame {
    render::Frontend* frontend = nullptr;
    Runner* runner = nullptr;
};

// Null until main() has booted the game.
WebGame* game();

// Where the frames' time goes in the page (milliseconds of wall time): the
// simulation step, and the drawing up to the hand-over to the browser.
struct FrameStats {
    long frames = 0;
    double stepMs = 0.0;
    double renderMs = 0.0;
    double maxStepMs = 0.0;
    void add(double step, double render) {
        ++frames;
        stepMs += step;
        renderMs += render;
        if (step > maxStepMs) maxStepMs = step;
    }
};
const FrameStats& frameStats();

}  // namespace app::web
