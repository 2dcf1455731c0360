// The windowed game beside its floor, an SDL + GL window that draws nothing
// (bench_bare_window), in the same run: the time from process start to the
// first frame on screen, and the resident memory after a number of frames of
// home and of a battle. Each iteration is one whole process started with
// posix_spawn; the child prints the steady clock once its first frame is
// drawn (`forest --bench probe`), which the parent sets against the clock
// just before the spawn. Needs a display (run under xvfb-run).
//
// The first frames are timed in rounds: each round starts the bare window,
// the game on its start screen (where a player's start goes) and the game on
// home, one after the other, so a change of the machine's load falls on all
// three alike. FOREST_COMPARE_BIN names a second game binary (the build
// before a change) that each round starts too, on both scenes.
//
// The binaries are those beside this one, or FOREST_STARTUP_BIN and
// FOREST_BARE_WINDOW_BIN. FOREST_WINDOW_FRAMES sets the frames of the memory
// runs (300). The game's data folder is made once for the whole run, so
// after the first round the game starts as a player's second start does.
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
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string besideThis(const char* env, const char* name) {
    if (const char* bin = std::getenv(env); bin && *bin) return bin;
    std::error_code ec;
    return (std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / name).string();
}
const std::string& forestBin() {
    static const std::string bin = besideThis("FOREST_STARTUP_BIN", "forest");
    return bin;
}
const std::string& bareBin() {
    static const std::string bin = besideThis("FOREST_BARE_WINDOW_BIN", "bench_bare_window");
    return bin;
}

long memoryFrames() {
    const char* v = std::getenv("FOREST_WINDOW_FRAMES");
    const long n = v ? std::atol(v) : 0;
    return n > 0 ? n : 300;
}

const std::string& dataDir() {
    static const std::string dir = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "forest-bench-window-XXXXXX").string();
        return ::mkdtemp(tmpl.data()) ? tmpl : std::string();
    }();
    return dir;
}

struct Run {
    int status = -1;
    double firstFrameMs = -1;  // spawn to the first frame on screen
    long rssKb = 0, peakKb = 0;
    std::map<std::string, long> mappingsKb;
};

