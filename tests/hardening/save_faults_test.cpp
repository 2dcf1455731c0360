// Faults injected through the seam at every call of a save-all: a failed save
// leaves the previous files as they were, no temporary file and no open
// descriptor behind, one log line naming the file and the error, and the next
// save succeeds once the fault clears. A save that reports success left the
// new state on disk. Faults while reading fall back file by file.
#include <gtest/gtest.h>

#include <cerrno>
#include <iostream>
#include <map>

#include "HardeningFixture.h"

namespace hardening {
namespace {

using Files = std::map<std::string, std::string>;

// Every file of the simulated data folder with its bytes.
Files FilesOf(const SimFileSystem& fs) {
    Files out;
    for (const auto& n : fs.List(kSimDir)) out[n] = *fs.Get(kSimDir + "/" + n);
    return out;
}

// The seven save files (without their backups) of a listing.
Files SaveFilesOf(const Files& all) {
    Files out;
    for (const std::string& f : kFiles)
        if (auto it = all.find(f.substr(1)); it != all.end()) out.insert(*it);
    return out;
}

// How a fault behaves from the call it starts at.
struct Fault {
    const char* what;
    long result;      // a negative errno, or for writes the bytes let through
    int calls;        // how many consecutive calls it hits
    bool writesOnly;  // only meaningful at a write
    bool mustFail;    // the save cannot succeed
    long then = 0;    // for writes: what the next write returns after the first
};

constexpr int kBurst = game::kMaxInterruptRetries + 5;

const Fault kFaults[] = {
    {"ENOSPC", -ENOSPC, 1, false, true},
    {"EIO", -EIO, 1, false, true},
    {"EROFS", -EROFS, 1, false, true},
    {"EACCES", -EACCES, 1, false, true},
    {"EINTR once", -EINTR, 1, false, false},
    {"EINTR past the retry bound", -EINTR, kBurst, false, false},
    {"a short write", 7, 1, true, false},
    {"one byte per write from here on", 1, 1 << 20, true, false},
    {"a short write, then no space", 7, 1, true, true, -ENOSPC},
};

class SaveFaults : public ::testing::Test {
protected:
    void SetUp() override {
        base = SavedState(1);
        after = StateLists(2);
        // A clean save-all, to learn its calls.
        auto disk = std::make_shared<SimFileSystem>(*base);
        GameRun run(disk);
        ApplyState(*run.data, 2);
        disk->ClearTrace();
        ASSERT_TRUE(run.data->SaveAll());
        calls = disk->Trace();
    }

