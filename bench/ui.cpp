// The UI under a home screen's worth of widgets: six slot grids of 30 slots
// (slot image, item view with a button, count text) on a 1280x720 window.
// Measures the raycast the input router makes every frame, one frame of
// pointer events while a drag moves, and the renderer's draw list.
#include <benchmark/benchmark.h>

#include "engine/World.h"
#include "engine/ui/UI.h"

namespace {

using namespace engine::ui;

struct Home {
    engine::World world;
    Home() {
        world.input().screenSize = {1280.0f, 720.0f};
        engine::GameObject& c = world.create("Canvas");
        c.addComponent<Canvas>();
        for (int g = 0; g < 6; ++g) {
            engine::GameObject& grid = world.create("Grid", &c.transform());
            rectOf(grid).place({0.5f, 0.5f}, {0.0f, 0.0f}, {800.0f, 600.0f});
            grid.addComponent<Image>();
            for (int i = 0; i < 30; ++i) {
                engine::GameObject& slot = world.create("Slot", &grid.transform());
                rectOf(slot).place({0.0f, 1.0f}, {float(i % 6) * 120.0f, -float(i / 6) * 120.0f}, {100.0f, 100.0f});
                slot.addComponent<Image>();
                engine::GameObject& view = world.create("View", &slot.transform());
                rectOf(view).stretch();
                view.addComponent<Image>();
                view.addComponent<Button>();
                engine::GameObject& count = world.create("Count", &view.transform());
                rectOf(count).stretch();
                count.addComponent<Text>("12");
            }
        }
        world.step(1.0f / 60.0f);
    }
};

void BM_PointerOverUi(benchmark::State& state) {
    Home home;
    EventSystem& es = home.world.service<EventSystem>();
    float x = 600.0f;
    for (auto _ : state) {
        x = x > 700.0f ? 600.0f : x + 1.0f;
        benchmark::DoNotOptimize(es.isPointerOverUI({x, 360.0f}));
    }
}
BENCHMARK(BM_PointerOverUi)->Unit(benchmark::kMicrosecond);

void BM_DragFrameEvents(benchmark::State& state) {
    Home home;
    EventSystem& es = home.world.service<EventSystem>();
    home.world.input().press({640.0f, 360.0f});
    es.process();
    home.world.input().pointerDown = false;  // the press edge belongs to the first frame only
    float x = 640.0f;
    for (auto _ : state) {
        x = x > 900.0f ? 640.0f : x + 3.0f;
        home.world.input().pointer = {x, 360.0f};
        es.process();
    }
}
BENCHMARK(BM_DragFrameEvents)->Unit(benchmark::kMicrosecond);

void BM_DrawList(benchmark::State& state) {
    Home home;
    for (auto _ : state) benchmark::DoNotOptimize(collectDrawList(home.world, RenderMode::ScreenSpaceOverlay).size());
}
BENCHMARK(BM_DrawList)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
