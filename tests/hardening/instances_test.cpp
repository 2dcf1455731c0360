// Two instances of the game on one data folder: the second refuses at
// start, with a message naming the folder and a non-zero status, and
// touches nothing; the first's saves are exactly those of the same run alone.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "HardeningFixture.h"

extern char** environ;

namespace hardening {
namespace {

namespace fs = std::filesystem;
const std::string kForest = std::string(FOREST_BINARY_DIR) + "/forest";

// A started game process, killed and reaped at the latest on destruction.
class Game {
public:
    explicit Game(std::vector<std::string> args) {
        args.insert(args.begin(), kForest);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&pid_, kForest.c_str(), nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
    }
    ~Game() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    bool Running() { return pid_ > 0 && ::waitpid(pid_, &status_, WNOHANG) == 0; }
    // The exit status once it ends by itself, or -1 after `limit`.
    int Wait(std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            const pid_t r = ::waitpid(pid_, &status_, WNOHANG);
            if (r == pid_) {
                pid_ = -1;
                return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    int status_ = 0;
};

std::map<std::string, std::string> Folder(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        out[e.path().filename().string()] = testsupport::readFile(e.path());
    return out;
}

TEST(TwoInstances, TheSecondRefusesAtStartAndTheFirstSavesExactlyItsOwnRun) {
    SaveKeyEnvGuard env;  // both use the built-in key
    TempDir tmp{"instances"};
    const fs::path shared = fs::path(tmp.path()) / "data", alone = fs::path(tmp.path()) / "alone";
    const std::string log = tmp.file("/first.log"), secondLog = tmp.file("/second.log");
    const std::string secondErr = tmp.file("/second.err"), secondReport = tmp.file("/second.json");
    auto firstArgs = [&](const fs::path& dir, const std::string& logFile) {
        return std::vector<std::string>{"--headless", "--autoplay", "--seed",     "11",    "--frames",
                                        "2500",       "--data-dir", dir.string(), "--log", logFile};
    };

    Game first(firstArgs(shared, log));
    // The log is opened after the lock is taken: once it exists, the folder is locked.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(log) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(fs::exists(log)) << "the first instance started";
    const auto before = Folder(shared);

    const auto t0 = std::chrono::steady_clock::now();
    const std::string cmd = kForest + " --headless --autoplay --seed 12 --frames 600 --data-dir '" + shared.string() +
                            "' --log '" + secondLog + "' --report '" + secondReport + "' 2>'" + secondErr +
                            "' >/dev/null";
    const int status = std::system(cmd.c_str());
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "status " << status;
    const std::string message = testsupport::readFile(secondErr);
    EXPECT_NE(message.find(shared.string()), std::string::npos) << message;
    EXPECT_NE(message.find("in use by another instance"), std::string::npos) << message;
    EXPECT_LT(took, 5.0) << "it refuses at once";
    EXPECT_TRUE(first.Running()) << "the refusal came while the first instance ran (make its run longer)";
    EXPECT_FALSE(fs::exists(secondLog)) << "the second instance opened no log";
    EXPECT_FALSE(fs::exists(secondReport)) << "and wrote no report of a run it never had";
    EXPECT_EQ(Folder(shared), before) << "and touched nothing in the folder";

    ASSERT_EQ(first.Wait(std::chrono::seconds(60)), 0);
    // The same run alone on a folder of its own saves the same bytes.
    Game solo(firstArgs(alone, tmp.file("/alone.log")));
    ASSERT_EQ(solo.Wait(std::chrono::seconds(60)), 0);
    const auto mine = Folder(shared), reference = Folder(alone);
    for (const char* f : game::kSaveFileNames) {
        const std::string name = f + 1;
        ASSERT_TRUE(reference.count(name)) << name;
        EXPECT_EQ(mine.count(name) ? mine.at(name) : "<missing>", reference.at(name)) << name;
    }
    EXPECT_NE(reference.at("Player.txt"), "") << "the bot's run saved something";
}

}  // namespace
}  // namespace hardening
