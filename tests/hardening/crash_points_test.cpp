// Power cuts during a save-all: at every call of the save, under every loss
// model, the next start-up reloads each list as its previous or its new
// contents, never anything else; a save that reported success survives any
// loss model; the calls come in the order that makes this so.
#include <gtest/gtest.h>

#include <iostream>

#include "HardeningFixture.h"

namespace hardening {
namespace {

// A snapshot of the disk before each call of one save-all, and one after the last.
struct SaveUnderTest {
    std::vector<SimFileSystem> points;
    std::vector<SimTraceEntry> trace;
};

SaveUnderTest SnapshotEveryCall(const std::shared_ptr<SimFileSystem>& disk, int state) {
    SaveUnderTest out;
    GameRun run(disk);
    ApplyState(*run.data, state);
    disk->ClearTrace();
    disk->SetHook([&](const SimCall&) {
        out.points.push_back(*disk);
        return std::nullopt;
    });
    const bool saved = run.data->SaveAll();
    disk->SetHook(nullptr);
    EXPECT_TRUE(saved);
    out.points.push_back(*disk);
    out.trace = disk->Trace();
    return out;
}

// Every disk a power cut at this point can leave, with a label.
std::vector<std::pair<std::string, SimFileSystem>> Outcomes(const SimFileSystem& at) {
    std::vector<std::pair<std::string, SimFileSystem>> out;
    for (Loss loss : {Loss::AllUnflushed, Loss::UnflushedRenames, Loss::UnflushedData})
        out.emplace_back(LossName(loss), at.AfterCrash(loss));
    // Journalled folders keep their changes in order: any prefix of them.
    for (std::size_t k = 1; k < at.PendingDirOps(); ++k)
        out.emplace_back(std::string(LossName(Loss::DirPrefix)) + " (" + std::to_string(k) + ")",
                         at.AfterCrash(Loss::DirPrefix, k));
    return out;
}

// Compares what a start-up loaded with the two acceptable states; counts the rest.
int Losses(const Lists& got, const Lists& before, const Lists& after, const std::string& where) {
    int losses = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (got[i] == before[i] || got[i] == after[i]) continue;
        ++losses;
        ADD_FAILURE() << kFiles[i] << " reloaded as neither its previous nor its new contents, " << where;
    }
    return losses;
}

struct Scenario {
    const char* what;
    std::function<std::shared_ptr<SimFileSystem>()> disk;
    int previousState;  // -1: a new game, nothing saved yet
};

const Scenario kScenarios[] = {
    {"over a previous save with its backup", [] { return SavedState(1); }, 1},
    {"the first save into an empty folder",
     [] { return std::make_shared<SimFileSystem>(std::vector<std::string>{kSimDir}); }, -1},
};

TEST(CrashPoints, EveryListReloadsAsItsPreviousOrItsNewContents) {
    SaveKeyEnvGuard env;
    const Lists after = StateLists(2);
    std::size_t points = 0, reboots = 0;
    int losses = 0;
    for (const Scenario& s : kScenarios) {
        SCOPED_TRACE(s.what);
        const Lists before = s.previousState < 0 ? NewGameLists() : StateLists(s.previousState);
        const SaveUnderTest save = SnapshotEveryCall(s.disk(), 2);
        ASSERT_GT(save.points.size(), 40u) << "a save-all makes dozens of calls";
        for (std::size_t p = 0; p < save.points.size(); ++p) {
            ++points;
            for (auto& [loss, disk] : Outcomes(save.points[p])) {
                ++reboots;
                const std::string where = "crash before call " + std::to_string(p) + " (" +
                                          (p < save.trace.size() ? SimOpName(save.trace[p].call.op) : "end") +
                                          "), " + loss;
                auto shared = std::make_shared<SimFileSystem>(std::move(disk));
                GameRun reboot(shared);
                losses += Losses(ListsOf(*reboot.data), before, after, where);
                EXPECT_TRUE(TempFiles(*shared).empty()) << "leftovers removed at start-up, " << where;
                EXPECT_TRUE(reboot.Problems().empty()) << "no file was damaged, " << where << ": "
                                                      << reboot.Problems().front();
            }
        }
    }
    EXPECT_EQ(losses, 0);
    std::cout << "[ figures  ] crash points " << points << ", reboots under the loss models " << reboots
              << ", losses " << losses << '\n';
    ::testing::Test::RecordProperty("crash_points", static_cast<int>(points));
    ::testing::Test::RecordProperty("reboots", static_cast<int>(reboots));
}

TEST(CrashPoints, ASaveReportedAsDoneSurvivesEveryLossModel) {
    SaveKeyEnvGuard env;
    const Lists after = StateLists(2);
    for (const Scenario& s : kScenarios) {
        SCOPED_TRACE(s.what);
        const SaveUnderTest save = SnapshotEveryCall(s.disk(), 2);
        const SimFileSystem& done = save.points.back();
        EXPECT_EQ(done.PendingDirOps(), 0u) << "the folder was flushed after the renames";
        for (Loss loss : {Loss::AllUnflushed, Loss::UnflushedRenames, Loss::UnflushedData}) {
            EXPECT_EQ(DiffLists(Reboot(done.AfterCrash(loss)), after), "") << LossName(loss);
        }
    }
}

TEST(CrashPoints, EachFileIsFlushedBeforeItsRenameAndTheFolderAfterTheRenames) {
    SaveKeyEnvGuard env;
    const SaveUnderTest save = SnapshotEveryCall(SavedState(1), 2);
    const auto& t = save.trace;
    auto indexOf = [&](SimOp op, const std::string& path, const std::string& path2 = {}) -> long {
        for (std::size_t i = 0; i < t.size(); ++i)
            if (t[i].call.op == op && t[i].call.path == path && (path2.empty() || t[i].call.path2 == path2) &&
                t[i].result >= 0)
                return static_cast<long>(i);
        return -1;
    };
    long lastTempDone = -1, firstRename = -1, lastRename = -1;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].call.op != SimOp::Rename) continue;
        if (firstRename < 0) firstRename = static_cast<long>(i);
        lastRename = static_cast<long>(i);
    }
    for (const std::string& f : kFiles) {
        SCOPED_TRACE(f);
        const std::string target = kSimDir + f, tmp = target + ".tmp";
        const long open = indexOf(SimOp::OpenWrite, tmp);
        const long sync = indexOf(SimOp::Fsync, tmp);
        const long close = indexOf(SimOp::Close, tmp);
        const long backup = indexOf(SimOp::Rename, target, target + ".bak");
        const long place = indexOf(SimOp::Rename, tmp, target);
        ASSERT_GE(open, 0);
        EXPECT_LT(open, sync);
        EXPECT_LT(sync, close) << "flushed before it is closed";
        EXPECT_LT(close, place) << "flushed and closed before its rename";
        EXPECT_GE(backup, 0) << "the previous file is kept as .bak";
        EXPECT_LT(backup, place);
        lastTempDone = std::max(lastTempDone, close);
    }
    EXPECT_LT(lastTempDone, firstRename) << "every temporary file is complete before the first rename";
    long folderSync = -1;
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i].call.op == SimOp::FsyncDir && t[i].call.path == kSimDir) folderSync = static_cast<long>(i);
    EXPECT_GT(folderSync, lastRename) << "the folder is flushed after the renames";
    for (std::size_t i = static_cast<std::size_t>(std::max(folderSync, 0L)); i < t.size(); ++i)
        EXPECT_NE(t[i].call.op, SimOp::Rename) << "nothing is renamed after the folder flush";
}

