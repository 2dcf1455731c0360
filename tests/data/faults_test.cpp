// Crash-safe saving: a fault injected into each file-system operation leaves
// the previous save files as they were, no temporary file behind and one log
// line; the next save succeeds. Interrupted calls and short writes are
// carried on, not failed.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

#include "DataFixture.h"

namespace {

using datatest::DataWorld;
using datatest::Exists;
using datatest::FaultyFileSystem;
using datatest::kSevenFiles;
using datatest::Op;
using game::DataManager;
using testsupport::readFileIfAny;

// Each test starts from a running manager whose saved set holds 111 gold on disk while memory
// holds 222. A save that leaks part of its new state therefore changes bytes that can be compared
// with the old set.
class SaveFaults : public DataWorld {
protected:
    void SetUp() override {
        fs = std::make_shared<FaultyFileSystem>();
        d = &Start(fs);
        d->Hero()->SetMoney(111);
        ASSERT_TRUE(d->SaveAll());
        for (const char* f : kSevenFiles) old.push_back(*readFileIfAny(Path(f)));
        d->Hero()->SetMoney(222);
        world->log().clear();
    }

    // A file that has vanished becomes "<missing>", so the comparison with the old set fails at
    // its place in the list instead of dereferencing an empty optional.
    std::vector<std::string> Current() {
        std::vector<std::string> now;
        for (const char* f : kSevenFiles) now.push_back(readFileIfAny(Path(f)).value_or("<missing>"));
        return now;
    }
    bool NoTemps() {
        for (const auto& e : datatest::fs::directory_iterator(dir.path()))
            if (e.path().extension() == ".tmp") return false;
        return true;
    }
    int SavedMoney() { return nlohmann::json::parse(*ReadSave("/Player.txt"))[0]["Money"].get<int>(); }

    std::shared_ptr<FaultyFileSystem> fs;
    DataManager* d = nullptr;
    std::vector<std::string> old;
};

struct Fault {
    const char* what;
    Op op;
    // Counts calls of this one operation, starting at 1 from the moment of arming. With two
    // renames per file, Rename 7 is the fourth file's backup rename: three new files are in place
    // by then and have to be taken back.
    int nth;
    // A negative errno makes the call fail; a positive number makes a write take just that many
    // bytes.
    long result;
};

TEST_F(SaveFaults, AFailedStepKeepsThePreviousFilesAndTheNextSaveSucceeds) {
    // A save makes, per file: Unlink (stale temp), OpenWrite, Write, Fsync,
    // Close; then per file Rename (old -> .bak) and Rename (temp -> file);
    // then FsyncDir; then the same steps once more for the record.
    const Fault faults[] = {
        {"no space at the first open", Op::OpenWrite, 1, -ENOSPC},
        {"no space at the fourth open", Op::OpenWrite, 4, -ENOSPC},
        {"permission denied at open", Op::OpenWrite, 7, -EACCES},
        {"no space while writing", Op::Write, 1, -ENOSPC},
        {"I/O error while writing the last file", Op::Write, 7, -EIO},
        {"I/O error at fsync", Op::Fsync, 3, -EIO},
        {"no space at fsync", Op::Fsync, 7, -ENOSPC},
        {"I/O error at close", Op::Close, 2, -EIO},
        {"stale temp cannot be removed", Op::Unlink, 1, -EACCES},
        {"first backup rename", Op::Rename, 1, -EIO},
        {"first placing rename", Op::Rename, 2, -EIO},
        {"a rename in the middle", Op::Rename, 7, -EIO},
        {"the last rename", Op::Rename, 14, -ENOSPC},
        {"folder fsync", Op::FsyncDir, 1, -EIO},
    };
    // Every round needs the old set on disk and 222 in memory. The faulty save must leave the disk
    // as it was, the clean save after it shows that the manager has recovered, and the tail of the
    // loop puts 111 back on disk.
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.what);
        world->log().clear();
        fs->arm(f.op, f.nth, f.result);
        EXPECT_FALSE(d->SaveAll());
        EXPECT_GE(fs->calls(), f.nth) << "the fault was reached";
        EXPECT_EQ(Current(), old) << "every previous file as it was";
        EXPECT_TRUE(NoTemps());
        EXPECT_EQ(ProblemLines(), 1u);
        EXPECT_EQ(Lines("cannot save"), 1u);
        EXPECT_NE(world->log().lines().back().text.find(".txt"), std::string::npos) << "names the file";
        EXPECT_NE(world->log().lines().back().text.find(game::ErrorText(static_cast<int>(f.result))), std::string::npos)
            << world->log().lines().back().text;
        // Put the previous state back exactly, so each case starts alike.
        fs->disarm();
        ASSERT_TRUE(d->SaveAll());
        EXPECT_EQ(SavedMoney(), 222);
        EXPECT_TRUE(NoTemps());
        d->Hero()->SetMoney(111);
        ASSERT_TRUE(d->SaveAll());
        ASSERT_EQ(Current(), old);
        d->Hero()->SetMoney(222);
    }
}

TEST_F(SaveFaults, TheFaultNamesTheFileItHitAndTheStep) {
    fs->arm(Op::OpenWrite, 3, -ENOSPC);  // the third file is Knapsack.txt
    EXPECT_FALSE(d->SaveAll());
    const std::string& line = world->log().lines().back().text;
    EXPECT_NE(line.find("Knapsack.txt"), std::string::npos) << line;
    EXPECT_NE(line.find("open"), std::string::npos) << line;
    EXPECT_NE(line.find("No space left on device"), std::string::npos) << line;
}

