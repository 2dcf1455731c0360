// forest: the game. In a window by default; --headless runs fixed frames
// without a window or audio device (tests, CI, the bot).
#include "Options.h"
#include "Runner.h"
#include "Windowed.h"

int main(int argc, char** argv) {
    app::Options options;
    if (auto code = app::parseOptions(argc, argv, options)) return *code;
    if (options.headless) {
        app::Runner runner(options);
        return runner.runHeadless();
    }
    return app::runWindowed(options);
}