TEST(CrashPoints, ACrashWhileAFailedSaveIsPutBackLosesNothing) {
    // A rename fails (so the save puts the previous files back), and the
    // power goes at some call after that: each list is still its previous
    // or its new contents.
    SaveKeyEnvGuard env;
    const Lists before = StateLists(1), after = StateLists(2);
    const auto base = SavedState(1);
    std::size_t renames = 0;
    {
        const SaveUnderTest clean = SnapshotEveryCall(std::make_shared<SimFileSystem>(*base), 2);
        for (const auto& e : clean.trace) renames += e.call.op == SimOp::Rename;
    }
    std::size_t reboots = 0;
    int losses = 0;
    for (std::size_t failing = 1; failing <= renames; ++failing) {
        auto disk = std::make_shared<SimFileSystem>(*base);
        std::vector<SimFileSystem> points;
        {
            GameRun run(disk);
            ApplyState(*run.data, 2);
            std::size_t seen = 0;
            bool failed = false;
            disk->SetHook([&](const SimCall& c) -> std::optional<long> {
                if (failed) points.push_back(*disk);
                if (c.op == SimOp::Rename && ++seen == failing) {
                    failed = true;
                    return -EIO;
                }
                return std::nullopt;
            });
            EXPECT_FALSE(run.data->SaveAll());
            disk->SetHook(nullptr);
            points.push_back(*disk);
        }
        for (std::size_t p = 0; p < points.size(); ++p) {
            for (Loss loss : {Loss::AllUnflushed, Loss::UnflushedRenames, Loss::UnflushedData}) {
                ++reboots;
                losses += Losses(Reboot(points[p].AfterCrash(loss)), before, after,
                                 "rename " + std::to_string(failing) + " failed, crash " + std::to_string(p) +
                                     " calls later, " + LossName(loss));
            }
        }
    }
    EXPECT_EQ(losses, 0);
    std::cout << "[ figures  ] crashes while putting back a failed save: " << reboots << " reboots, losses " << losses
              << '\n';
}

TEST(CrashPoints, ACrashDuringTheSaveThatFollowsACrashLosesNothingEither) {
    SaveKeyEnvGuard env;
    const Lists after = StateLists(3);
    const SaveUnderTest first = SnapshotEveryCall(SavedState(1), 2);
    std::size_t reboots = 0;
    int losses = 0;
    for (std::size_t p = 0; p < first.points.size(); p += 3) {
        for (Loss loss : {Loss::AllUnflushed, Loss::UnflushedData}) {
            auto disk = std::make_shared<SimFileSystem>(first.points[p].AfterCrash(loss));
            Lists before;
            {
                GameRun reboot(disk);
                before = ListsOf(*reboot.data);
            }
            const SaveUnderTest second = SnapshotEveryCall(disk, 3);
            for (std::size_t q = 0; q < second.points.size(); ++q) {
                for (Loss again : {Loss::AllUnflushed, Loss::UnflushedData}) {
                    ++reboots;
                    GameRun reboot(std::make_shared<SimFileSystem>(second.points[q].AfterCrash(again)));
                    losses += Losses(ListsOf(*reboot.data), before, after,
                                     "crashes at calls " + std::to_string(p) + " and " + std::to_string(q));
                }
            }
        }
    }
    EXPECT_EQ(losses, 0);
    std::cout << "[ figures  ] second-crash reboots " << reboots << ", losses " << losses << '\n';
}

}  // namespace
}  // namespace hardening
