// Start-up of the game as a player's process sees it, beside its floor: the
// same binary started and stopped at once (a refused --seed: the loader, the
// libraries' initialisers and the command line, nothing of the game). HeadlessHome boots
// to the home scene and runs one frame (`forest --headless --scene GameHome
// --frames 1`), which includes loading and, at quit, saving the seven files;
// HeadlessStart does the same on the start screen. Each iteration is one whole
// process, started with posix_spawn and waited for. The ratios to the floor
// are printed at the end.
//
// The binary is the forest beside this one, or FOREST_STARTUP_BIN.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string forestBinary() {
    if (const char* bin = std::getenv("FOREST_STARTUP_BIN"); bin && *bin) return bin;
    std::error_code ec;
    return (std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "forest").string();
}

// A data folder of its own for the whole run (the saves of the first start are loaded by the next).
const std::string& dataDir() {
    static const std::string dir = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "forest-bench-startup-XXXXXX").string();
        return ::mkdtemp(tmpl.data()) ? tmpl : std::string();
    }();
    return dir;
}

// Runs the binary with these arguments, its output thrown away; the exit status.
int runOnce(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    const std::string bin = forestBinary();
    argv.push_back(const_cast<char*>(bin.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::map<std::string, double> gMedianMs;

void runProcess(benchmark::State& state, const std::string& label, const std::vector<std::string>& args,
                int expected = 0) {
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const int status = runOnce(args);
        const auto t1 = std::chrono::steady_clock::now();
        if (status != expected) {
            state.SkipWithError(("forest exited with status " + std::to_string(status)).c_str());
            return;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) gMedianMs[label] = ms[ms.size() / 2];
    state.counters["median_ms"] = ms.empty() ? 0.0 : ms[ms.size() / 2];
}

// Refused by the command line with status 2 before anything of the game is made.
void BM_BareProcess(benchmark::State& state) { runProcess(state, "bare", {"--seed", "none"}, 2); }
BENCHMARK(BM_BareProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_HeadlessHome(benchmark::State& state) {
    runProcess(state, "home", {"--headless", "--scene", "GameHome", "--frames", "1", "--data-dir", dataDir()});
}
BENCHMARK(BM_HeadlessHome)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_HeadlessStart(benchmark::State& state) {
    runProcess(state, "start", {"--headless", "--frames", "1", "--data-dir", dataDir()});
}
BENCHMARK(BM_HeadlessStart)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("binary: %s\n", forestBinary().c_str());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    if (!dataDir().empty()) std::filesystem::remove_all(dataDir(), ec);
    const double bare = gMedianMs.count("bare") ? gMedianMs["bare"] : 0.0;
    std::printf("\nprocess start to exit / the bare process (a refused --seed), medians\n");
    for (const char* label : {"home", "start"})
        if (gMedianMs.count(label) && bare > 0)
            std::printf("  headless %-5s: %.1f ms / %.1f ms = %.2f\n", label, gMedianMs[label], bare,
                        gMedianMs[label] / bare);
    return 0;
}
