// Save-all and load-all of the seven save files in a temporary data directory.
// BM_SaveAll includes the fsyncs of the crash-safe write (the seven files and
// the commit record); BM_SaveAllNoSync skips them to show the cost of
// encoding, encrypting, checking and renaming alone. Each iteration changes
// the gold, so every save writes a new set; BM_SaveAllUnchanged saves what is
// saved already (the second save at quit), which writes nothing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <stdlib.h>

#include "data/DataManager.h"
#include "data/SaveSettings.h"
#include "engine/World.h"

namespace {

// A temporary data directory and a world whose DataManager uses it.
struct Run {
    explicit Run(std::shared_ptr<game::FileSystem> fs = nullptr) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "forest-bench-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) dir = tmpl;
        ::setenv(game::kSaveKeyEnv, game::kDefaultSaveKey, 1);  // this process only
        world = std::make_unique<engine::World>();
        world->setDataDirectory(dir);
        data = &world->create("DataManager").addComponent<game::DataManager>(std::move(fs));
        // A backpack with something in every slot, as in a long game.
        for (std::size_t i = 0; i < data->listDataKnapsack.size(); ++i)
            data->listDataKnapsack[i] = std::make_shared<game::DataSlot>(data->listDataStar3[i % 10], 1);
    }
    ~Run() {
        world.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string dir;
    std::unique_ptr<engine::World> world;
    game::DataManager* data = nullptr;
};

struct NoSync : game::PosixFileSystem {
    int Fsync(int) override { return 0; }
    int FsyncDir(const std::string&) override { return 0; }
};

void BM_SaveAll(benchmark::State& state) {
    Run run;
    int money = 0;
    for (auto _ : state) {
        run.data->Hero()->SetMoney(++money);
        benchmark::DoNotOptimize(run.data->SaveAll());
    }
}
BENCHMARK(BM_SaveAll)->Unit(benchmark::kMicrosecond);

void BM_SaveAllNoSync(benchmark::State& state) {
    Run run(std::make_shared<NoSync>());
    int money = 0;
    for (auto _ : state) {
        run.data->Hero()->SetMoney(++money);
        benchmark::DoNotOptimize(run.data->SaveAll());
    }
}
BENCHMARK(BM_SaveAllNoSync)->Unit(benchmark::kMicrosecond);

void BM_SaveAllUnchanged(benchmark::State& state) {
    Run run;
    run.data->SaveAll();
    for (auto _ : state) benchmark::DoNotOptimize(run.data->SaveAll());
}
BENCHMARK(BM_SaveAllUnchanged)->Unit(benchmark::kMicrosecond);

void BM_LoadAll(benchmark::State& state) {
    Run run;
    run.data->SaveAll();
    for (auto _ : state) {
        run.data->LoadAll();
        benchmark::DoNotOptimize(run.data->listDataKnapsack.front().get());
    }
}
BENCHMARK(BM_LoadAll)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
