// Power cuts during the quit-time save: at every call of the save, under
// every loss model, the next start-up loads the whole previous set or the
// whole new one, never a mix; so does a start-up after a second power cut
// during the recovery (the start-up after the first) and during the save
// that follows it. A save that reported success survives any loss model;
// the calls come in the order that makes this so.
#include <gtest/gtest.h>

#include <iostream>
#include <set>

#include "HardeningFixture.h"

namespace hardening {
namespace {

// A snapshot of the disk before each call of one run of `act`, and one after the last.
struct Points {
    std::vector<SimFileSystem> points;
    std::vector<SimTraceEntry> trace;
};

template <class Act>
Points SnapshotEveryCall(const std::shared_ptr<SimFileSystem>& disk, Act act) {
    Points out;
    disk->ClearTrace();
    disk->SetHook([&](const SimCall&) {
        out.points.push_back(*disk);
        return std::nullopt;
    });
    act();
    disk->SetHook(nullptr);
    out.points.push_back(*disk);
    out.trace = disk->Trace();
    return out;
}

// Every call of the quit-time save of state `state` on this disk.
Points QuitTimeSave(const std::shared_ptr<SimFileSystem>& disk, int state) {
    GameRun run(disk);
    ApplyState(*run.data, state);
    return SnapshotEveryCall(disk, [&] { run.Quit(); });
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

std::string CallName(const Points& p, std::size_t i) {
    if (i >= p.trace.size()) return "after the last call";
    const SimCall& c = p.trace[i].call;
    return "before call " + std::to_string(i) + " (" + SimOpName(c.op) + " " + c.path + ")";
}

// 0 when what a start-up loaded is the whole old set or the whole new one,
// else 1 with a failure naming the lists that are neither.
int Mixes(const Lists& got, const Lists& before, const Lists& after, const std::string& where) {
    if (got == before || got == after) return 0;
    ADD_FAILURE() << "a mix of sets, " << where << ": differs from the old set in " << DiffLists(got, before)
                  << "; from the new one in " << DiffLists(got, after);
    return 1;
}

struct Scenario {
    const char* what;
    std::function<std::shared_ptr<SimFileSystem>()> disk;
    int previousState;  // -1: a new game, nothing saved yet
    bool legacy;        // files of an earlier version: no record
};

std::shared_ptr<SimFileSystem> WithoutRecord(std::shared_ptr<SimFileSystem> disk) {
    disk->Remove(kSimDir + game::kSaveSetRecord);
    return disk;
}

const Scenario kScenarios[] = {
    {"over a previous save with its backup", [] { return SavedState(1); }, 1, false},
    {"the first save into an empty folder",
     [] { return std::make_shared<SimFileSystem>(std::vector<std::string>{kSimDir}); }, -1, false},
    {"over the files of an earlier version (no record)", [] { return WithoutRecord(SavedState(1)); }, 1, true},
};

TEST(CrashPoints, EveryCrashOfTheQuitTimeSaveReloadsTheWholeOldSetOrTheWholeNewOne) {
    SaveKeyEnvGuard env;
    const Lists after = StateLists(2);
    std::size_t points = 0, reboots = 0, loadedOld = 0, loadedNew = 0;
    int mixes = 0;
    for (const Scenario& s : kScenarios) {
        SCOPED_TRACE(s.what);
        const Lists before = s.previousState < 0 ? NewGameLists() : StateLists(s.previousState);
        const Points save = QuitTimeSave(s.disk(), 2);
        ASSERT_GT(save.points.size(), 50u) << "a save of the set makes dozens of calls";
        std::cout << "[ figures  ] " << s.what << ": " << save.trace.size() << " calls\n";
        for (std::size_t p = 0; p < save.points.size(); ++p) {
            ++points;
            for (auto& [loss, disk] : Outcomes(save.points[p])) {
                ++reboots;
                const std::string where = "crash " + CallName(save, p) + ", " + loss;
                auto shared = std::make_shared<SimFileSystem>(std::move(disk));
                GameRun reboot(shared);
                const Lists got = ListsOf(*reboot.data);
                mixes += Mixes(got, before, after, where);
                loadedOld += got == before;
                loadedNew += got == after;
                EXPECT_TRUE(TempFiles(*shared).empty()) << "leftovers removed at start-up, " << where;
                EXPECT_TRUE(reboot.Problems().empty())
                    << "a crash is no damage, " << where << ": " << reboot.Problems().front();
            }
        }
    }
    EXPECT_EQ(mixes, 0);
    EXPECT_GT(loadedOld, 0u);
    EXPECT_GT(loadedNew, 0u);
    std::cout << "[ figures  ] quit-time save: crash points " << points << ", reboots under the loss models " << reboots
              << " (old set " << loadedOld << ", new set " << loadedNew << "), mixes " << mixes << '\n';
    ::testing::Test::RecordProperty("crash_points", static_cast<int>(points));
    ::testing::Test::RecordProperty("reboots", static_cast<int>(reboots));
}

// The folder's names and bytes: crash points that leave the same disk need one reboot.
std::string Fingerprint(const SimFileSystem& disk) {
    std::string out;
    for (const auto& name : disk.List(kSimDir)) out += name + '\0' + *disk.Get(kSimDir + "/" + name) + '\0';
    return out;
}

TEST(CrashPoints, ASecondCrashDuringTheRecoveryOrTheNextSaveStillGivesAWholeSet) {
    // The first power cut at every call of the quit-time save; the start-up
    // after it (the recovery: leftovers removed, a set chosen) cut at each of
    // its own calls, then the quit-time save of that run cut at each call.
    // Points that leave a disk already tried are counted but not rebooted.
    SaveKeyEnvGuard env;
    const Lists old = StateLists(1), fresh = StateLists(2), third = StateLists(3);
    std::size_t recoveryPoints = 0, savePoints = 0, reboots = 0;
    std::set<std::string> firstDisks, seen;
    int mixes = 0;
    for (const Scenario& s : kScenarios) {
        if (s.previousState != 1) continue;  // over a saved state 1, with a record and without
        SCOPED_TRACE(s.what);
        const Points first = QuitTimeSave(s.disk(), 2);
        for (std::size_t p = 0; p < first.points.size(); ++p) {
            for (auto& [loss, crashed] : Outcomes(first.points[p])) {
                if (!firstDisks.insert(Fingerprint(crashed)).second) continue;
                const std::string where = "first crash " + CallName(first, p) + " (" + loss + ")";
                auto disk = std::make_shared<SimFileSystem>(std::move(crashed));
                Lists recovered;
                Points recovery;
                {
                    // The recovery start-up, every call of it.
                    auto copy = std::make_shared<SimFileSystem>(*disk);
                    recovery = SnapshotEveryCall(copy, [&] {
                        GameRun run(copy);
                        copy->SetHook(nullptr);  // its closing save is not the recovery
                        recovered = ListsOf(*run.data);
                    });
                }
                mixes += Mixes(recovered, old, fresh, where);
                for (std::size_t q = 0; q < recovery.points.size(); ++q) {
                    for (auto& [again, after] : Outcomes(recovery.points[q])) {
                        ++recoveryPoints;
                        if (!seen.insert("r" + Fingerprint(after)).second) continue;
                        ++reboots;
                        const Lists got = Reboot(after);
                        EXPECT_EQ(DiffLists(got, recovered), "")
                            << where << ", second crash during the recovery " << CallName(recovery, q) << ", " << again;
                        mixes += Mixes(got, old, fresh, where + ", recovery " + CallName(recovery, q));
                    }
                }
                // The run after the recovery saves state 3 at its quit.
                const Points next = QuitTimeSave(disk, 3);
                for (std::size_t q = 0; q < next.points.size(); ++q) {
                    for (auto& [again, after] : Outcomes(next.points[q])) {
                        ++savePoints;
                        if (!seen.insert(Fingerprint(after) + (recovered == old ? "o" : "n")).second) continue;
                        ++reboots;
                        mixes += Mixes(Reboot(after), recovered, third,
                                       where + ", second crash in the next save " + CallName(next, q) + ", " + again);
                    }
                }
            }
        }
    }
    EXPECT_EQ(mixes, 0);
    std::cout << "[ figures  ] second crashes after " << firstDisks.size()
              << " distinct first-crash disks: " << recoveryPoints << " during the recovery, " << savePoints
              << " during the save after it; " << reboots << " reboots of distinct disks, mixes " << mixes << '\n';
}

TEST(CrashPoints, ASaveReportedAsDoneSurvivesEveryLossModel) {
    SaveKeyEnvGuard env;
    const Lists after = StateLists(2);
    for (const Scenario& s : kScenarios) {
        SCOPED_TRACE(s.what);
        const Points save = QuitTimeSave(s.disk(), 2);
        const SimFileSystem& done = save.points.back();
        EXPECT_EQ(done.PendingDirOps(), 0u) << "the folder was flushed after the renames";
        for (Loss loss : {Loss::AllUnflushed, Loss::UnflushedRenames, Loss::UnflushedData}) {
            EXPECT_EQ(DiffLists(Reboot(done.AfterCrash(loss)), after), "") << LossName(loss);
        }
    }
}

TEST(CrashPoints, FilesAreFlushedBeforeTheirRenamesAndTheRecordIsCommittedLast) {
    SaveKeyEnvGuard env;
    const Points save = QuitTimeSave(SavedState(1), 2);
    const auto& t = save.trace;
    auto indexOf = [&](SimOp op, const std::string& path, const std::string& path2 = {}) -> long {
        for (std::size_t i = 0; i < t.size(); ++i)
            if (t[i].call.op == op && t[i].call.path == path && (path2.empty() || t[i].call.path2 == path2) &&
                t[i].result >= 0)
                return static_cast<long>(i);
        return -1;
    };
    const std::string record = kSimDir + game::kSaveSetRecord;
    const long recordOpen = indexOf(SimOp::OpenWrite, record + ".tmp");
    const long recordSync = indexOf(SimOp::Fsync, record + ".tmp");
    const long commit = indexOf(SimOp::Rename, record + ".tmp", record);
    long lastTempDone = -1, firstRename = -1, lastFileRename = -1;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].call.op != SimOp::Rename || static_cast<long>(i) == commit) continue;
        if (firstRename < 0) firstRename = static_cast<long>(i);
        lastFileRename = static_cast<long>(i);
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
    std::vector<long> folderSyncs;
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i].call.op == SimOp::FsyncDir && t[i].call.path == kSimDir) folderSyncs.push_back(static_cast<long>(i));
    ASSERT_EQ(folderSyncs.size(), 2u) << "once after the files' renames, once after the record's";
    EXPECT_GT(folderSyncs[0], lastFileRename) << "the folder is flushed after the files' renames";
    EXPECT_GT(recordOpen, folderSyncs[0]) << "the record is written once the files are in place";
    EXPECT_LT(recordSync, commit) << "the record is flushed before its rename";
    EXPECT_GT(folderSyncs[1], commit) << "the commit is flushed";
    EXPECT_EQ(static_cast<std::size_t>(folderSyncs[1]) + 1, t.size()) << "nothing after the commit's flush";
}

TEST(CrashPoints, ACrashWhileAFailedSaveIsPutBackLosesNothing) {
    // A rename fails (so the save puts the previous files back), and the
    // power goes at some call after that: the whole old set or the whole new one.
    SaveKeyEnvGuard env;
    const Lists before = StateLists(1), after = StateLists(2);
    const auto base = SavedState(1);
    std::size_t renames = 0;
    {
        const Points clean = QuitTimeSave(std::make_shared<SimFileSystem>(*base), 2);
        for (const auto& e : clean.trace) renames += e.call.op == SimOp::Rename;
    }
    std::size_t reboots = 0;
    int mixes = 0;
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
                mixes += Mixes(Reboot(points[p].AfterCrash(loss)), before, after,
                               "rename " + std::to_string(failing) + " failed, crash " + std::to_string(p) +
                                   " calls later, " + LossName(loss));
            }
        }
    }
    EXPECT_EQ(mixes, 0);
    std::cout << "[ figures  ] crashes while putting back a failed save: " << reboots << " reboots, mixes " << mixes
              << '\n';
}

}  // namespace
}  // namespace hardening
