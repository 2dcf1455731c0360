// A thousand SIGKILLs of a process that saves two states in turn, at random
// points of its saving: afterwards every save file and every backup decodes
// and holds one of the two states, and a start-up loads one of them whole.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>

#include "HardeningFixture.h"

namespace hardening {
namespace {

// A started save-loop process, killed and reaped at the latest on destruction.
class SaveLoop {
public:
    SaveLoop(const std::string& dir, int first, int second) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]), a = std::to_string(first), b = std::to_string(second);
            ::execl(FOREST_SAVE_LOOP, "save_loop", dir.c_str(), fd.c_str(), a.c_str(), b.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(fds[1]);
        ready_ = fds[0];
    }
    ~SaveLoop() {
        Kill();
        if (ready_ >= 0) ::close(ready_);
    }
    // Waits until the process is about to save; false if it never gets there.
    bool WaitReady() {
        if (pid_ <= 0) return false;
        pollfd p{ready_, POLLIN, 0};
        char byte = 0;
        return ::poll(&p, 1, 20000) == 1 && ::read(ready_, &byte, 1) == 1;
    }
    // Kills and reaps it; true when SIGKILL is what ended it.
    bool Kill() {
        if (pid_ <= 0) return false;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

private:
    pid_t pid_ = -1;
    int ready_ = -1;
};

TEST(KillDuringSave, AThousandKillsLeaveEveryFileWholeAndInOneOfTheTwoStates) {
    SaveKeyEnvGuard env;
    TempDir dir{"hardening"};
    constexpr int kA = 5, kB = 6, kTrials = 1000;
    const Lists states[2] = {StateLists(kA), StateLists(kB)};

    // The folder starts with state A saved; a few saves give the length of
    // one (saves of B and A in turn: saving what is saved already writes nothing).
    std::chrono::microseconds save{0};
    {
        GameRun run(nullptr, dir.path());
        run.data->SetFileSystem(nullptr);
        std::vector<std::chrono::microseconds> times;
        for (int i = 0; i < 4; ++i) {
            ApplyState(*run.data, i % 2 ? kA : kB);
            const auto t0 = std::chrono::steady_clock::now();
            ASSERT_TRUE(run.data->SaveAll());
            const auto took = std::chrono::steady_clock::now() - t0;
            times.push_back(std::chrono::duration_cast<std::chrono::microseconds>(took));
        }
        std::sort(times.begin(), times.end());
        save = times[2];
    }
    // Kills land anywhere in the first save or two, however fast the disk.
    const long maxDelay = std::clamp<long>(static_cast<long>(save.count()) * 3 / 2, 3000, 40000);

    std::mt19937 rng(20240611);
    std::uniform_int_distribution<long> delay(0, maxDelay);
    int withTemps = 0, betweenRenames = 0, settled = 0, inA = 0, inB = 0, badFiles = 0, badLists = 0;
    int setA = 0, setB = 0, mixes = 0;
    const auto started = std::chrono::steady_clock::now();
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const bool aFirst = trial % 2 == 0;
        {
            SaveLoop child(dir.path(), aFirst ? kA : kB, aFirst ? kB : kA);
            ASSERT_TRUE(child.WaitReady()) << "the save loop started";
            ::usleep(static_cast<useconds_t>(delay(rng)));
            ASSERT_TRUE(child.Kill()) << "it was still saving when killed";
        }
        // Every file there is whole and holds one of the two states.
        bool temps = false, gap = false;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            temps = temps || e.path().extension() == ".tmp";
        for (std::size_t i = 0; i < kFiles.size(); ++i) {
            const std::string path = dir.path() + kFiles[i];
            const auto main = testsupport::readFileIfAny(path), backup = testsupport::readFileIfAny(path + ".bak");
            if (!main) gap = true;
            if (!main && !backup) {
                ++badFiles;
                ADD_FAILURE() << kFiles[i] << " and its backup are both gone";
            }
            for (const auto* content : {&main, &backup}) {
                if (!*content) continue;
                const auto text = game::解密(**content, game::kDefaultSaveKey);
                if (!text || (*text != states[0][i] && *text != states[1][i])) {
                    ++badFiles;
                    ADD_FAILURE() << kFiles[i] << (content == &backup ? ".bak" : "")
                                  << (text ? " holds neither state" : " does not decode");
                }
            }
        }
        (temps ? withTemps : gap ? betweenRenames : settled) += 1;
        // And the game's own start-up loads one of the two states, whole.
        GameRun run(nullptr, dir.path());
        const Lists got = ListsOf(*run.data);
        if (got == states[0]) {
            ++setA;
        } else if (got == states[1]) {
            ++setB;
        } else {
            ++mixes;
            ADD_FAILURE() << "a mix of the two states: differs from A in " << DiffLists(got, states[0])
                          << ", from B in " << DiffLists(got, states[1]);
        }
        for (std::size_t i = 0; i < got.size(); ++i) {
            if (got[i] == states[0][i]) {
                ++inA;
            } else if (got[i] == states[1][i]) {
                ++inB;
            } else {
                ++badLists;
                ADD_FAILURE() << kFiles[i] << " loaded as neither state";
            }
        }
        EXPECT_TRUE(run.Problems().empty()) << run.Problems().front();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(badFiles, 0);
    EXPECT_EQ(badLists, 0);
    EXPECT_EQ(mixes, 0);
    EXPECT_GT(withTemps, 0) << "some kills landed while temporary files were being written";
    EXPECT_GT(inA, 0);
    EXPECT_GT(inB, 0);
    std::cout << "[ figures  ] " << kTrials << " SIGKILLs in " << seconds << " s (one save " << save.count()
              << " us, delays 0.." << maxDelay << " us): " << withTemps << " while temporary files existed, "
              << betweenRenames << " with a file between its two renames, " << settled
              << " with every file in place; sets loaded as A " << setA << ", as B " << setB << ", mixed " << mixes
              << "; lists loaded as A " << inA << ", as B " << inB << ", as neither " << badLists << "; damaged files "
              << badFiles << '\n';
}

}  // namespace
}  // namespace hardening
