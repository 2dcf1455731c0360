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

}  // namespace app::web
