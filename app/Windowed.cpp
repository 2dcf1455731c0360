#include "Windowed.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <iostream>
#include <memory>
#include <unordered_set>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "LateAudio.h"
#include "ResidentMemory.h"
#include "Runner.h"
#include "content/audio/AudioClips.h"
#include "engine/GameObject.h"
#include "engine/Platform.h"
#include "engine/Sprite.h"
#include "engine/ui/Graphic.h"

#ifdef FOREST_HAS_WINDOW
#include "render/Benchmark.h"
#include "render/DriverWarmup.h"
#include "render/Frontend.h"
#include "render/SdlAudioBackend.h"
#endif

namespace app {

#ifdef FOREST_HAS_WINDOW
namespace {

// The sprites of the loaded scene's shown images (what its first frame
// draws), each once. The rest are painted on first use, as in any frame.
std::vector<std::shared_ptr<const engine::Sprite>> spritesToPaint(const engine::World& world) {
    std::vector<std::shared_ptr<const engine::Sprite>> out;
    std::unordered_set<const engine::Sprite*> seen;
    auto take = [&](std::shared_ptr<const engine::Sprite> s) {
        if (s && !s->painted() && seen.insert(s.get()).second) out.push_back(std::move(s));
    };
    for (const engine::GameObject* o : world.objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        for (const auto& c : o->components())
            if (const auto* image = dynamic_cast<const engine::ui::Image*>(c.get()); image && image->enabled())
                take(image->sprite);
    }
    return out;
}

}  // namespace

int runWindowed(const Options& options) {
    // The GL driver loads on a thread while SDL's video starts and the game boots.
    auto warmup = std::make_unique<render::DriverWarmup>();
    render::FrontendSettings fs;
    fs.width = options.width;
    fs.height = options.height;
    fs.fullscreen = options.fullscreen;
    fs.screenshot = options.screenshot;
    fs.screenshotEvery = options.screenshotEvery;
    fs.screenshotDir = options.screenshotDir;
    fs.followFocus = options.script.empty() && options.battle.empty() && !options.autoplay;
    if (options.bench == "render") {
        render::Frontend frontend(fs);
        warmup.reset();
        if (!frontend.ok()) {
            std::cerr << "forest: cannot open the window: " << frontend.error() << '\n';
            return 1;
        }
        // A fixed battle (50 enemies in view, bars, texts, HUD) drawn for a
        // number of frames, each followed by an empty frame in the same
        // window: the floor the battle's cost is read against.
        engine::World world;
        render::buildBenchmarkBattle(world);
        const int frames = options.frames ? int(*options.frames) : 300;
        const render::RenderComparison times = render::runRenderComparison(frontend, world, frames);
        // The battle's last frame, to compare the picture before and after a change to the renderer.
        if (!options.screenshot.empty()) frontend.saveScreenshot(world, options.screenshot);
        std::cout << render::formatComparison(times.battle, times.empty) << '\n';
        return 0;
    }
    // The shaders' binaries for this machine's driver, so a later start need
    // not compile them (the render benchmark above leaves the data folder alone).
    fs.programCache = options.dataDir.empty() ? std::string() : options.dataDir + "/gl-programs";
    const bool probe = options.bench == "probe";
    if (!options.bench.empty() && !probe) {
        std::cerr << "forest: unknown benchmark mode " << options.bench << " (known: render, probe)\n";
        return 2;
    }
    // The game boots before the window opens (it needs none), so a thread can
    // paint the sprites of the first scene while this one loads the GL driver
    // and opens the window; the first frame then only uploads them.
    // Without a display nothing is booted, so the data folder is not touched.
    const render::VideoSession video;
    if (!video.ok()) {
        std::cerr << "forest: cannot open the window: " << video.error() << '\n';
        return 1;
    }
    Runner runner(options);
    if (!runner.boot()) return 1;
    std::future<void> painted;
    if (engine::kHasThreads)
        painted = std::async(std::launch::async, [sprites = spritesToPaint(runner.world())] {
            for (const auto& sprite : sprites) sprite->rgba();
        });
    render::Frontend frontend(fs);
    // SDL's context holds the driver now; the warm-up's connection can go.
    warmup.reset();
    if (!frontend.ok()) {
        std::cerr << "forest: cannot open the window: " << frontend.error() << '\n';
        if (painted.valid()) painted.wait();
        runner.abandon();  // nothing was played: nothing is reported or saved
        return 1;
    }
    // The sound device opens on a thread once the first frame is drawn (so the
    // device's start and the synthesis take no processor time from it; SDL's
    // video is up, so the audio's start shares nothing with this thread);
    // with a device, that thread also renders every clip (the music loops take
    // a while to synthesise). Until then a stand-in keeps the music's place,
    // and the device takes it over when ready.
    std::future<render::AudioOpened> opening;
    auto late = std::make_unique<LateAudioBackend>();
    LateAudioBackend* lateAudio = late.get();
    auto attachAudio = [&] {
        render::AudioOpened opened = opening.valid() ? opening.get() : render::AudioOpened{};
        if (!opened.backend) opened = render::openAudioDevice();
        if (opened.device) runner.world().log().info(opened.line);
        else runner.world().log().warning(opened.line);
        lateAudio->attach(std::move(opened.backend));
    };
    bool audioStarted = false;
    auto startAudio = [&] {
        audioStarted = true;
        if (!engine::kHasThreads) {
            attachAudio();
            return;
        }
        opening = std::async(std::launch::async, [] {
            render::AudioOpened opened = render::openAudioDevice();
            if (opened.device) {
                game::renderAudioClips();
#if defined(__GLIBC__)
                // The synthesis's scratch buffers are gone; give their pages back.
                malloc_trim(0);
#endif
            }
            return opened;
        });
    };
    runner.world().setAudioBackend(std::move(late));

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    bool firstFrameShown = false;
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
        if (!audioStarted) startAudio();
        if (!lateAudio->attached() && opening.valid() &&
            opening.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            attachAudio();
        if (probe && !firstFrameShown) {
            // On screen: every command of the frame carried out.
            firstFrameShown = true;
            frontend.renderer().finish();
            const auto at = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch());
            std::printf("first-frame-ns %lld\n", static_cast<long long>(at.count()));
            std::fflush(stdout);
        }
    }
    if (!lateAudio->attached()) attachAudio();
    // The resident memory of the run as it stands, before anything is torn down.
    if (probe) printResident(stdout);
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