    SaveKeyEnvGuard env;
    std::shared_ptr<SimFileSystem> base;
    Lists after;
    std::vector<SimTraceEntry> calls;
};

TEST_F(SaveFaults, EveryCallAndEveryFaultKeepsTheOldFilesOrTheNewOnesNeverAMix) {
    ASSERT_GT(calls.size(), 40u);
    int cases = 0, failedSaves = 0;
    for (const Fault& f : kFaults) {
        for (std::size_t at = 0; at < calls.size(); ++at) {
            if (f.writesOnly && calls[at].call.op != SimOp::Write) continue;
            ++cases;
            const std::string where = std::string(f.what) + " at call " + std::to_string(at) + " (" +
                                      SimOpName(calls[at].call.op) + " " + calls[at].call.path + ")";
            SCOPED_TRACE(where);
            auto disk = std::make_shared<SimFileSystem>(*base);
            const Files old = FilesOf(*disk);
            bool saved = false;
            {
                GameRun run(disk);
                ApplyState(*run.data, 2);
                run.world->log().clear();
                const std::size_t start = disk->Calls();
                disk->SetHook([&, start](const SimCall& c) -> std::optional<long> {
                    const std::size_t i = c.index - start;
                    if (f.then != 0 && i == at + 1) return f.then;
                    if (i < at || i >= at + static_cast<std::size_t>(f.calls)) return std::nullopt;
                    if (f.writesOnly && c.op != SimOp::Write) return std::nullopt;
                    return f.result;
                });
                saved = run.data->SaveAll();
                disk->SetHook(nullptr);
                EXPECT_EQ(disk->OpenFiles(), 0u) << "no descriptor left open";
                EXPECT_TRUE(TempFiles(*disk).empty()) << "no temporary file left";
                const auto problems = run.Problems();
                if (f.mustFail) {
                    EXPECT_FALSE(saved);
                }
                if (saved) {
                    EXPECT_TRUE(problems.empty()) << problems.front();
                } else {
                    ++failedSaves;
                    EXPECT_EQ(SaveFilesOf(FilesOf(*disk)), SaveFilesOf(old)) << "every previous file as it was";
                    ASSERT_EQ(problems.size(), 1u) << "one log line";
                    EXPECT_TRUE(problems[0].find(".txt") != std::string::npos ||
                                problems[0].find(game::kSaveSetRecord + 1) != std::string::npos)
                        << problems[0];
                    if (f.result < 0 && f.result != -EINTR) {
                        EXPECT_NE(problems[0].find(game::ErrorText(static_cast<int>(f.result))), std::string::npos)
                            << problems[0];
                    }
                    // The fault has cleared: the next save goes through.
                    run.world->log().clear();
                    EXPECT_TRUE(run.data->SaveAll());
                    EXPECT_TRUE(run.Problems().empty());
                }
            }
            EXPECT_EQ(DiffLists(Reboot(disk->AfterCrash(Loss::AllUnflushed)), after), "")
                << (saved ? "a save reported as done is on disk" : "the save after the fault is on disk");
        }
    }
    std::cout << "[ figures  ] save-all calls " << calls.size() << ", fault cases " << cases << ", failed saves "
              << failedSaves << '\n';
    ::testing::Test::RecordProperty("fault_cases", cases);
}

TEST_F(SaveFaults, AFaultThatStaysForEveryLaterCallLosesNoList) {
    // The disk turns read-only (or full) and stays so: even putting the
    // previous files back fails. Whatever is left, every list reloads as its
    // previous or its new contents, and the game goes on.
    const Lists before = StateLists(1);
    int cases = 0;
    for (long err : {-EROFS, -EIO}) {
        for (std::size_t at = 0; at < calls.size(); ++at) {
            ++cases;
            SCOPED_TRACE(std::string(game::ErrorText(static_cast<int>(err))) + " from call " + std::to_string(at));
            auto disk = std::make_shared<SimFileSystem>(*base);
            {
                GameRun run(disk);
                ApplyState(*run.data, 2);
                run.world->log().clear();
                const std::size_t start = disk->Calls();
                disk->SetHook([&, start](const SimCall& c) -> std::optional<long> {
                    if (c.index - start < at) return std::nullopt;
                    return err;
                });
                EXPECT_FALSE(run.data->SaveAll());
                disk->SetHook(nullptr);
                EXPECT_EQ(disk->OpenFiles(), 0u);
                const auto problems = run.Problems();
                EXPECT_GE(problems.size(), 1u);
                EXPECT_LE(problems.size(), 1u + kFiles.size()) << "one line, and one per file it could not put back";
            }
            GameRun reboot(std::make_shared<SimFileSystem>(disk->AfterCrash(Loss::AllUnflushed)));
            const Lists got = ListsOf(*reboot.data);
            for (std::size_t i = 0; i < got.size(); ++i)
                EXPECT_TRUE(got[i] == before[i] || got[i] == after[i]) << kFiles[i];
            EXPECT_TRUE(reboot.data->SavesEnabled());
            EXPECT_TRUE(reboot.data->SaveAll()) << "the game goes on and saves once the disk is back";
        }
    }
    std::cout << "[ figures  ] lasting-fault cases " << cases << '\n';
}

TEST_F(SaveFaults, AReadFaultFallsBackForThatListAloneAndNothingIsDeleted) {
    // The start-up's reads: at each call, each error. The list whose file
    // could not be read takes its backup (state 0) or the new game; the
    // others load state 1; the file's bytes are still somewhere in the folder.
    const Lists saved = StateLists(1), backup = StateLists(0), fresh = NewGameLists();
    std::vector<SimTraceEntry> reads;
    {
        auto disk = std::make_shared<SimFileSystem>(*base);
        GameRun run(disk);
        reads = disk->Trace();
    }
    int cases = 0;
    for (long err : {-EIO, -EACCES, -ENOMEM}) {
        for (std::size_t at = 0; at < reads.size(); ++at) {
            ++cases;
            SCOPED_TRACE(std::string(game::ErrorText(static_cast<int>(err))) + " at start-up call " +
                         std::to_string(at) + " (" + SimOpName(reads[at].call.op) + " " + reads[at].call.path + ")");
            auto disk = std::make_shared<SimFileSystem>(*base);
            const Files old = FilesOf(*disk);
            disk->SetHook([&](const SimCall& c) -> std::optional<long> {
                return c.index == at ? std::optional<long>(err) : std::nullopt;
            });
            GameRun run(disk);
            disk->SetHook(nullptr);
            EXPECT_EQ(disk->OpenFiles(), 0u);
            const Lists got = ListsOf(*run.data);
            for (std::size_t i = 0; i < got.size(); ++i)
                EXPECT_TRUE(got[i] == saved[i] || got[i] == backup[i] || got[i] == fresh[i]) << kFiles[i];
            const Files now = FilesOf(*disk);
            for (const auto& [name, bytes] : old) {
                bool kept = false;
                for (const auto& [n, b] : now) kept = kept || b == bytes;
                EXPECT_TRUE(kept) << name << " is still in the folder under some name";
            }
            EXPECT_LE(run.Problems().size(), 2u);
        }
    }
    std::cout << "[ figures  ] start-up calls " << reads.size() << ", read-fault cases " << cases << '\n';
}

}  // namespace
}  // namespace hardening
