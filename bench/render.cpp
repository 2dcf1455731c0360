// Frame time of the fixed battle (50 enemies in view with health bars,
// floating numbers, the HUD) at 960x540. Needs a display; under CI or a
// headless machine run it as
//   LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1280x720x24" ./bench_render
#include <benchmark/benchmark.h>

#ifdef FOREST_HAS_WINDOW
#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/World.h"
#include "render/Benchmark.h"
#include "render/Frontend.h"

namespace {

void BM_RenderBattleFrame(benchmark::State& state) {
    render::FrontendSettings settings;
    settings.title = "森林 bench";
    settings.width = 960;
    settings.height = 540;
    settings.resizable = false;
    settings.vsync = false;
    render::Frontend fe(settings);
    if (!fe.ok()) {
        state.SkipWithError(("no window: " + fe.error()).c_str());
        return;
    }
    engine::World world;
    world.input().screenSize = glm::vec2(fe.drawableSize());
    render::buildBenchmarkBattle(world);
    for (int i = 0; i < 10; ++i) {  // warm up shaders, atlases and buffers
        world.step(1.0f / 60.0f);
        fe.render(world);
    }
    fe.renderer().finish();
    std::vector<double> frameMs;
    for (auto _ : state) {
        state.PauseTiming();
        fe.pump(world);
        world.step(1.0f / 60.0f);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        fe.render(world);
        fe.renderer().finish();
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(frameMs.begin(), frameMs.end());
    if (!frameMs.empty()) state.counters["median_frame_ms"] = frameMs[frameMs.size() / 2];
    const render::RenderStats& st = fe.renderer().stats();
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["meshes"] = st.meshInstances;
    state.counters["triangles"] = static_cast<double>(st.triangles);
    state.counters["ui_quads"] = st.uiQuads;
}
BENCHMARK(BM_RenderBattleFrame)->Unit(benchmark::kMillisecond)->Iterations(200)->Repetitions(3);

}  // namespace
#endif

BENCHMARK_MAIN();