TEST_F(SaveFaults, InterruptedCallsAndShortWritesAreCarriedOn) {
    const Fault carried[] = {
        {"interrupted open", Op::OpenWrite, 2, -EINTR},
        {"interrupted write", Op::Write, 3, -EINTR},
        {"a short write", Op::Write, 1, 5},
        {"a one-byte write", Op::Write, 4, 1},
        {"interrupted fsync", Op::Fsync, 5, -EINTR},
        {"interrupted close (the descriptor is gone anyway)", Op::Close, 6, -EINTR},
        {"interrupted rename", Op::Rename, 3, -EINTR},
        {"interrupted folder fsync", Op::FsyncDir, 1, -EINTR},
    };
    // Each round saves its own amount, 301 to 308, so a file left over from an earlier round
    // cannot pass for the new one.
    int money = 300;
    for (const Fault& f : carried) {
        SCOPED_TRACE(f.what);
        world->log().clear();
        d->Hero()->SetMoney(++money);
        fs->arm(f.op, f.nth, f.result);
        EXPECT_TRUE(d->SaveAll());
        // A fault that was never reached would also let the save succeed, so this check is what
        // shows that the interruption took place.
        EXPECT_GE(fs->calls(), f.nth) << "the fault was reached";
        EXPECT_EQ(SavedMoney(), money);
        EXPECT_TRUE(NoTemps());
        EXPECT_EQ(ProblemLines(), 0u);
        // Every file is whole: the new state decodes.
        for (const char* file : kSevenFiles) EXPECT_TRUE(ReadSave(file).has_value()) << file;
        fs->disarm();
    }
}

TEST_F(SaveFaults, AShortWriteFollowedByNoSpaceFails) {
    fs->arm(Op::Write, 1, 10);        // ten bytes reach the disk ...
    // The second write call is still for Player.txt, because the rest of its bytes follow the
    // first ten. The name in the log line confirms that.
    fs->also(Op::Write, 2, -ENOSPC);  // ... then the disk is full
    EXPECT_FALSE(d->SaveAll());
    EXPECT_EQ(Current(), old);
    EXPECT_EQ(ProblemLines(), 1u);
    EXPECT_NE(world->log().lines().back().text.find("Player.txt"), std::string::npos);
    EXPECT_TRUE(NoTemps());
}

TEST_F(SaveFaults, AnInterruptionThatNeverEndsIsAFailureNotAHang) {
    // With repeat set, the calls after the first get the same result too, so only a limit on
    // retries can end the save.
    fs->arm(Op::Write, 1, -EINTR, /*repeat=*/true);
    EXPECT_FALSE(d->SaveAll());
    EXPECT_EQ(Current(), old);
    EXPECT_TRUE(NoTemps());
    // Zero is not an error code, so a loop that only looks for negative results would spin here.
    fs->arm(Op::Write, 1, 0, /*repeat=*/true);  // no progress at all
    world->log().clear();
    EXPECT_FALSE(d->SaveAll());
    EXPECT_EQ(ProblemLines(), 1u);
    fs->disarm();
    EXPECT_TRUE(d->SaveAll());
}

TEST_F(SaveFaults, AFailedFirstSaveLeavesNoFiles) {
    ClearDir();
    // Some new files have already been placed by the fifth rename, and with no previous ones to
    // restore, undoing the save has to remove them.
    fs->arm(Op::Rename, 5, -EIO);
    EXPECT_FALSE(d->SaveAll());
    for (const char* f : kSevenFiles) EXPECT_FALSE(Exists(Path(f))) << f;
    EXPECT_TRUE(NoTemps());
}

TEST_F(SaveFaults, AReadErrorLeavesTheFileWhereItIsAndNoSaveOfThatRunOverwritesIt) {
    EndRun();  // the end of the run saves once more
    // Without the backups the load cannot fall back to the previous set, which would hide the read
    // error.
    for (const char* f : kSevenFiles) std::remove(Path(std::string(f) + ".bak").c_str());
    const auto player = readFileIfAny(Path("/Player.txt"));
    auto reading = std::make_shared<FaultyFileSystem>();
    reading->arm(Op::Read, 3, -EIO);  // the record is read first (its bytes, then the end), then Player.txt
    {
        DataManager& next = Start(reading);
        EXPECT_EQ(next.Hero()->Money(), 10) << "the list whose file could not be read starts new";
        EXPECT_EQ(next.listDataKnapsack[1]->Count(), 20);
        EXPECT_EQ(readFileIfAny(Path("/Player.txt")), player) << "left where it is";
        // A damaged file is moved aside under this name; one that merely could not be read must
        // not be, since its contents may be fine.
        EXPECT_FALSE(Exists(Path("/Player.txt.corrupt")));
        EXPECT_EQ(Lines("Player.txt"), 1u);
        ASSERT_EQ(next.LoadProblems().size(), 1u);
        EXPECT_NE(next.LoadProblems()[0].find("could not be read"), std::string::npos) << next.LoadProblems()[0];
        // From here on the file system works again, so the refusal below comes from what the
        // manager remembers of its load.
        reading->disarm();
        next.Hero()->SetMoney(999);
        world->log().clear();
        EXPECT_FALSE(next.SaveAll()) << "a save would replace the file it could not read";
        EXPECT_EQ(Lines("Player.txt"), 1u) << "and says so";
        world->pause(true);
        world->quit();
    }
    EndRun();
    EXPECT_EQ(readFileIfAny(Path("/Player.txt")), player) << "no save of that run touched it";
    DataManager& later = Start();
    // SetUp put 222 in memory only; it reached the disk with the save made by the first EndRun().
    EXPECT_EQ(later.Hero()->Money(), 222) << "once it can be read, it loads";
}

}  // namespace