long long steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Runs a binary, its standard output read for the probe's lines, its errors thrown away.
Run runOnce(const std::string& bin, const std::vector<std::string>& args) {
    Run run;
    std::vector<char*> argv{const_cast<char*>(bin.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const long long t0 = steadyNs();
    const int spawned = posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; spawned == 0 && (n = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, std::size_t(n));
    ::close(out[0]);
    if (spawned != 0) return run;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::string key;
        in >> key;
        if (key == "first-frame-ns") {
            long long at = 0;
            in >> at;
            run.firstFrameMs = double(at - t0) / 1e6;
        } else if (key == "resident-kb") {
            in >> run.rssKb >> run.peakKb;
        } else if (key == "mapping-kb") {
            long rss = 0, anon = 0;
            std::string name;
            in >> rss >> anon;
            std::getline(in, name);
            run.mappingsKb[name.substr(name.find_first_not_of(' '))] = rss;
        }
    }
    return run;
}

std::vector<std::string> gameArgs(std::vector<std::string> args) {
    args.insert(args.end(), {"--bench", "probe", "--width", "1280", "--height", "720", "--data-dir", dataDir()});
    return args;
}

std::map<std::string, double> gFirstFrameMs;  // medians
std::map<std::string, Run> gMemory;           // the run with the least resident memory

bool haveDisplay(benchmark::State& state) {
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return true;
    state.SkipWithError("no display: run under xvfb-run");
    return false;
}

const std::string& compareBin() {
    static const std::string bin = [] {
        const char* b = std::getenv("FOREST_COMPARE_BIN");
        return std::string(b ? b : "");
    }();
    return bin;
}

// One round: every start timed once, in turn. The iteration's time is the game's start screen.
void BM_FirstFrameRounds(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    struct Start {
        std::string label, bin;
        std::vector<std::string> args;
        std::vector<double> ms;
    };
    std::vector<Start> starts{
        {"bare", bareBin(), {"--frames", "1", "--width", "1280", "--height", "720"}, {}},
        {"start", forestBin(), gameArgs({"--frames", "1"}), {}},
        {"home", forestBin(), gameArgs({"--scene", "GameHome", "--frames", "1"}), {}},
    };
    if (!compareBin().empty()) {
        starts.push_back({"compare start", compareBin(), gameArgs({"--frames", "1"}), {}});
        starts.push_back({"compare home", compareBin(), gameArgs({"--scene", "GameHome", "--frames", "1"}), {}});
    }
    for (auto _ : state) {
        for (Start& s : starts) {
            const Run run = runOnce(s.bin, s.args);
            if (run.status != 0 || run.firstFrameMs < 0) {
                state.SkipWithError((s.label + ": exited with status " + std::to_string(run.status)).c_str());
                return;
            }
            s.ms.push_back(run.firstFrameMs);
            if (s.label == "start") state.SetIterationTime(run.firstFrameMs / 1000.0);
        }
    }
    for (Start& s : starts) {
        std::sort(s.ms.begin(), s.ms.end());
        gFirstFrameMs[s.label] = s.ms[s.ms.size() / 2];
        state.counters[s.label + "_ms"] = s.ms[s.ms.size() / 2];
    }
}
BENCHMARK(BM_FirstFrameRounds)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void memory(benchmark::State& state, const std::string& label, const std::string& bin,
            const std::vector<std::string>& args) {
    if (!haveDisplay(state)) return;
    for (auto _ : state) {
        const Run run = runOnce(bin, args);
        if (run.status != 0 || run.rssKb <= 0) {
            state.SkipWithError((label + ": exited with status " + std::to_string(run.status)).c_str());
            return;
        }
        if (!gMemory.count(label) || run.rssKb < gMemory[label].rssKb) gMemory[label] = run;
    }
    state.counters["rss_mb"] = double(gMemory[label].rssKb) / 1024.0;
}

void BM_BareWindowMemory(benchmark::State& state) {
    memory(state, "bare", bareBin(),
           {"--frames", std::to_string(memoryFrames()), "--width", "1280", "--height", "720"});
}
BENCHMARK(BM_BareWindowMemory)->Iterations(3);

void BM_GameHomeMemory(benchmark::State& state) {
    memory(state, "home", forestBin(), gameArgs({"--scene", "GameHome", "--frames", std::to_string(memoryFrames())}));
}
BENCHMARK(BM_GameHomeMemory)->Iterations(3);

// Level 1 entered through the home screen; the frames count from the battle's first.
void BM_GameBattleMemory(benchmark::State& state) {
    memory(state, "battle", forestBin(), gameArgs({"--battle", "1", "--frames", std::to_string(memoryFrames())}));
}
BENCHMARK(BM_GameBattleMemory)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("game: %s\nbare window: %s\n", forestBin().c_str(), bareBin().c_str());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    if (!dataDir().empty()) std::filesystem::remove_all(dataDir(), ec);

    std::printf("\nprocess start to the first frame on screen, 1280x720, medians of the rounds\n");
    const double bare = gFirstFrameMs.count("bare") ? gFirstFrameMs["bare"] : 0.0;
    if (bare > 0) std::printf("  bare window              : %.1f ms\n", bare);
    for (const char* label : {"start", "home", "compare start", "compare home"})
        if (gFirstFrameMs.count(label) && bare > 0)
            std::printf("  game, %-13s scene: %.1f ms / %.1f ms = %.2f (%+.1f ms)\n", label, gFirstFrameMs[label], bare,
                        gFirstFrameMs[label] / bare, gFirstFrameMs[label] - bare);
    if (!compareBin().empty()) std::printf("  compare: %s\n", compareBin().c_str());

    std::printf("\nresident memory after %ld frames (the least of the runs), MB\n", memoryFrames());
    const long bareKb = gMemory.count("bare") ? gMemory["bare"].rssKb : 0;
    if (bareKb > 0) std::printf("  bare window : %.1f\n", double(bareKb) / 1024.0);
    for (const char* label : {"home", "battle"})
        if (gMemory.count(label) && bareKb > 0)
            std::printf("  game, %-6s: %.1f / %.1f = %.2f (peak %.1f)\n", label, double(gMemory[label].rssKb) / 1024.0,
                        double(bareKb) / 1024.0, double(gMemory[label].rssKb) / double(bareKb),
                        double(gMemory[label].peakKb) / 1024.0);
    // Where the difference lies: the largest mappings of the battle beside the bare window's.
    if (gMemory.count("battle") && bareKb > 0) {
        const Run& b = gMemory["battle"];
        std::vector<std::pair<long, std::string>> rows;
        for (const auto& [name, kb] : b.mappingsKb) rows.push_back({kb, name});
        std::sort(rows.rbegin(), rows.rend());
        std::printf("\n  battle's mappings of 512 kB or more (MB, the bare window's beside)\n");
        for (const auto& [kb, name] : rows) {
            const auto it = gMemory["bare"].mappingsKb.find(name);
            const double bareMb = it == gMemory["bare"].mappingsKb.end() ? 0.0 : double(it->second) / 1024.0;
            std::printf("  %7.1f %7.1f  %s\n", double(kb) / 1024.0, bareMb, name.c_str());
        }
    }
    return 0;
}
