// forest in the browser: the page's script mounts the saves' storage, turns
// the address's query into a command line and calls main(); from then on the
// browser calls one frame per animation frame. The page going hidden pauses
// the game (which writes the saves) through forest_pause, and the script then
// flushes the storage.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <iostream>
#include <string>
#include <string_view>

#include "Options.h"
#include "engine/Documents.h"
#include "render/SdlAudioBackend.h"
#include "web/WebGame.h"

namespace app::web {
namespace {

WebGame g_game;
FrameStats g_stats;
bool g_booted = false;
bool g_paused = false;
double g_last = 0.0;

// The page's saves live in the browser's storage, mounted here by the page.
constexpr const char* kDataDir = "/forest";
constexpr const char* kFont = "/assets/font.ttf";

// Options that name files or a mode the browser has no use for.
bool refused(std::string_view arg) {
    static constexpr std::array<std::string_view, 11> kRefused = {
        "--data-dir",       "--report", "--log",    "--script", "--screenshot", "--screenshot-every",
        "--screenshot-dir", "--bench",  "--record", "--replay", "--balance-log"};
    const std::string_view name = arg.substr(0, arg.find('='));
    return std::find(kRefused.begin(), kRefused.end(), name) != kRefused.end() || name == "--headless";
}

// Says why the game cannot start, on the console and on the page.
int failed(const std::string& why, int code) {
    std::cerr << "forest: " << why << '\n';
    EM_ASM(
        {
            if (Module.onFatal) Module.onFatal(UTF8ToString($0));
        },
        why.c_str());
    return code;
}

void frame() {
    if (!g_booted || g_paused) return;
    Runner& runner = *g_game.runner;
    render::Frontend& frontend = *g_game.frontend;
    const double now = emscripten_get_now() / 1000.0;
    // Measured frame time, held to a sane range so a stalled tab does not fling the game forward.
    const float dt = std::clamp(float(now - g_last), 1.0f / 240.0f, 0.1f);
    g_last = now;
    if (frontend.pump(runner.world())) {
        const double t0 = emscripten_get_now();
        runner.step(dt);
        const double t1 = emscripten_get_now();
        frontend.render(runner.world());
        g_stats.add(t1 - t0, emscripten_get_now() - t1);
    }
    if (runner.finished()) {
        // A run with --frames or --seconds ends as the application quits:
        // the saves are written and the page flushes them.
        runner.shutdown();
        g_booted = false;
        emscripten_cancel_main_loop();
        EM_ASM({
            if (Module.onGameEnded) Module.onGameEnded();
        });
    }
}

}  // namespace

WebGame* game() { return g_booted ? &g_game : nullptr; }
const FrameStats& frameStats() { return g_stats; }

}  // namespace app::web

extern "C" {

// The page went hidden (1) or came back (0). Hiding pauses the application,
// which writes the saves; the page flushes the storage after this returns.
EMSCRIPTEN_KEEPALIVE void forest_pause(int paused) {
    using namespace app::web;
    if (!g_booted || bool(paused) == g_paused) return;
    g_paused = paused != 0;
    g_game.runner->world().pause(g_paused);
    if (!g_paused) g_last = emscripten_get_now() / 1000.0;
}

}  // extern "C"

int main(int argc, char** argv) {
    using namespace app::web;
    for (int i = 1; i < argc; ++i)
        if (refused(argv[i])) return failed(std::string(argv[i]) + " is not available in the browser", 2);
    app::Options options;
    if (auto code = app::parseOptions(argc, argv, options)) return failed("the page's options were refused", *code);
    options.dataDir = kDataDir;

    render::FrontendSettings fs;
    fs.width = options.width;
    fs.height = options.height;
    fs.fontPath = kFont;
    fs.followFocus = options.script.empty() && options.battle.empty() && !options.autoplay;
    static render::Frontend frontend(fs);
    if (!frontend.ok()) return failed("cannot start WebGL 2: " + frontend.error(), 1);
    static app::Runner runner(options);
    // The page shows documents beside it (the licence notices) over the game.
    runner.world().service<engine::Documents>().setOpener([](std::string_view name) {
        const std::string file(name);
        EM_ASM(
            {
                if (Module.openDocument) Module.openDocument(UTF8ToString($0));
            },
            file.c_str());
    });
    if (!runner.boot()) return failed("the game could not start", 1);
    runner.world().setAudioBackend(render::openAudioBackend(runner.world().log()));
    g_game.frontend = &frontend;
    g_game.runner = &runner;
    g_booted = true;
    g_last = emscripten_get_now() / 1000.0;
    // Never returns: the browser calls frame() once per animation frame from here on.
    emscripten_set_main_loop(frame, 0, 1);
    return 0;
}
