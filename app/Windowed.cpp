#include "Windowed.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <iostream>

#include "Runner.h"
#include "content/audio/AudioClips.h"
#include "engine/Platform.h"

#ifdef FOREST_HAS_WINDOW
#include "render/Benchmark.h"
#include "render/Frontend.h"
#include "render/SdlAudioBackend.h"
#endif

namespace app {

#ifdef FOREST_HAS_WINDOW
int runWindowed(const Options& options) {
    render::FrontendSettings fs;
    fs.width = options.width;
    fs.height = options.height;
    fs.fullscreen = options.fullscreen;
    fs.screenshot = options.screenshot;
    fs.screenshotEvery = options.screenshotEvery;
    fs.screenshotDir = options.screenshotDir;
    fs.followFocus = options.script.empty() && options.battle.empty() && !options.autoplay;
    render::Frontend frontend(fs);
    if (!frontend.ok()) {
        std::cerr << "forest: cannot open the window: " << frontend.error() << '\n';
        return 1;
    }
    if (options.bench == "render") {
        // A fixed battle (50 enemies in view, bars, texts, HUD) drawn for a
        // number of frames, then as many empty frames in the same window: the
        // floor the battle's cost is read against.
        engine::World world;
        render::buildBenchmarkBattle(world);
        const int frames = options.frames ? int(*options.frames) : 300;
        const render::BenchmarkResult battle = render::runRenderBenchmark(frontend, world, frames);
        // The battle's last frame, to compare the picture before and after a change to the renderer.
        if (!options.screenshot.empty()) frontend.saveScreenshot(world, options.screenshot);
        const render::BenchmarkResult empty = render::runEmptyFrameBenchmark(frontend, frames);
        std::cout << render::formatComparison(battle, empty) << '\n';
        return 0;
    }
    if (!options.bench.empty()) {
        std::cerr << "forest: unknown benchmark mode " << options.bench << " (known: render)\n";
        return 2;
    }
    Runner runner(options);
    if (!runner.boot()) return 1;
    // After boot, so the "runs silent" line reaches the log file.
    auto audio = render::openAudioBackend(runner.world().log());
    // The music loops take a while to synthesise; with a sound device a thread
    // renders every clip while the first frames are drawn, and a play that
    // comes first waits for its own clip only. Joined when the run ends.
    std::future<void> clipsRendered;
    if (engine::kHasThreads && !dynamic_cast<engine::NullAudioBackend*>(audio.get()))
        clipsRendered = std::async(std::launch::async, game::renderAudioClips);
    runner.world().setAudioBackend(std::move(audio));

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!runner.finished() && frontend.pump(runner.world())) {
        const auto now = Clock::now();
        // Measured frame time, held to a sane range so a stall (a dragged
        // window, a debugger) does not fling the game forward.
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        dt = std::clamp(dt, 1.0f / 240.0f, 0.1f);
        runner.step(dt);
        if (runner.world().quitting()) break;
        frontend.render(runner.world());
    }
    frontend.finish(runner.world());
    return runner.end();
}
#else
int runWindowed(const Options&) {
    std::cerr << "forest: built without the window front end; use --headless\n";
    return 2;
}
#endif

}  // namespace app
