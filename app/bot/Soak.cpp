/*
 * Plays the game without a display for a set span of game time, with a bot at the controls, and
 * gathers what went wrong and how memory moved. The time is cut into segments, each with its own
 * Runner, World and Bot; the saves on disk, the bot's memory and the invariants object carry over.
 * Within a segment the bot acts, the game steps, and then the reload comparison, the rules, the
 * watchdog and the memory samples follow in that order. At the end the samples are fitted with a
 * line whose slope tells growth from noise.
 */
#include "bot/Soak.h"

#include <malloc.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature. The test is nested because a compiler without
// that operator could not parse it in the same condition as the defined() check.
#define FOREST_SOAK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with this macro instead.
#define FOREST_SOAK_ASAN 1
#endif
#ifdef FOREST_SOAK_ASAN
#include <sanitizer/allocator_interface.h>
#endif

#include "Runner.h"
#include "bot/HostileSaves.h"
#include "bot/Invariants.h"
#include "data/DataManager.h"
#include "data/JsonForm.h"
#include "flow/RunStats.h"

namespace app::bot {

namespace {

// Game minutes of samples, after warm-up, that memory growth is judged over.
constexpr double kJudgedMinutes = 30.0;

// The seven lists as the save files hold them (JSON text), by file name.
std::map<std::string, std::string> savedState() {
    std::map<std::string, std::string> out;
    const game::DataManager* dm = game::DataManager::Instance.get();
    // An empty map means there is nothing to compare; runSoak() then skips the reload check of the
    // next segment.
    if (!dm || !dm->SavesEnabled()) return out;
    out["/Player.txt"] = game::ToJsonArray(dm->listDataPlayer);
    out["/Shop.txt"] = game::ToJsonArray(dm->listDataShop);
    out["/Knapsack.txt"] = game::ToJsonArray(dm->listDataKnapsack);
    out["/Equip.txt"] = game::ToJsonArray(dm->listDataEquip);
    out["/Action.txt"] = game::ToJsonArray(dm->listDataAction);
    out["/QiangHua.txt"] = game::ToJsonArray(dm->listData强化);
    out["/DaZao.txt"] = game::ToJsonArray(dm->listData打造);
    return out;
}

// Each segment starts a new Bot with its own counts, so the totals of a run exist only as this
// sum. The levels played are appended in segment order.
void add(BotStats& sum, const BotStats& s) {
    sum.battles += s.battles;
    sum.kills += s.kills;
    sum.deaths += s.deaths;
    sum.pickups += s.pickups;
    sum.potionsDrunk += s.potionsDrunk;
    sum.itemsEquipped += s.itemsEquipped;
    sum.itemsStocked += s.itemsStocked;
    sum.enhancements += s.enhancements;
    sum.forgings += s.forgings;
    sum.forgeSuccesses += s.forgeSuccesses;
    sum.returnsHome += s.returnsHome;
    sum.levelsPlayed.insert(sum.levelsPlayed.end(), s.levelsPlayed.begin(), s.levelsPlayed.end());
}

// Least-squares slope of y over x.
double slope(const std::vector<std::pair<double, double>>& points) {
    // One point has no slope, and equal x values would make the divisor 0; both give 0, which
    // reads as no growth. For (0, 10), (1, 12), (2, 14) the sums are 3, 36, 5 and 40, so the
    // result is (120 - 108) / (15 - 9) = 2.
    if (points.size() < 2) return 0.0;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const auto& [x, y] : points) {
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double n = double(points.size());
    const double d = n * sxx - sx * sx;
    return d == 0.0 ? 0.0 : (n * sxy - sx * sy) / d;
}

}  // namespace

double residentMB() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    // The first two fields of statm are total and resident size in pages; the first is read only
    // to get past it. With pages of 4096 bytes, 25600 resident pages make 100 MB. An unreadable
    // file gives 0.
    if (!(in >> pages >> resident)) return 0.0;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double heapInUseMB() {
#ifdef FOREST_SOAK_ASAN
    return double(__sanitizer_get_current_allocated_bytes()) / (1024.0 * 1024.0);
#elif defined(__GLIBC__)
    const struct mallinfo2 m = ::mallinfo2();
    // Large blocks that glibc maps on their own are counted in hblkhd, not in uordblks, so both
    // are needed. The fields of mallinfo2 are size_t and do not wrap at 2 GB.
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
#else
    // Other C libraries (the browser build's) have only the int-sized form.
    const struct mallinfo m = ::mallinfo();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
#endif
}

// Decided when the program is built. runSoak() asks this before it judges memory growth.
bool SoakResult::sanitized() {
#ifdef FOREST_SOAK_ASAN
    return true;
#else
    return false;
#endif
}

std::string SoakResult::summary() const {
    std::ostringstream out;
    if (stoppedEarly) out << "stopped by the wall-time limit after " << gameMinutes << " game minutes; ";
    out << "frames " << frames << ", restarts " << restarts << " (" << reloadsChecked << " reloads compared), "
        << "battles " << stats.battles << ", kills " << stats.kills << ", deaths " << stats.deaths << ", pick-ups "
        << stats.pickups << ", potions " << stats.potionsDrunk << ", equipped " << stats.itemsEquipped << ", stocked "
        << stats.itemsStocked << ", enhancements " << stats.enhancements << ", forgings " << stats.forgings
        << ", returns " << stats.returnsHome << "\n";
    char memory[160];
    // snprintf gives the fixed decimals and cuts the line at 159 characters if the numbers grow
    // very long.
    std::snprintf(memory, sizeof memory,
                  "resident memory %.1f MB -> %.1f MB after warm-up, slope %.2f MB per game hour (heap in use %.2f MB "
                  "per game hour); %.1f s of wall time",
                  memoryStartMB, memoryEndMB, memorySlopeMBPerHour, heapSlopeMBPerHour, wallSeconds);
    out << memory;
    for (const std::string& f : failures) out << "\nFAILED: " << f;
    return out.str();
}

SoakResult runSoak(const SoakOptions& options) {
    SoakResult result;
    const auto wallStart = std::chrono::steady_clock::now();
    const double total = options.minutes * 60.0;
    // Options are in minutes, the loop counts seconds. A restart interval of 0 or less makes the
    // whole run one segment; 60 minutes with a restart every 20 make three segments and two
    // restarts.
    const double segmentLength = options.restartEvery > 0.0 ? options.restartEvery * 60.0 : total;
    const double dt = Runner::kFixedStep;
    double gameTime = 0.0;  // over all segments
    double lastProgress = 0.0;
    // A negative warm-up means half the run, held between 5 and 10 minutes: a run of 12 minutes
    // warms up for 6, one of 60 for 10.
    const double warmup = options.warmup >= 0.0 ? options.warmup : std::clamp(options.minutes / 2.0, 5.0, 10.0);
    double nextSample = warmup * 60.0;
    std::vector<std::pair<double, double>> memory, heap;  // (game hours, MB)
    BotMemory botMemory;
    std::map<std::string, std::string> saved;  // what the last quit wrote
    Invariants invariants;
    if (options.hostileStart) {
        // Has to happen before the first Runner boots, because the game reads its saves from this
        // same directory.
        if (!writeHostileSaves(options.dataDir)) {
            result.failures.push_back("the hostile save set could not be written to " + options.dataDir);
            return result;
        }
        invariants.excuseLoadedStacks(true);
    }

    // Summing many small steps leaves a rounding error; the tolerance keeps a tiny remainder from
    // starting one more segment.
    for (int segment = 0; gameTime + 1e-9 < total && result.failures.empty(); ++segment) {
        Options o;
        o.headless = true;
        o.dataDir = options.dataDir;
        // Every segment plays differently, yet the same starting seed repeats the whole series:
        // seed 1 gives 1, 7920 and 15839.
        o.seed = options.seed + std::uint64_t(segment) * 7919u;
        o.log = options.dataDir + "/forest.log";
        Runner runner(o);
        if (!runner.boot()) {
            result.failures.push_back("segment " + std::to_string(segment) + ": the game did not start");
            break;
        }
        engine::World& world = runner.world();
        Bot bot(o.seed, options.bot);
        bot.memory() = botMemory;
        // The new World's counters start over, so differences against the last segment's final
        // frame would be meaningless.
        invariants.reset();
        // False in the first segment, where no earlier quit has left anything to compare with.
        bool reloadPending = !saved.empty();
        std::string scene = world.activeScene();
        std::int64_t kills = 0, pickups = 0, sales = 0;
        const double segmentEnd = std::min(total, gameTime + segmentLength);

        while (gameTime + 1e-9 < segmentEnd) {
            bot.beforeFrame(world);
            runner.step(dt);
            gameTime += dt;
            ++result.frames;

            // Compared once, on the first frame that has a data manager, because play soon changes
            // the lists and a later comparison would report those changes as errors. A file
            // missing from the new state fails as well.
            if (reloadPending && game::DataManager::Instance) {
                reloadPending = false;
                ++result.reloadsChecked;
                const auto loaded = savedState();
                for (const auto& [file, text] : saved) {
                    auto it = loaded.find(file);
                    if (it == loaded.end() || it->second != text)
                        result.failures.push_back("restart " + std::to_string(segment) + ": " + file +
                                                  " reads back otherwise than it was saved");
                }
            }
            invariants.check(world);

            // ---- the watchdog
            const std::int64_t salesNow = world.service<game::RunStats>().sales;
            // Progress is a new kill, pick-up or sale, or a change of scene. Walking about does
            // not count, so a bot stuck against an obstacle is caught.
            if (bot.stats().kills != kills || bot.stats().pickups != pickups || salesNow != sales ||
                world.activeScene() != scene) {
                kills = bot.stats().kills;
                pickups = bot.stats().pickups;
                sales = salesNow;
                scene = world.activeScene();
                lastProgress = gameTime;
            }
            // lastProgress lives outside the segment loop, so idle time runs on across a restart.
            if (gameTime - lastProgress > options.watchdog) {
                result.failures.push_back("watchdog: nothing happened for " + std::to_string(int(options.watchdog)) +
                                          " s of game time (at " + std::to_string(int(gameTime)) + " s, in " +
                                          world.activeScene() + ", the bot " + bot.doing() + ")");
                break;
            }
            if (!invariants.failures().empty()) break;

            // The clock is read only every 600 frames to keep the loop cheap, so a run may pass
            // its limit by up to that many frames. A limit of 0 or less switches this off.
            if (options.wallLimit > 0.0 && result.frames % 600 == 0 &&
                std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count() >
                    options.wallLimit) {
                result.stoppedEarly = true;
                break;
            }

            if (options.checkMemory && gameTime >= nextSample) {
                memory.emplace_back(gameTime / 3600.0, residentMB());
                heap.emplace_back(gameTime / 3600.0, heapInUseMB());
                // Counting on from the planned time, not the actual one, keeps the samples 10 s
                // apart without drift: 300, 310, 320 after a warm-up of 5 minutes.
                nextSample += 10.0;
            }
        }
        // Taken from the live lists before shutdown() writes them. The next segment thus compares
        // with what the game held in memory, and an error in either writing or reading shows up.
        saved = savedState();
        botMemory = bot.memory();
        add(result.stats, bot.stats());
        runner.shutdown();  // quits as the application would: the saves are written
        if (result.stoppedEarly) break;
        // Counted only if time is left, since the last segment is followed by no further start.
        if (gameTime + 1e-9 < total) ++result.restarts;
    }
    result.gameMinutes = gameTime / 60.0;
    for (const std::string& f : invariants.failures()) result.failures.push_back("invariant: " + f);

    if (!memory.empty()) {
        // The samples, for a look at how memory moved (kept with the run's saves and log).
        std::ofstream csv(options.dataDir + "/memory.csv", std::ios::trunc);
        csv << "game_seconds,resident_mb,heap_mb\n";
        for (std::size_t i = 0; i < memory.size(); ++i)
            csv << memory[i].first * 3600.0 << ',' << memory[i].second << ',' << heap[i].second << '\n';
        result.memoryStartMB = memory.front().second;
        result.memoryEndMB = memory.back().second;
        result.memorySlopeMBPerHour = slope(memory);
        result.heapSlopeMBPerHour = slope(heap);
        // Over shorter stretches the allocator's creeping high-water mark
        // (some 0.3 MB in the first quarter hour, flat after) reads as growth:
        // the slope is judged over half an hour of game time or more.
        const double span = memory.back().first - memory.front().first;
        // Under the sanitizers freed memory stays resident in their quarantine
        // and the heap in use swings with the scene, so nothing is judged
        // there: their leak checker looks at the end instead.
        // The heap in use is held to the limit; resident memory, which also
        // counts pages the allocator touches as the heap's holes move about
        // (most visible now that nothing large is made at start), to twice it.
        const bool judged = !SoakResult::sanitized() && span * 60.0 >= kJudgedMinutes - 0.5;
        // The half minute of slack covers a last sample missed through rounding: a run of 40
        // minutes with 10 of warm-up may span only 29.8 minutes and is still judged, while one of
        // 39 minutes is not.
        if (judged && result.heapSlopeMBPerHour > options.memoryPerHour)
            result.failures.push_back("memory: the heap in use grows " + std::to_string(result.heapSlopeMBPerHour) +
                                      " MB per game hour after warm-up");
        if (judged && result.memorySlopeMBPerHour > 2.0 * options.memoryPerHour)
            result.failures.push_back("memory: resident memory grows " + std::to_string(result.memorySlopeMBPerHour) +
                                      " MB per game hour after warm-up");
    }
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return result;
}

}  // namespace app::bot
