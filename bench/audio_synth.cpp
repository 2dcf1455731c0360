// Start-up cost of the synthesised sounds: each music loop and all effects
// (the game renders the two loops on their own threads beside the effects).
#include <benchmark/benchmark.h>

#include "content/audio/Sounds.h"

namespace {

void BM_HomeMusic(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(game::sounds::homeMusic());
}
BENCHMARK(BM_HomeMusic)->Unit(benchmark::kMillisecond);

void BM_BattleMusic(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(game::sounds::battleMusic());
}
BENCHMARK(BM_BattleMusic)->Unit(benchmark::kMillisecond);

void BM_AllEffects(benchmark::State& state) {
    using namespace game::sounds;
    for (auto _ : state) {
        for (auto make :
             {click, error, equip, upgrade, reforgeFailed, sold, chose, enterError, swing, heal, levelUp, footstep})
            benchmark::DoNotOptimize(make());
    }
}
BENCHMARK(BM_AllEffects)->Unit(benchmark::kMillisecond);

// The battle's feedback sounds, rendered with the rest on the first play.
void BM_BattleFeedback(benchmark::State& state) {
    using namespace game::sounds;
    for (auto _ : state) {
        for (auto make : {blowHit, enemyDeath, heroHurt, heroDeath, pickup}) benchmark::DoNotOptimize(make());
    }
}
BENCHMARK(BM_BattleFeedback)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
